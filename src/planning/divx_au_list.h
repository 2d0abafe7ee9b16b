// The access-unit list of the DIVX data stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "planning/au_list.h"
#include "planning/time_grid.h"

namespace lumora {

/// One DIVX unit.
struct DIVXAURecord {
    int64_t pts = 0;
    int64_t dts = 0;
};

/// DIVX units of 979 bytes with their own PTS and DTS on the grid.
class DIVXAUList : public AUList {
  public:
    class DIVXState;

    static constexpr uint32_t kUnitBytes = 979;

    /// An empty list on the grid spacing.
    explicit DIVXAUList(int64_t spacing);
    DIVXAUList(const DIVXAUList& other) = default;

    std::unique_ptr<AUList> Clone() const override;
    enum StreamType StreamType() const override { return StreamType::kDIVX; }
    AUIterator Begin() const override;
    AUIterator End() const override;
    void Reserve(uint32_t count) override;
    uint64_t StorageBytes() const override;

    /// Appends one unit (its DTS is added to the grid first).
    void AddAU(const DIVXAURecord& record);

  private:
    friend class DIVXState;
    TimeGrid grid_;
    std::vector<uint32_t> pts_offsets_;
    std::vector<uint32_t> dts_offsets_;
};

}  // namespace lumora
