// The access-unit list of the program end code that closes a still's program stream.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "planning/au_list.h"

namespace lumora {

/// The single program end code that closes a still's program stream: one AU of 4 bytes.
class ProgramEndAUList : public AUList {
  public:
    class ProgramEndState;

    /// The PTS and DTS of the end code: the largest signed 64-bit value less one second.
    static constexpr int64_t kEndTime = std::numeric_limits<int64_t>::max() - 27000000;
    static constexpr uint32_t kEndCodeBytes = 4;

    /// A list of exactly one AU.
    ProgramEndAUList();
    ProgramEndAUList(const ProgramEndAUList& other) = default;

    std::unique_ptr<AUList> Clone() const override;
    enum StreamType StreamType() const override { return StreamType::kProgramEnd; }
    AUIterator Begin() const override;
    AUIterator End() const override;
    void Reserve(uint32_t) override {}
    uint64_t StorageBytes() const override { return 0; }
};

}  // namespace lumora
