/*
 * Plans and checks how the VOBUs of each block are grouped into interleaved units. Each VOB's
 * VOBUs are gathered in cell order into a list of units. The units are merged until each holds
 * enough VOBUs and stays under the rate its jump allows, and are then written back into the VOBUs
 * as unit-start flags, unit numbers and multiplex rates. Verify instead rebuilds the units from
 * the numbers the VOBUs already carry and only checks them. Skips come from unit sizes, so
 * AssignSkips must run again after any change to the units.
 */
#include "mux/ilvu_planner.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "build/debug_log.h"
#include "planning/jump_rates.h"
#include "planning/pgc_location.h"
#include "planning/planning_error.h"
#include "planning/vob_set.h"
#include "runtime/errors.h"
#include "runtime/time_values.h"

namespace lumora {
namespace {

constexpr int32_t kSkipDebugCategory = 32;
constexpr int32_t kUnitDumpCategory = 33;
constexpr double kBaseMuxRate = 10080000.0;
constexpr double kNoExcess = -10000000.0;

std::vector<CVobuNode*> CollectVOBUs(CVNode& vob) {
    std::vector<CVobuNode*> vobus;
    for (CCellNode& cell : vob.Cells()) {
        for (CVobuNode& vobu : cell.VOBUs()) vobus.push_back(&vobu);
    }
    return vobus;
}

PGCTime StartLocation(const CVNode& vob) {
    PGCTime location;
    ConvertAUTimeToPGCTime(location, vob);
    return location;
}

PGCTime TimeLocation(const CVNode& vob, int64_t time) {
    PGCTime location;
    ConvertVOBTimeToPGCTime(location, vob, time);
    return location;
}

double ContiguousRateFactor(const CBlockNode& block) {
    const VOBSNode* set = block.Owner();
    if (set == nullptr) return 1.0;
    if (set->AssetCompliance() == 2) return 0.1;
    if (set->AssetCompliance() == 3) return 6.0;
    return 1.0;
}

// Duration stays 0 when with_duration is false, because the angle planner sets it only after
// aligning the angles.
ILVUInfo UnitOf(const CVobuNode& vobu, bool with_duration) {
    ILVUInfo unit;
    unit.size = static_cast<uint32_t>(vobu.PackCount());
    unit.start = vobu.RangeStart();
    unit.end = vobu.RangeEnd();
    if (with_duration) unit.duration = unit.end - unit.start;
    unit.vobuCount = 1;
    return unit;
}

void WriteSkipLine(const char* text, uint32_t skip) {
    DebugLog log(kSkipDebugCategory);
    if (log.IsEnabled()) log.Stream() << text << skip << '\n';
}

void WriteDumpToLog(const InterleaveILVUPlanner& planner) {
    DebugLog log(kUnitDumpCategory);
    if (log.IsEnabled()) planner.Dump(log.Stream());
}

}  // namespace

// Only VOBUs that stop after limit form the lead-in tail: they get unit number 1 and the rate band
// of the following jump, while the rest get number 0 and the scaled base rate. The tail's packs
// over its span must fit the band of next_skip, or the error names the seconds to re-encode.
uint32_t InterleaveILVUPlanner::CheckContiguousBlock(CBlockNode& block, uint32_t next_skip) {
    if (block.VOBCount() != 1) ThrowError("Bad number of VOBS in a contiguous block.");
    if (next_skip >= kMaxInterleaveSkip) ThrowError("Interleave requires skip over 20000 sectors.");
    CVNode& vob = *block.VOBs().front();
    int64_t limit = vob.PlayTime();
    if (next_skip != 0) {
        limit -= kInterleaveLeadIn;
        if (limit < 0) {
            throw pgc_error(
                "There must be at 1.5 seconds of contiguous material prior to an interleaved "
                "block.",
                StartLocation(vob));
        }
    }
    const double factor = ContiguousRateFactor(block);
    uint32_t packs = 0;
    int64_t span = 0;
    for (CVobuNode* vobu : CollectVOBUs(vob)) {
        vobu->SetMuxRate(factor * kBaseMuxRate);
        vobu->SetILVUNum(0);
        // A VOBU that straddles the limit counts whole; limit only rises to the start of a later
        // VOBU, and that value is where the error points.
        if (vobu->StopTime() > limit) {
            if (vobu->StartTime() > limit) limit = vobu->StartTime();
            packs += static_cast<uint32_t>(vobu->PackCount());
            span += vobu->RangeEnd() - vobu->RangeStart();
            vobu->SetMuxRate(RateBandDouble(next_skip));
            vobu->SetILVUNum(1);
        }
    }
    const double allowed = RateBandValue(packs, next_skip);
    const double actual = SectorBitRate(packs, span);
    if (actual > allowed) {
        std::ostringstream text;
        text << "The " << std::setprecision(4) << TicksToSeconds(span)
             << " seconds prior to an interleaved block must be re-encoded below "
             << std::setprecision(2) << allowed / 1000000.0 - 0.2 << "MBits/second.";
        throw pgc_error(text.str(), TimeLocation(vob, limit));
    }
    return 0;
}

void InterleaveILVUPlanner::Init(CBlockNode& block) {
    vobs_.clear();
    for (const ref_ptr<CVNode>& ref : block.VOBs()) {
        ILVUVOBInfo info;
        info.vob = ref.get();
        info.playTime = info.vob->PlayTime();
        info.packCount = info.vob->PackCount();
        info.vobus = CollectVOBUs(*info.vob);
        vobs_.push_back(std::move(info));
    }
}

uint32_t InterleaveILVUPlanner::ILVUCount() const {
    return vobs_.empty() ? 0 : static_cast<uint32_t>(vobs_.front().units.size());
}

// The last VOB is left out; AssignSkips adds its units back as it walks. Example: units of 100 and
// 200 packs at index k in the first two of three VOBs give 300 × 1.05 = 315.
uint32_t InterleaveILVUPlanner::Skip(uint32_t k) const {
    if (k >= ILVUCount()) return 0;
    uint64_t sum = 0;
    for (size_t n = 0; n + 1 < vobs_.size(); ++n) {
        if (k < vobs_[n].units.size()) sum += vobs_[n].units[k].size;
    }
    return static_cast<uint32_t>(static_cast<double>(sum) * kSkipMargin);
}

// Walks each index from the last VOB to the first, so a VOB's skip is Skip(i + 1) plus unit i of
// every later VOB. Example with two VOBs, sizes 100 and 80 at i, and 120 at i + 1 in the first
// VOB: the second VOB's unit i gets 126, the first's 206.
void InterleaveILVUPlanner::AssignSkips() {
    size_t most = 0;
    for (const ILVUVOBInfo& info : vobs_) most = std::max(most, info.units.size());
    for (uint32_t i = 0; i < most; ++i) {
        uint32_t a = Skip(i + 1);
        for (size_t n = vobs_.size(); n-- > 0;) {
            if (i >= vobs_[n].units.size()) continue;
            ILVUInfo& unit = vobs_[n].units[i];
            unit.skip = a;
            a += unit.size;
        }
    }
}

// Starting from kNoExcess, an index that no VOB reaches reads as well under its band; a result of
// 0 or more means some unit is too fast for its skip.
double InterleaveILVUPlanner::ExcessRate(uint32_t k) const {
    double excess = kNoExcess;
    for (const ILVUVOBInfo& info : vobs_) {
        if (k >= info.units.size()) continue;
        const ILVUInfo& unit = info.units[k];
        excess = std::max(
            excess, SectorBitRate(unit.size, unit.duration) - RateBandValue(unit.size, unit.skip));
    }
    return excess;
}

void InterleaveILVUPlanner::Merge(uint32_t k) {
    for (ILVUVOBInfo& info : vobs_) {
        if (k + 1 >= info.units.size()) continue;
        ILVUInfo& unit = info.units[k];
        const ILVUInfo& next = info.units[k + 1];
        unit.size += next.size;
        unit.vobuCount += next.vobuCount;
        unit.end = next.end;
        unit.duration = unit.end - unit.start;
        info.units.erase(info.units.begin() + k + 1);
    }
    AssignSkips();
}

// Walks down from the last unit, folding an offending unit into its predecessor, which is tested
// on the next step. Example with first-VOB VOBU counts [3, 1, 1]: unit 2 joins unit 1, giving [3,
// 2]. Unit 0 has no predecessor, so it swallows unit 1 until it fits or stands alone. Only the
// first VOB's VOBU count is tested.
void InterleaveILVUPlanner::MergeILVUs() {
    for (uint32_t k = ILVUCount(); k-- > 1;) {
        // A merge shortens the list, so an index that no longer exists is passed over.
        if (k >= ILVUCount()) continue;
        if (ExcessRate(k) >= 0 || vobs_.front().units[k].vobuCount < kMinVOBUsPerILVU) {
            Merge(k - 1);
        }
    }
    while (ILVUCount() > 1) {
        if (ExcessRate(0) < 0 && vobs_.front().units[0].vobuCount >= kMinVOBUsPerILVU) break;
        Merge(0);
    }
}

// Each unit takes its next vobuCount VOBUs in order; the position check stops at the VOB's last
// VOBU if the counts overrun it.
void InterleaveILVUPlanner::ApplyILVUs() {
    for (ILVUVOBInfo& info : vobs_) {
        size_t position = 0;
        for (size_t i = 0; i < info.units.size(); ++i) {
            const ILVUInfo& unit = info.units[i];
            for (uint32_t j = 0; j < unit.vobuCount && position < info.vobus.size(); ++j) {
                CVobuNode& vobu = *info.vobus[position++];
                vobu.SetILVUStart(j == 0 ? 1 : 0);
                vobu.SetMuxRate(RateBandDouble(unit.skip));
                vobu.SetILVUNum(static_cast<int16_t>(i));
            }
        }
    }
}

// Appends without clearing, so it must follow Init.
void InterleaveILVUPlanner::MakeUnitPerVOBU(bool with_duration) {
    for (ILVUVOBInfo& info : vobs_) {
        for (const CVobuNode* vobu : info.vobus) info.units.push_back(UnitOf(*vobu, with_duration));
    }
}

// A unit always opens with the next VOBU whatever its number, then takes the following VOBUs
// numbered i; numbers 0,0,1,1,1 give units of 2 and 3 VOBUs.
void InterleaveILVUPlanner::ReadILVUs() {
    for (ILVUVOBInfo& info : vobs_) {
        size_t position = 0;
        for (int16_t i = 0; position < info.vobus.size(); ++i) {
            ILVUInfo unit = UnitOf(*info.vobus[position++], true);
            while (position < info.vobus.size() && info.vobus[position]->ILVUNum() == i) {
                const CVobuNode& vobu = *info.vobus[position++];
                unit.size += static_cast<uint32_t>(vobu.PackCount());
                unit.end = vobu.RangeEnd();
                ++unit.vobuCount;
            }
            unit.duration = unit.end - unit.start;
            info.units.push_back(unit);
        }
    }
    AssignSkips();
}

void InterleaveILVUPlanner::CheckInterleavedBlock(const CBlockNode& block, uint32_t next_skip) {
    if (block.VOBCount() < 2) ThrowError("Bad number of VOBS in an Interleaved block.");
    if (next_skip != 0) ThrowError("Successive interleave blocks are illegal.");
}

// The entry jump covers unit 0 of every VOB but the last and must stay under kMaxInterleaveSkip
// sectors.
uint32_t InterleaveILVUPlanner::CheckedEntrySkip() const {
    const uint32_t skip = Skip(0);
    if (skip >= kMaxInterleaveSkip) {
        throw pgc_error("Unable to interleave angles.  Reencode at a lower bit rate.",
                        StartLocation(*vobs_.front().vob));
    }
    return skip;
}

// Unit 0 is checked only through the entry skip; each later unit must be under its band, or the
// error points at its start in the first VOB.
uint32_t InterleaveILVUPlanner::Verify(CBlockNode& block, uint32_t next_skip) {
    CheckInterleavedBlock(block, next_skip);
    Init(block);
    ReadILVUs();
    for (uint32_t k = ILVUCount(); k-- > 1;) {
        if (ExcessRate(k) >= 0) {
            throw pgc_error("Unable to interleave angles.  Reencode at a lower bit rate.",
                            TimeLocation(*vobs_.front().vob, vobs_.front().units[k].start));
        }
    }
    return CheckedEntrySkip();
}

void InterleaveILVUPlanner::Dump(std::ostream& stream) const {
    for (size_t n = 0; n < vobs_.size(); ++n) {
        stream << "Angle # " << n << '\n';
        const std::vector<ILVUInfo>& units = vobs_[n].units;
        for (size_t i = 0; i < units.size(); ++i) {
            const ILVUInfo& unit = units[i];
            stream << "ILVU " << i << " : Size = " << unit.size << "; duration = " << unit.duration
                   << "; skip = " << unit.skip << "; # VOBUs = " << unit.vobuCount
                   << "; bit rate = " << SectorBitRate(unit.size, unit.duration)
                   << "; legal bit rate = " << RateBandValue(unit.size, unit.skip) << '\n';
        }
    }
}

uint32_t DirectorsILVUPlanner::Plan(CBlockNode& block, uint32_t next_skip) {
    CheckInterleavedBlock(block, next_skip);
    Init(block);
    MakeUnitPerVOBU(true);
    MergeILVUs();
    ApplyILVUs();
    return CheckedEntrySkip();
}

// Equal play time and VOBU count make unit i the i-th VOBU of every angle. Each unit is then cut
// to the earliest start and earliest end across the angles. Skips are assigned before merging
// because ExcessRate reads them.
uint32_t AngleILVUPlanner::Plan(CBlockNode& block, uint32_t next_skip) {
    CheckInterleavedBlock(block, next_skip);
    Init(block);
    const CVNode& first = *vobs_.front().vob;
    for (const ILVUVOBInfo& info : vobs_) {
        if (info.playTime != first.PlayTime()) {
            throw pgc_error("All angles in an angle block must have the same duration.",
                            StartLocation(*info.vob));
        }
        if (info.vob->VOBUCount() != first.VOBUCount()) {
            throw pgc_error(
                "All angles in an angle block must have the same GOP structure and IVT pattern.",
                StartLocation(*info.vob));
        }
    }
    MakeUnitPerVOBU(false);
    for (uint32_t i = 0; i < ILVUCount(); ++i) {
        int64_t start = vobs_.front().units[i].start;
        int64_t end = vobs_.front().units[i].end;
        for (const ILVUVOBInfo& info : vobs_) {
            start = std::min(start, info.units[i].start);
            end = std::min(end, info.units[i].end);
        }
        for (ILVUVOBInfo& info : vobs_) {
            info.units[i].start = start;
            info.units[i].end = end;
            info.units[i].duration = end - start;
        }
    }
    AssignSkips();
    MergeILVUs();
    ApplyILVUs();
    return CheckedEntrySkip();
}

namespace {

enum class UnitPass { kPlan, kCheck };

// Contiguous blocks answer without the seamless test; interleaved and angle blocks log their skip
// and units, and answer the skip only when seamless.
uint32_t RunUnitPass(CBlockNode& block, uint32_t next_skip, UnitPass pass) {
    uint32_t skip = 0;
    switch (block.BlockType()) {
        case CBlockNode::kContiguous:
            return InterleaveILVUPlanner::CheckContiguousBlock(block, next_skip);
        case CBlockNode::kInterleaved: {
            DirectorsILVUPlanner planner;
            skip = pass == UnitPass::kPlan ? planner.Plan(block, next_skip)
                                           : planner.Verify(block, next_skip);
            WriteSkipLine("Skip into directors cut block is ", skip);
            WriteDumpToLog(planner);
            break;
        }
        case CBlockNode::kAngles: {
            AngleILVUPlanner planner;
            skip = pass == UnitPass::kPlan ? planner.Plan(block, next_skip)
                                           : planner.Verify(block, next_skip);
            WriteSkipLine("Skip into angle block is ", skip);
            WriteDumpToLog(planner);
            break;
        }
        default:
            ThrowError("Unknown block type.");
    }
    return block.IsSeamless() ? skip : 0;
}

}  // namespace

uint32_t PlanInterleavedUnits(CBlockNode& block, uint32_t next_skip) {
    return RunUnitPass(block, next_skip, UnitPass::kPlan);
}

uint32_t CheckInterleavedUnits(CBlockNode& block, uint32_t next_skip) {
    return RunUnitPass(block, next_skip, UnitPass::kCheck);
}

}  // namespace lumora
