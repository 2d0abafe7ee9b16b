/*
 * Splits one cell's GOPs into VOBUs by searching, breadth first, every grouping that keeps each
 * VOBU within the time limits. Reset starts a cell, AddGOP is called once per GOP in order with
 * the last one flagged, and FreezeGOPList then picks a grouping before the accessors may be read.
 * Each candidate holds the open VOBU's length so far and the number of VOBUs. Each child's
 * back-distance and VOBU-start bit go into the paged memory, so the freeze can walk back from the
 * chosen candidate to recover the VOBU sizes.
 */
#include "planning/gop_grouper.h"

#include <iomanip>
#include <utility>

#include "build/debug_log.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr int32_t kGroupingCategory = 25;
constexpr int32_t kFreezingCategory = 26;
// There are 65536 entries per page and at most 32 pages, so one cell's search holds up to
// 2,097,152 nodes before Set fails.
constexpr uint32_t kPageBits = 16;
constexpr uint32_t kMaxPages = 32;

}  // namespace

VobuPartionerMemory::VobuPartionerMemory(uint32_t page_bits, uint32_t max_pages)
    : page_bits_(page_bits), max_pages_(max_pages), mask_((1u << page_bits) - 1) {
    pages_.push_back(std::make_unique<uint32_t[]>(size_t{1} << page_bits_));
}

void VobuPartionerMemory::Set(uint32_t index, uint32_t value) {
    const uint32_t page = index >> page_bits_;
    // Pages are added only in order: an index may open the page right after the last one, but an
    // index further ahead fails the check below.
    if (page == pages_.size()) {
        if (pages_.size() >= max_pages_) ThrowError("No more room in VobuPartionerMemory.");
        pages_.push_back(std::make_unique<uint32_t[]>(size_t{1} << page_bits_));
    }
    LUMORA_REQUIRE(page < pages_.size());
    pages_[page][index & mask_] = value;
}

uint32_t VobuPartionerMemory::Get(uint32_t index) const {
    const uint32_t page = index >> page_bits_;
    LUMORA_REQUIRE(page < pages_.size());
    return pages_[page][index & mask_];
}

CGOPGrouper::CGOPGrouper(bool long_limits)
    : memory_(kPageBits, kMaxPages),
      minimum_(kMinimum),
      maximum_(long_limits ? kLongMaximum : kMaximum),
      last_maximum_(long_limits ? kLongLastMaximum : kLastMaximum) {
    current_.reserve(16);
    next_.reserve(16);
    Reset(false, true);
}

void CGOPGrouper::Reset(bool end_of_cell, bool large_vobu) {
    end_of_cell_ = end_of_cell;
    large_vobu_ = large_vobu;
    is_frozen_ = false;
    have_last_gop_ = false;
    node_counter_ = 0;
    vobu_count_ = 0;
    current_.clear();
    next_.clear();
    gops_.clear();
    vobu_sizes_.clear();
    if (!DebugLog::IsCategoryOn(kGroupingCategory)) return;
    DebugLog log(kGroupingCategory);
    log.Stream() << "  --- GOPGroupting Reset:\n"
                 << (end_of_cell ? "End of Cell" : "Not end of cell") << '\n'
                 << (large_vobu ? "Large VOBU" : "Small VOBU") << '\n'
                 << "  Time         Duration     Video Last\n";
}

void CGOPGrouper::WriteGOPLine(int64_t time, int64_t duration, bool has_video, bool is_last) const {
    DebugLog log(kGroupingCategory);
    std::ostream& out = log.Stream();
    out << std::setw(12) << time << ' ' << std::setw(12) << duration << ' '
        << (has_video ? 'Y' : 'N') << ' ' << (is_last ? 'Y' : 'N') << '\n';
    // Runs before the GOP is stored, so back() is the previous GOP, and a start that does not meet
    // its end is reported as a gap.
    if (gops_.empty()) return;
    const int64_t previous_end = gops_.back().time + gops_.back().duration;
    if (previous_end != time) {
        out << "###GOPInfo was skipped from " << previous_end << " to " << time << '\n';
    }
}

void CGOPGrouper::AddCandidate(const Candidate& parent, int64_t accumulated, uint32_t count,
                               bool start) {
    const uint32_t node = node_counter_;
    // Nodes are numbered in creation order, so the parent is always older and the distance
    // positive; the check keeps it clear of the start bit.
    const uint32_t distance = node - parent.node;
    LUMORA_REQUIRE(distance <= VobuPartionerMemory::kDistanceMask);
    memory_.Set(node, distance | (start ? VobuPartionerMemory::kVOBUStart : 0));
    ++node_counter_;
    next_.push_back({node, accumulated, count});
}

void CGOPGrouper::AddGOP(int64_t time, int64_t duration, bool has_video, bool is_last) {
    if (DebugLog::IsCategoryOn(kGroupingCategory)) {
        WriteGOPLine(time, duration, has_video, is_last);
    }
    LUMORA_REQUIRE(duration > 0);
    const int64_t limit = end_of_cell_ && is_last ? last_maximum_ : maximum_;
    if (duration > limit) ThrowError("Too many pictures in GOP");
    LUMORA_REQUIRE(!have_last_gop_);
    have_last_gop_ = is_last;

    // A video GOP after a null-video GOP may not extend the open VOBU; it must start a new one.
    const bool restart = !gops_.empty() && !gops_.back().has_video && has_video;
    gops_.push_back({time, duration, has_video ? duration : 0, has_video});

    // The first GOP has no parent: node 0 is marked as a VOBU start, and the single candidate
    // holds one VOBU of this GOP's length.
    if (node_counter_ == 0) {
        current_.assign(1, {0, duration, 1});
        memory_.Set(0, VobuPartionerMemory::kVOBUStart);
        node_counter_ = 1;
        return;
    }

    next_.clear();
    bool started = false;
    for (const Candidate& candidate : current_) {
        // Example with standard limits and GOPs of 13,500,000 ticks: the second GOP extends the
        // first candidate to exactly 27,000,000. Because 13,500,000 reaches the 10,800,000
        // minimum, it also starts a second VOBU. When frozen there, the 27,000,000 candidate comes
        // first in large mode and fits, giving one VOBU of two GOPs.
        const bool may_extend = !restart && candidate.accumulated + duration <= limit;
        // Only the first candidate whose open VOBU has reached the minimum spawns a new VOBU;
        // later ones would give the same open length.
        const bool may_start = !started && candidate.accumulated >= minimum_;
        // The push order decides which child comes first in the next set: with large VOBUs the
        // extension precedes the new VOBU, otherwise it follows. FreezeGOPList takes the first
        // candidate that fits.
        if (large_vobu_ && may_extend) {
            AddCandidate(candidate, candidate.accumulated + duration, candidate.count, false);
        }
        if (may_start) {
            AddCandidate(candidate, duration, candidate.count + 1, true);
            started = true;
        }
        if (!large_vobu_ && may_extend) {
            AddCandidate(candidate, candidate.accumulated + duration, candidate.count, false);
        }
    }
    std::swap(current_, next_);
    // On a video restart extension is off, so without a start no candidate survives and the cell
    // cannot be grouped.
    if (restart && !started) ThrowCodeError(-1, "Couldn't vobulate stream cell.");
}

void CGOPGrouper::FreezeGOPList() {
    LUMORA_REQUIRE(have_last_gop_);
    if (DebugLog::IsCategoryOn(kFreezingCategory)) {
        DebugLog(kFreezingCategory).Stream() << "  Freezing GOP List\n";
    }
    is_frozen_ = true;

    // The first choice is the first candidate whose open VOBU lies within the standard range. The
    // second loop falls back to the first that merely reaches the minimum, which only the
    // end-of-cell limit lets exceed the maximum.
    const Candidate* chosen = nullptr;
    for (const Candidate& candidate : current_) {
        if (candidate.accumulated >= minimum_ && candidate.accumulated <= maximum_) {
            chosen = &candidate;
            break;
        }
    }
    for (const Candidate& candidate : current_) {
        if (chosen != nullptr) break;
        if (candidate.accumulated >= minimum_) chosen = &candidate;
    }
    vobu_count_ = chosen == nullptr ? 0 : chosen->count;
    vobu_sizes_.assign(vobu_count_, 0);
    if (chosen == nullptr) {
        gops_.clear();
        return;
    }

    uint32_t node = chosen->node;
    // Fills the sizes from the last VOBU backwards: each VOBU's GOPs are counted along parent
    // links up to its start node, then one more step leaves that VOBU.
    for (uint32_t k = vobu_count_; k-- > 0;) {
        uint32_t gops = 1;
        uint32_t entry = memory_.Get(node);
        while ((entry & VobuPartionerMemory::kVOBUStart) == 0) {
            ++gops;
            node -= entry & VobuPartionerMemory::kDistanceMask;
            entry = memory_.Get(node);
        }
        vobu_sizes_[k] = gops;
        node -= entry & VobuPartionerMemory::kDistanceMask;
    }

    std::vector<GOPInfo> merged;
    merged.reserve(vobu_count_);
    size_t index = 0;
    for (uint32_t size : vobu_sizes_) {
        LUMORA_REQUIRE(index + size <= gops_.size());
        GOPInfo vobu = gops_[index];
        for (uint32_t i = 1; i < size; ++i) {
            vobu.duration += gops_[index + i].duration;
            vobu.video_duration += gops_[index + i].video_duration;
        }
        merged.push_back(vobu);
        index += size;
    }
    LUMORA_REQUIRE(index == gops_.size());
    gops_ = std::move(merged);
    if (DebugLog::IsCategoryOn(kFreezingCategory)) WriteFrozenList();
}

void CGOPGrouper::WriteFrozenList() const {
    DebugLog log(kFreezingCategory);
    std::ostream& out = log.Stream();
    out << "  Total VOBU count:" << vobu_count_ << '\n';
    for (size_t i = 0; i < vobu_sizes_.size(); ++i) {
        out << "  GOPInfo " << vobu_sizes_[i] << " GOPS.\n"
            << "        Time  Duration   Vid Dur  HasVid\n"
            << std::setw(12) << gops_[i].time << std::setw(10) << gops_[i].duration << std::setw(10)
            << gops_[i].video_duration << std::setw(8) << (gops_[i].has_video ? 'Y' : 'N') << '\n';
    }
}

uint32_t CGOPGrouper::VOBUCount() const {
    LUMORA_REQUIRE(is_frozen_);
    return vobu_count_;
}

const std::vector<uint32_t>& CGOPGrouper::VOBUSizes() const {
    LUMORA_REQUIRE(is_frozen_);
    return vobu_sizes_;
}

const std::vector<GOPInfo>& CGOPGrouper::GOPList() const {
    LUMORA_REQUIRE(is_frozen_);
    return gops_;
}

}  // namespace lumora
