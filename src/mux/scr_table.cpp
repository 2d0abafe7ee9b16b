/*
 * Stores 64-bit SCRs compactly: Grow sizes the table, Set stores each value as a 32-bit difference
 * from the first value stored in its run of 64, and Get adds the two back; one out-of-range
 * difference makes KeepWhole convert the table to plain 64-bit values for good.
 */
#include "mux/scr_table.h"

#include <limits>

namespace lumora {

namespace {

constexpr size_t kRunShift = 6;  // runs of 64 entries
constexpr int32_t kNotStored = std::numeric_limits<int32_t>::min();
constexpr int64_t kNoBase = std::numeric_limits<int64_t>::min();

size_t RunsFor(size_t entries) {
    // Rounds up to whole runs: 64 entries need 1 run, 65 need 2.
    return (entries + (size_t{1} << kRunShift) - 1) >> kRunShift;
}

}  // namespace

void SCRTable::Grow(size_t n) {
    if (n <= size_) return;
    size_ = n;
    if (keptWhole_) {
        whole_.resize(n, 0);
        return;
    }
    differences_.resize(n, kNotStored);
    bases_.resize(RunsFor(n), kNoBase);
}

void SCRTable::Set(size_t i, int64_t value) {
    if (keptWhole_) {
        whole_[i] = value;
        return;
    }
    int64_t& base = bases_[i >> kRunShift];
    if (base == kNoBase) base = value;
    int64_t difference = 0;
    // The 32-bit minimum is excluded because it marks an unstored entry; e.g. base 0 and value
    // 2^31 give a difference too large, which switches the table to whole values.
    if (!__builtin_sub_overflow(value, base, &difference) &&
        difference > std::numeric_limits<int32_t>::min() &&
        difference <= std::numeric_limits<int32_t>::max()) {
        differences_[i] = static_cast<int32_t>(difference);
        return;
    }
    KeepWhole();
    whole_[i] = value;
}

int64_t SCRTable::Get(size_t i) const {
    if (keptWhole_) return whole_[i];
    const int32_t difference = differences_[i];
    return difference == kNotStored ? 0 : bases_[i >> kRunShift] + difference;
}

void SCRTable::KeepWhole() {
    whole_.resize(size_);
    // Get still reads the packed form here, because keptWhole_ is set only after the copy.
    for (size_t i = 0; i < size_; ++i) whole_[i] = Get(i);
    keptWhole_ = true;
    differences_ = {};
    bases_ = {};
}

}  // namespace lumora
