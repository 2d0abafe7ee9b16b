/*
 * Builds one program chain's time map in a title set in three steps. Begin picks the map, works
 * out its time unit in 27 MHz ticks and sizes the entries for the play time. AddVOB, called once
 * per cell in play order, writes an entry for each unit boundary that falls inside one of the
 * cell's VOBUs. Finish trims the entries that were never written and clears the unit of a map left
 * empty.
 */
#include "navigation/time_map_builder.h"

#include <string>

#include "build/build_log.h"
#include "planning/cell_node.h"
#include "records/record_errors.h"
#include "records/vtsi.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr int64_t kTicksPerSecond = 27000000;

// Logs the play time and unit, then stops the build with a code error.
void RefuseTooLong(int64_t playTime, int64_t unit) {
    BuildLog::WriteRaw("(playTime / mTMU) > 2048\n");
    BuildLog::WriteRaw("Playtime: " + std::to_string(playTime) + "\n");
    BuildLog::WriteRaw("TMU: " + std::to_string(unit) + "\n");
    BuildLog::WriteRaw("Don't forget we are in 27Mhz\n");
    ThrowCodeError(-1, "(playTime / mTMU) > 2048");
}

}  // namespace

CTimeMapBuilder::CTimeMapBuilder(VTSI& vtsi) : vtsi_(&vtsi) {}

void CTimeMapBuilder::CheckTimeInterval(int64_t seconds) {
    if (seconds < 0 || seconds > kMaxTimeUnit)
        ThrowValueTooLarge("\"timeInterval\"", static_cast<uint64_t>(seconds), kMaxTimeUnit);
}

void CTimeMapBuilder::Begin(uint32_t pgcNumber, int64_t playTime, bool ntsc) {
    // Chain numbers are 1-based; 0 or a number past the table's maps fails.
    if (vtsi_->VTS_TMAPT.empty() || pgcNumber == 0 ||
        pgcNumber > vtsi_->VTS_TMAPT.front().VTS_TMAP.size())
        ThrowError("Internal error: no time map for program chain " + std::to_string(pgcNumber) +
                   ".");
    VTS_TMAPT& table = vtsi_->VTS_TMAPT.front();
    map_ = &table.VTS_TMAP[pgcNumber - 1];
    pgc_number_ = pgcNumber;
    next_entry_ = 1;
    cell_start_ = 0;
    // Example: a unit of 10 seconds is 270,000,000 ticks, or 270,270,000 for NTSC after the
    // 1001/1000 stretch.
    unit_ = static_cast<int64_t>(map_->TMU.Get()) * kTicksPerSecond;
    if (ntsc) unit_ = unit_ * 1001 / 1000;
    // The first entry marks the end of the first unit, not time 0.
    next_time_ = unit_;
    std::vector<MAP_EN>& entries = map_->MAP_ENT.MAP_EN;
    entries.clear();
    // A map without a unit stays empty; Finish then leaves it so.
    if (unit_ == 0) return;
    // Entries cover whole units only; e.g. 95 seconds at 10-second units gives 9 entries.
    const int64_t count = playTime > 0 ? playTime / unit_ : 0;
    if (count > kMaxEntries) RefuseTooLong(playTime, unit_);
    entries.resize(static_cast<size_t>(count));
    for (MAP_EN& entry : entries) {
        entry.Attach(nullptr, map_);
        entry.Clear();
    }
}

void CTimeMapBuilder::AddVOB(const CCellNode& cell) {
    if (map_ == nullptr || unit_ == 0) return;
    std::vector<MAP_EN>& entries = map_->MAP_ENT.MAP_EN;
    // The offset moves the cell's own VOBU times onto the chain's timeline, which begins this cell
    // at the sum of the earlier cells' play times.
    const int64_t offset = cell_start_ - cell.StartTime();
    MAP_EN* last_made = nullptr;
    for (const CVobuNode& vobu : cell.VOBUs()) {
        // A VOBU spanning several unit boundaries gets one entry for each, all with its address.
        while (next_time_ >= vobu.StartTime() + offset && next_time_ <= vobu.StopTime() + offset) {
            if (next_entry_ > entries.size()) ThrowRuntimeError("Error MAP_EN overflow.");
            MAP_EN& entry = entries[next_entry_ - 1];
            entry.Clear();
            entry.VOBU_SA.Set(vobu.LBNumber());
            last_made = &entry;
            next_time_ += unit_;
            ++next_entry_;
        }
    }
    // Only the last entry written for a cell is flagged as a discontinuity; a cell that wrote none
    // flags nothing.
    if (last_made != nullptr) last_made->discontinuity.Set(1);
    cell_start_ += cell.PlayTime();
}

bool CTimeMapBuilder::Finish() {
    if (map_ == nullptr) return false;
    std::vector<MAP_EN>& entries = map_->MAP_ENT.MAP_EN;
    // Entries the cells never reached are dropped, so the map holds only written entries.
    const size_t made = next_entry_ - 1;
    if (entries.size() > made) entries.resize(made);
    const bool filled = !entries.empty();
    if (!filled) map_->TMU.Set(0);
    map_ = nullptr;
    return filled;
}

}  // namespace lumora
