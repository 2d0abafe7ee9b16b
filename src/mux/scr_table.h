// The SCRs of one stream's packs, kept in about four bytes a pack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora {

/// A table of 64-bit times, one a pack. Each run of 64 entries keeps the first value stored in it
/// and its entries as 32-bit differences from that value; should a difference not fit, the
/// table turns to keeping every value whole. Entries never stored read 0.
class SCRTable {
  public:
    /// The number of entries.
    size_t Size() const { return size_; }
    /// Grows the table to n entries, the new ones 0; a longer table stays as it is.
    void Grow(size_t n);
    /// Stores entry i (below Size()).
    void Set(size_t i, int64_t value);
    /// Entry i (below Size()).
    int64_t Get(size_t i) const;

  private:
    void KeepWhole();

    size_t size_ = 0;
    std::vector<int32_t> differences_;  // by entry; kNotStored for 0
    std::vector<int64_t> bases_;        // by run of 64; kNoBase until a value is stored
    std::vector<int64_t> whole_;        // every value, once a difference did not fit
    bool keptWhole_ = false;
};

}  // namespace lumora
