// Fills one time map of a title set: the VOBU that plays at each multiple of the time unit.
#pragma once

#include <cstdint>

namespace lumora {

class CCellNode;
class VTS_TMAP;
class VTSI;

/// Fills the time maps of a title set's time map table one program chain at a time:
/// Begin, then AddVOB for each cell in play order, then Finish.
class CTimeMapBuilder {
  public:
    /// Longest program chain a map covers, in units.
    static constexpr int64_t kMaxEntries = 2048;
    /// Largest time unit the map's 8-bit field holds, in seconds.
    static constexpr uint32_t kMaxTimeUnit = 255;

    /// Builds into the first time map table of the title set, which the caller has sized.
    explicit CTimeMapBuilder(VTSI& vtsi);

    /// Refuses a "timeInterval" that the map's 8-bit time unit cannot hold.
    static void CheckTimeInterval(int64_t seconds);

    /// Starts map (pgcNumber - 1) with its stored time unit for a program chain of playTime
    /// 27 MHz ticks; ntsc stretches the unit by 1.001. More than 2048 units log four lines to
    /// the build log and raise 'OSer' -1.
    void Begin(uint32_t pgcNumber, int64_t playTime, bool ntsc);
    /// Adds the entries that fall into the cell; a time on the boundary of two VOBUs goes to
    /// the earlier one, and the cell's last entry carries the discontinuity flag.
    void AddVOB(const CCellNode& cell);
    /// Cuts the map to the entries made; a map left without entries gets time unit 0.
    /// Answers true when the map holds entries, so that the caller can take time search away
    /// from a program chain whose map ended empty.
    bool Finish();

  private:
    VTSI* vtsi_;
    VTS_TMAP* map_ = nullptr;
    uint32_t pgc_number_ = 0;
    int64_t unit_ = 0;
    int64_t next_time_ = 0;
    int64_t cell_start_ = 0;
    uint32_t next_entry_ = 1;
};

}  // namespace lumora
