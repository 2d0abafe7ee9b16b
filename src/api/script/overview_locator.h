// Places the boxes of program chains in the overview diagram of a generated script.
#pragma once

#include <cstdint>

namespace lumora {

class CPGCArrayAccessor;

/// The corner of the first box of one domain's group.
class COverviewLocation {
  public:
    /// The corner at top and left.
    COverviewLocation(int32_t top, int32_t left) : top_(top), left_(left) {}
    virtual ~COverviewLocation() = default;

    /// The corner's vertical position.
    int32_t Top() const { return top_; }
    /// The corner's horizontal position.
    int32_t Left() const { return left_; }

  private:
    int32_t top_;
    int32_t left_;
};

/// Lays program chains out on a grid: one column group per domain (first play and video-manager
/// menu at the left, then the title-set menus, then the titles), columns of six boxes.
class COverviewLocator {
  public:
    /// The groups' origins: the menu columns follow enough columns for firstCount boxes, the
    /// title columns enough columns for menuCount menus.
    COverviewLocator(uint16_t firstCount, uint16_t menuCount);
    virtual ~COverviewLocator() = default;

    /// Writes the program chain's overview rectangle for its index within its domain's group.
    void Place(CPGCArrayAccessor& pgc, uint16_t index) const;

    /// The space around boxes.
    static constexpr int32_t kMargin = 24;
    /// The vertical distance between boxes.
    static constexpr int32_t kRowStep = 96;
    /// A box's size.
    static constexpr int32_t kBoxWidth = 114;
    static constexpr int32_t kBoxHeight = 58;
    /// Boxes per column.
    static constexpr uint16_t kRows = 6;
    /// The horizontal distance between columns.
    static constexpr int32_t kColumnStep = kMargin + kBoxWidth;

  private:
    COverviewLocation OriginOfDomain(int32_t domain) const;

    COverviewLocation firstPlay_;
    COverviewLocation managerMenu_;
    COverviewLocation titleSetMenu_;
    COverviewLocation title_;
};

}  // namespace lumora
