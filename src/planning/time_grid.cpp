#include "planning/time_grid.h"

#include <algorithm>
#include <limits>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

TimeGrid::TimeGrid(int64_t spacing) : spacing_(spacing) {
    CheckSpacing();
}

void TimeGrid::CheckSpacing() const {
    if (spacing_ == 0) RequireFailed("mGridSpacing", __FILE__, __LINE__);
}

bool TimeGrid::IsOn(const Run& run, int64_t time) const {
    if (time < run.start) return false;
    const int64_t index = IndexIn(run, time);
    return index < int64_t{run.count} && run.start + index * spacing_ == time;
}

// Run ends rise strictly (a run is only ever appended after the last one's end), so the first
// run that a time does not lie after is found by bisection.
size_t TimeGrid::RunIndexFor(int64_t time) const {
    if (!runs_.empty() && time > End(runs_.back())) return runs_.size();
    if (runs_.size() >= 2 && time > End(runs_[runs_.size() - 2])) return runs_.size() - 1;
    const auto found = std::partition_point(runs_.begin(), runs_.end(),
                                            [&](const Run& run) { return time > End(run); });
    return static_cast<size_t>(found - runs_.begin());
}

TimeGrid::Unit TimeGrid::FindUnit(int64_t time) const {
    const size_t run = RunIndexFor(time);
    if (run == runs_.size()) return {nullptr, static_cast<uint32_t>(point_count_)};
    return {&runs_[run], FirstOffsetOf(run)};
}

// Lengthening a run that is not the last would move the offset of every later point that a list
// already keeps, so it is refused as an internal error rather than silently shifting times.
void TimeGrid::ExtendTo(size_t run, int64_t time) {
    Run& target = runs_[run];
    const int64_t wanted = IndexIn(target, time) + 1;
    if (wanted <= int64_t{target.count}) return;
    if (run + 1 != runs_.size()) {
        RequireFailed("Internal error: TimeGrid run to lengthen is the last run", __FILE__,
                      __LINE__);
    }
    const int64_t added = wanted - int64_t{target.count};
    if (point_count_ + static_cast<uint64_t>(added) > std::numeric_limits<uint32_t>::max()) {
        ThrowError("TimeGrid -- Too many grid points.");
    }
    target.count = static_cast<uint32_t>(wanted);
    point_count_ += static_cast<uint64_t>(added);
}

uint32_t TimeGrid::AppendRun(int64_t time) {
    if (point_count_ >= std::numeric_limits<uint32_t>::max()) {
        ThrowError("TimeGrid -- Too many grid points.");
    }
    const auto offset = static_cast<uint32_t>(point_count_);
    runs_.push_back({1, time});
    firsts_.push_back(offset);
    ++point_count_;
    return offset;
}

uint32_t TimeGrid::AddGridPoint(int64_t time) {
    CheckSpacing();
    const size_t run = RunIndexFor(time);
    if (run == runs_.size()) return AppendRun(time);
    // A time at a run's end is on the grid once the run is lengthened to it.
    if (!IsOn(runs_[run], time) && time != End(runs_[run])) {
        ThrowError("TimeGrid::AddGridPoint -- Time not on field boundary.");
    }
    ExtendTo(run, time);
    return FirstOffsetOf(run) + static_cast<uint32_t>(IndexIn(runs_[run], time));
}

uint32_t TimeGrid::AddGridPointFill(int64_t time) {
    CheckSpacing();
    if (runs_.empty()) return AppendRun(time);
    size_t run = RunIndexFor(time);
    if (run == runs_.size()) {
        run = runs_.size() - 1;
        ExtendTo(run, time - spacing_);
        if (time > End(runs_[run])) return AppendRun(time);
    }
    if (!IsOn(runs_[run], time) && time != End(runs_[run])) {
        ThrowError("TimeGrid::AddGridPointFill -- Time not on field boundary.");
    }
    ExtendTo(run, time);
    return FirstOffsetOf(run) + static_cast<uint32_t>(IndexIn(runs_[run], time));
}

uint32_t TimeGrid::OffsetAtTime(int64_t time) const {
    CheckSpacing();
    const size_t run = RunIndexFor(time);
    if (run == runs_.size()) return static_cast<uint32_t>(point_count_) - 1;
    const Run& found = runs_[run];
    if (time <= found.start) return FirstOffsetOf(run);
    const int64_t index = std::min<int64_t>(IndexIn(found, time), int64_t{found.count} - 1);
    return FirstOffsetOf(run) + static_cast<uint32_t>(index);
}

int64_t TimeGrid::UnitAtOffset(uint32_t offset) const {
    if (runs_.empty()) return 0;
    if (offset >= firsts_.back()) {
        return runs_.back().start + int64_t{offset - firsts_.back()} * spacing_;
    }
    const auto after = std::upper_bound(firsts_.begin(), firsts_.end(), offset);
    const size_t run = static_cast<size_t>(after - firsts_.begin()) - 1;
    return runs_[run].start + int64_t{offset - firsts_[run]} * spacing_;
}

}  // namespace lumora
