/*
 * Fills single fields of program chain records from planned nodes and script values, refusing
 * values wider than their fields with named errors. FillCellPlayback combines several of these:
 * the angle block mode, the still time, the playback time and the cell sectors.
 */
#include "navigation/pgc_field_rules.h"

#include <string>

#include "editors/pgc_editor.h"
#include "planning/block_node.h"
#include "planning/nav_plan.h"
#include "planning/vob_node.h"
#include "records/pgc_gi.h"
#include "records/pgc_tables.h"
#include "records/record_errors.h"
#include "runtime/errors.h"
#include "runtime/time_values.h"

namespace lumora {
namespace {

constexpr size_t kUserOperations = 25;
constexpr size_t kAlwaysAllowedOperation = 4;
constexpr int64_t kMaxAngles = 9;
constexpr int64_t kMaxStillTime = 255;
constexpr int64_t kMaxSubpictureNumber = 31;
constexpr uint32_t kMaxEntryCell = 255;
constexpr uint32_t kMaxCellCommand = 255;

uint32_t LastSector(const CVobuNode& vobu) {
    return vobu.LBNumber() + static_cast<uint32_t>(vobu.PackCount()) - 1;
}

}  // namespace

void SetPlaybackTime(PGC_PB_TM& field, int64_t ticks, bool ntsc) {
    VideoTimeCode code;
    // The tick count becomes a 30-frame time code for NTSC and a 25-frame one otherwise; the
    // frame-rate bits follow the same choice.
    TicksToTimeCode(ticks, ntsc ? kVideoType30 : kVideoType25, code);
    field.hours.SetBCD(code.hours);
    field.minutes.SetBCD(code.minutes);
    field.seconds.SetBCD(code.seconds);
    field.frameRate.Set(ntsc ? 3 : 1);
    field.frames.SetFrameBCD(code.frames);
}

void SetUserOperations(PGC_UOP_CTL& field, const std::vector<bool>& uop, int32_t domainKind) {
    // All 25 bits are written on every call. Items past the end of a short UOP array stay allowed,
    // and items past 25 are ignored.
    for (size_t b = 0; b < kUserOperations; ++b) {
        const bool prohibited =
            domainKind != kPGCKindAMG && b != kAlwaysAllowedOperation && b < uop.size() && uop[b];
        field.prohibited[b].Set(prohibited ? 1 : 0);
    }
}

uint32_t AngleBlockMode(uint32_t c, int64_t angles) {
    if (angles < 1 || angles > kMaxAngles)
        ThrowError("\"AGL_Ns\": " + std::to_string(angles) +
                   " is outside what the DVD format allows (1 to " + std::to_string(kMaxAngles) +
                   ").");
    const auto a = static_cast<uint32_t>(angles);
    // With 3 angles, c = 0, 1, 2 give 1, 2, 3 and c = 3 starts a new block at 1. With 1 angle,
    // every cell gets 1.
    if (c % a == 0) return 1;
    if ((c + 1) % a == 0) return 3;
    return 2;
}

uint32_t StillTimeField(int64_t playbackMode, int64_t stillTime, const char* key) {
    if (stillTime < 0 || stillTime > kMaxStillTime)
        ThrowValueTooLarge(std::string("\"") + key + "\"", static_cast<uint64_t>(stillTime),
                           kMaxStillTime);
    // The range is checked even when sequential mode stores 0.
    return playbackMode == 0 ? 0 : static_cast<uint32_t>(stillTime);
}

uint32_t SubpictureNumberField(int64_t number) {
    if (number < 0 || number > kMaxSubpictureNumber)
        ThrowValueTooLarge("Subpicture stream number", static_cast<uint64_t>(number),
                           kMaxSubpictureNumber);
    return static_cast<uint32_t>(number);
}

void SetCellSectors(C_PBI& entry, const CVNode& vob, const CCellNode& cell, int32_t blockType) {
    const auto& vobus = cell.VOBUs();
    if (vobus.empty())
        ThrowError("Internal error: cell " + std::to_string(cell.ID()) + " of VOB " +
                   std::to_string(vob.ID()) + " has no VOBU.");
    entry.C_FVOBU_SA.Set(vobus.front().LBNumber());
    entry.C_LVOBU_SA.Set(vobus.back().LBNumber());
    entry.C_LVOBU_EA.Set(LastSector(vobus.back()));
    uint32_t first_unit_end = 0;
    // Only interleaved and angle blocks get a value; other blocks store 0. The loop keeps the last
    // VOBU that shares the first VOBU's unit number: units [4,4,5] ending at 109, 119 and 129 give
    // 119.
    if (blockType == CBlockNode::kInterleaved || blockType == CBlockNode::kAngles) {
        for (const CVobuNode& vobu : vobus)
            if (vobu.ILVUNum() == vobus.front().ILVUNum()) first_unit_end = LastSector(vobu);
    }
    entry.C_FILVU_EA.Set(first_unit_end);
}

void FillCellPlayback(C_PBI& entry, const PGCellRef& ref, const CVNode& vob, const CCellNode& cell,
                      const CellPlaySetting& setting) {
    if (ref.CellCommand() > kMaxCellCommand)
        ThrowValueTooLarge("Cell command number", ref.CellCommand(), kMaxCellCommand);
    C_CAT& category = entry.C_CAT;
    const bool angles = setting.blockType == CBlockNode::kAngles;
    // Angle blocks get block type 1 and a computed mode. Both angle and interleaved blocks set the
    // interleaved flag.
    category.C_BLK_TY.Set(angles ? 1 : 0);
    category.C_BLK_MODE.Set(angles ? AngleBlockMode(setting.c, setting.angles) : 0);
    category.seamlessPlayback.Set(ref.Seamless());
    category.interleaved.Set(angles || setting.blockType == CBlockNode::kInterleaved ? 1 : 0);
    category.stcDiscontinuity.Set(cell.Discon());
    // Seamless angle change is cleared only for audio manager chains.
    category.seamlessAngleChange.Set(setting.domainKind == kPGCKindAMG ? 0 : 1);
    category.playbackMode.Set(0);
    category.cellType.Set(0);
    category.accessRestricted.Set(ref.AccessRestricted());
    // The reference carries the still time as planned; a cell plays it in every mode.
    category.C_STILL_TM.Set(StillTimeField(1, ref.StillTime(), "stillTime"));
    category.C_CMD_NR.Set(ref.CellCommand());
    SetPlaybackTime(entry.C_PBTM, cell.PlayTime(), setting.ntsc);
    SetCellSectors(entry, vob, cell, setting.blockType);
}

void SetSubpictureControl(PGC_SPST_CTLT& entry, const SubpictureControl& control) {
    entry.available.Set(control.available ? 1 : 0);
    entry.streamFor4x3.Set(SubpictureNumberField(control.number4x3));
    const bool wide = control.available && control.wideVideo;
    // The multiply is done in 64 bits. For example, i = 2 with c = 3 gives a base of 3: wide 4,
    // letterbox 5, pan-scan 3.
    const int64_t base = static_cast<int64_t>(control.i - 1) * control.c;
    entry.streamForWide.Set(wide ? SubpictureNumberField(base + 1) : 0);
    entry.streamForLetterbox.Set(wide && control.letterbox ? SubpictureNumberField(base + 2) : 0);
    entry.streamForPanScan.Set(wide && control.other ? SubpictureNumberField(base) : 0);
}

void FillProgramMap(PGC_PGMAP& map, const PGCNode& pgc) {
    map.EN_CN.clear();
    // Entry cells count from 1: programs of 2, 3 and 1 cells enter at 1, 3 and 6.
    uint32_t entry = 1;
    for (const PGNode& program : pgc.PGs()) {
        // The check runs on each program's entry cell before its map entry is added.
        if (entry > kMaxEntryCell)
            ThrowValueTooLarge("Entry cell of a program", entry, kMaxEntryCell);
        EN_CN& cell = map.EN_CN.emplace_back();
        cell.Attach(nullptr, &map);
        cell.Clear();
        cell.cell.Set(entry);
        entry += program.CellRefCount();
    }
}

void DropTimeSearch(PGCEditor& pgc) {
    pgc.SetTimeInterval(0);
    // An empty UOP array is first grown to one item, so that item 0 can be set.
    if (pgc.GetUOPCount() == 0) pgc.SetUOPCount(1);
    pgc.SetUOP(0, true);
}

}  // namespace lumora
