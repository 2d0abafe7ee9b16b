// A walk over every VOB of a volume plan, domain by domain: the video-manager menus, then each
// title set's menus and titles; within a domain block by block and VOB by VOB.
#pragma once

#include <cstdint>

namespace lumora {

class CBlockNode;
class CVNode;
class CVolumePlan;
class DomainPlan;

/// Walks the VOBs of a volume plan; the audio-manager menus are not visited.
class DomainVOBIterator {
  public:
    /// Domain kinds of the walk.
    static constexpr int32_t kVMGMenus = 2;
    static constexpr int32_t kVTSMenus = 3;
    static constexpr int32_t kVTSTitles = 4;

    /// Stands on the first VOB of the first domain that has one (at the end when none has).
    explicit DomainVOBIterator(CVolumePlan& plan);
    DomainVOBIterator(const DomainVOBIterator&) = default;
    DomainVOBIterator& operator=(const DomainVOBIterator&) = default;

    /// Moves to the first block of the domain (title-set number 0 with the video-manager menus).
    void Reset(int32_t kind, int32_t titleSet);
    /// The VOB the walk stands on, or null.
    CVNode* CurrentVOBNode() const;
    /// The block the walk stands on, or null.
    CBlockNode* CurrentBlock() const;
    /// Moves to the next existing VOB, wrapping once from the last title set to the start.
    void NextVOB();
    /// True once the walk has wrapped.
    bool AtEnd() const { return wraps_ != 0; }

  private:
    DomainPlan* CurrentDomain() const;
    void NextDomain();
    void SettleOnVOB();

    CVolumePlan* plan_;
    int32_t kind_ = kVMGMenus;
    int32_t titleSet_ = 0;
    uint32_t block_ = 0;
    uint32_t vob_ = 0;
    int32_t wraps_ = 0;
};

}  // namespace lumora
