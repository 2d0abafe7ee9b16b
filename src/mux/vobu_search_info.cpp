#include "mux/vobu_search_info.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr size_t kSteps = 19;
constexpr int64_t kHalfSecond = 13'500'000;
constexpr size_t kNextVideoSlot = 0;
constexpr size_t kNextSlot = 20;
constexpr size_t kPreviousSlot = 21;
constexpr size_t kPreviousVideoSlot = 41;
// A backward target is looked for no further back than this many VOBUs: enough for 120 s with
// VOBUs of at least 0.4 s.
constexpr size_t kBackwardWindow = 310;
constexpr uint32_t kHasVideo = 0x80000000;
constexpr uint32_t kVideoBetween = 0x40000000;

constexpr int64_t StepOffset(size_t step) {
    constexpr int64_t kLongSteps[] = {270'000'000, 810'000'000, 1'620'000'000, 3'240'000'000};
    return step < 15 ? kHalfSecond * static_cast<int64_t>(step + 1) : kLongSteps[step - 15];
}

bool HasVideo(const VOBUSearchFacts& vobu) {
    return vobu.videoPlayTime != 0;
}

bool Contains(const VOBUSearchFacts& vobu, int64_t time) {
    return TimeInRange(vobu.start, time, vobu.start + vobu.playTime);
}

// Moves the cursor to the last VOBU that starts no later than the target; targets only grow
// from one VOBU to the next, so the cursor only moves forward.
void Advance(std::span<const VOBUSearchFacts> cell, size_t& cursor, int64_t target) {
    while (cursor + 1 < cell.size() && cell[cursor + 1].start <= target) ++cursor;
}

// Of the VOBUs from `first` up to `last` that contain the target (and, when `excluded` is given,
// not that time too), the last one; -1 when none. VOBUs ending at or before the target end the
// search back, since a cell's VOBUs end in order.
int64_t LastContaining(std::span<const VOBUSearchFacts> cell, size_t first, size_t last,
                       int64_t target, const int64_t* excluded) {
    if (cell[last].start > target) return -1;
    for (size_t i = last + 1; i-- > first;) {
        const VOBUSearchFacts& vobu = cell[i];
        if (vobu.start + vobu.playTime <= target) break;
        if (Contains(vobu, target) && (excluded == nullptr || !Contains(vobu, *excluded))) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

bool VideoAmong(std::span<const VOBUSearchFacts> cell, int64_t first, int64_t last) {
    for (int64_t i = first; i <= last; ++i) {
        if (HasVideo(cell[static_cast<size_t>(i)])) return true;
    }
    return false;
}

}  // namespace

std::vector<SRIIndexTable> ComputeVOBUSearchInfo(std::span<const VOBUSearchFacts> cell) {
    if (cell.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
        ThrowError("A cell of " + std::to_string(cell.size()) +
                   " VOBUs is too long for its search information; split it into cells of at "
                   "most 32767 VOBUs.");
    }
    const auto n = static_cast<int16_t>(cell.size());
    SRIIndexTable none;
    none.fill(-1);
    std::vector<SRIIndexTable> tables(cell.size(), none);

    int16_t lastVideo = -1;
    for (int16_t v = 0; v < n; ++v) {
        tables[v][kPreviousVideoSlot] = lastVideo;
        tables[v][kPreviousSlot] = static_cast<int16_t>(v - 1);
        if (HasVideo(cell[v])) lastVideo = v;
    }
    int16_t nextVideo = -1;
    for (int16_t v = static_cast<int16_t>(n - 1); v >= 0; --v) {
        tables[v][kNextVideoSlot] = nextVideo;
        tables[v][kNextSlot] = v + 1 < n ? static_cast<int16_t>(v + 1) : int16_t{-1};
        if (HasVideo(cell[v])) nextVideo = v;
    }

    std::array<size_t, kSteps> forwardCursor{};
    std::array<size_t, kSteps> backwardCursor{};
    for (size_t v = 0; v < cell.size(); ++v) {
        const size_t first = v > kBackwardWindow ? v - kBackwardWindow : 0;
        for (size_t i = 0; i < kSteps; ++i) {
            const int64_t forward = cell[v].start + StepOffset(i);
            const int64_t backward = cell[v].start - StepOffset(i);
            Advance(cell, forwardCursor[i], forward);
            Advance(cell, backwardCursor[i], backward);
            const int64_t ahead = LastContaining(cell, first, forwardCursor[i], forward, nullptr);
            if (ahead >= 0) tables[v][19 - i] = static_cast<int16_t>(ahead);
            const int64_t behind =
                LastContaining(cell, first, backwardCursor[i], backward, &forward);
            if (behind >= 0) tables[v][22 + i] = static_cast<int16_t>(behind);
        }
    }
    return tables;
}

std::array<uint32_t, kSearchSlots> VOBUSearchWords(std::span<const VOBUSearchFacts> cell,
                                                   std::span<const SRIIndexTable> tables,
                                                   size_t vobu) {
    LUMORA_REQUIRE(vobu < cell.size() && tables.size() == cell.size());
    const SRIIndexTable& entry = tables[vobu];
    const auto n = static_cast<int64_t>(cell.size());
    std::array<uint32_t, kSearchSlots> words{};
    for (size_t s = 0; s < kSearchSlots; ++s) {
        const int16_t target = entry[s];
        words[s] = target < 0 ? kNoSearchTarget : cell[static_cast<size_t>(target)].lbn;
        if (s == kNextVideoSlot || s == kPreviousVideoSlot) {
            words[s] |= kHasVideo;
        } else if (target >= 0 && HasVideo(cell[static_cast<size_t>(target)])) {
            words[s] |= kHasVideo;
        }
    }
    // Bit 30 of a long-distance slot: a VOBU with video lies between its target and the target
    // of the next nearer slot.
    for (size_t far = 1; far <= 4; ++far) {
        const int64_t a = entry[far + 1];
        const int64_t b = entry[far];
        if (a != -1 && a < n - 1 && VideoAmong(cell, a + 1, b == -1 ? n - 1 : b - 1)) {
            words[far] |= kVideoBetween;
        }
    }
    for (size_t far = 37; far <= 40; ++far) {
        const int64_t a = entry[far - 1];
        const int64_t b = entry[far];
        if (a > 0 && VideoAmong(cell, b == -1 ? 0 : b + 1, a - 1)) words[far] |= kVideoBetween;
    }
    const uint32_t own = cell[vobu].lbn;
    for (uint32_t& word : words) {
        const uint32_t low = word & kNoSearchTarget;
        if (low == kNoSearchTarget) continue;
        const uint32_t distance = low > own ? low - own : own - low;
        word = (word & ~kNoSearchTarget) | (distance & kNoSearchTarget);
    }
    return words;
}

}  // namespace lumora
