// Equally spaced time points kept as runs; access-unit lists store 32-bit offsets into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora {

/// A set of time points, each a whole number of spacings after the start of its run. Points are
/// numbered from 0 across the runs; only the last run ever grows, so offsets once handed out
/// never move.
class TimeGrid {
  public:
    /// Run of points start, start + spacing, ... (count points).
    struct Run {
        uint32_t count = 0;
        int64_t start = 0;
    };

    /// The run a time falls into (none: every run lies before the time) and the offset of that
    /// run's first point (with none: the number of points).
    struct Unit {
        const Run* run = nullptr;
        uint32_t base = 0;
    };

    /// A grid without runs; the spacing must not be 0.
    explicit TimeGrid(int64_t spacing);

    /// Adds one point without filling gaps and returns its offset.
    uint32_t AddGridPoint(int64_t time);
    /// Adds a point, first lengthening the last run up to it when it lies beyond that run.
    uint32_t AddGridPointFill(int64_t time);
    /// The first run that the time does not lie after, with its first offset.
    Unit FindUnit(int64_t time) const;
    /// The offset of the grid point at or before the time.
    uint32_t OffsetAtTime(int64_t time) const;
    /// The time of the point at an offset; offsets past the grid continue along the last run.
    int64_t UnitAtOffset(uint32_t offset) const;

    /// The distance between neighbouring points.
    int64_t Spacing() const { return spacing_; }
    /// The runs in order.
    const std::vector<Run>& Runs() const { return runs_; }
    /// The heap bytes of the runs.
    uint64_t StorageBytes() const {
        return runs_.capacity() * sizeof(Run) + firsts_.capacity() * sizeof(uint32_t);
    }
    /// The number of points of all runs.
    uint64_t PointCount() const { return point_count_; }

  private:
    int64_t End(const Run& run) const { return run.start + int64_t{run.count} * spacing_; }
    int64_t IndexIn(const Run& run, int64_t time) const { return (time - run.start) / spacing_; }
    bool IsOn(const Run& run, int64_t time) const;
    std::size_t RunIndexFor(int64_t time) const;
    uint32_t FirstOffsetOf(std::size_t run) const { return firsts_[run]; }
    void ExtendTo(std::size_t run, int64_t time);
    uint32_t AppendRun(int64_t time);
    void CheckSpacing() const;

    int64_t spacing_;
    std::vector<Run> runs_;
    std::vector<uint32_t> firsts_;  // offset of each run's first point, for binary searches
    uint64_t point_count_ = 0;
};

}  // namespace lumora
