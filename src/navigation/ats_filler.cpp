/*
 * Fills one audio title set's information record from its plan in a fixed order. CheckLimits first
 * refuses every count, mode, effect time and duration its fields cannot hold, so no limit error
 * arises after writing has begun. FillATSI_MAT then writes the header attributes, and
 * FillATS_PGCIT writes the program chain table. FillATS_PGCIT gives each chain its search pointer
 * (category, block pairing, title number, byte offset) and passes the body to FillChain, which
 * returns the chain's byte size so the next offset can follow. LayoutATSI runs last because the
 * sector addresses depend on the size the fillers produced. The anonymous helpers resolve a
 * program's track and a track's coding mode, raising an internal error when either link is
 * missing.
 */
#include "navigation/ats_filler.h"

#include <string>
#include <vector>

#include "navigation/record_elements.h"
#include "planning/ats_plan.h"
#include "records/atsi.h"
#include "records/block_rounding.h"
#include "records/record_errors.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr char kIdentifier[] = "DVDAUDIO-ATS";
constexpr uint32_t kVersion = 0x11;
constexpr uint32_t kMaxPrograms = 0x7F;
constexpr uint32_t kMaxCells = 0xFF;
constexpr uint64_t kMaxEffectValue = 15;
constexpr uint64_t kMaxDurationUnits = 0xFFFF;
// Display durations count in units of two field periods, 2 × 450450 = 900900 ticks, the unit named
// in the "maxDuration" and "minDuration" messages.
constexpr int64_t kDurationUnit = 2 * CATSFiller::kFieldPeriod;

// Rounds up, so any part of a unit counts as a whole unit: 900901 ticks with a unit of 900900 give
// 2. Zero or negative ticks give 0.
uint64_t CeilUnits(int64_t ticks, int64_t unit) {
    if (ticks <= 0) return 0;
    return static_cast<uint64_t>((ticks + unit - 1) / unit);
}

// Counts whole units of 16 field periods and rounds down. With a period of 450450 a unit is
// 7207200 ticks, so 14414399 ticks give 1. Zero or negative ticks give 0.
uint64_t EffectUnits(int64_t ticks, int64_t fieldPeriod) {
    return ticks <= 0 ? 0 : static_cast<uint64_t>(ticks / (16 * fieldPeriod));
}

const CATrackNode& TrackOf(const CAPGNode& program, const CAPGCNode& chain) {
    if (program.Track() == nullptr) {
        ThrowError("Internal error: program " + program.Name() + " of PGC " + chain.Name() +
                   " has no track.");
    }
    return *program.Track();
}

const PCMCodingMode& CodingModeOf(const CATrackNode& track) {
    if (track.Owner() == nullptr)
        ThrowError("Internal error: track " + track.Name() + " has no AOB.");
    return track.Owner()->AudioType();
}

bool IsMultichannel(const CATrackNode& track) {
    return CodingModeOf(track).TotalChannels() > 2;
}

// An empty index list has no lead-in. When the first index is silent, FillChain numbers it cell 0,
// stores its play time in thirdValue and adds that time to the track's start.
bool HasLeadIn(const CATrackNode& track) {
    return !track.Indexes().empty() && track.Indexes().front().IsSilent();
}

// Applies the same unit conversions that FillASV_PBI stores, so each limit bounds the value that
// is later written. The lambda builds the message from the display list entry's name and the unit
// text passed in.
void CheckItemLimits(const CDListNode& item, int32_t displayTiming) {
    const auto refuse = [&](const char* key, uint64_t value, uint64_t limit, const char* unit) {
        ThrowValueTooLarge(
            std::string("\"") + key + "\" of display list entry " + item.Name() + unit, value,
            limit);
    };
    const int64_t period = CATSFiller::kFieldPeriod;
    if (static_cast<uint32_t>(item.StartEffectMode()) > kMaxEffectValue)
        refuse("startEffectMode", static_cast<uint32_t>(item.StartEffectMode()), kMaxEffectValue,
               "");
    if (static_cast<uint32_t>(item.EndEffectMode()) > kMaxEffectValue)
        refuse("endEffectMode", static_cast<uint32_t>(item.EndEffectMode()), kMaxEffectValue, "");
    if (EffectUnits(item.StartEffectTime(), period) > kMaxEffectValue)
        refuse("startEffectTime", EffectUnits(item.StartEffectTime(), period), kMaxEffectValue,
               " (units of 16 x 450450 ticks)");
    if (EffectUnits(item.EndEffectTime(), period) > kMaxEffectValue)
        refuse("endEffectTime", EffectUnits(item.EndEffectTime(), period), kMaxEffectValue,
               " (units of 16 x 450450 ticks)");
    // Only display timing 1 packs the durations into displayTime, so the other timings skip the
    // duration checks.
    if (displayTiming != 1) return;
    if (CeilUnits(item.MaxDuration(), kDurationUnit) > kMaxDurationUnits)
        refuse("maxDuration", CeilUnits(item.MaxDuration(), kDurationUnit), kMaxDurationUnits,
               " (units of 900900 ticks)");
    if (CeilUnits(item.MinDuration(), kDurationUnit) > kMaxDurationUnits)
        refuse("minDuration", CeilUnits(item.MinDuration(), kDurationUnit), kMaxDurationUnits,
               " (units of 900900 ticks)");
}

}  // namespace

uint32_t AudioTypeCode(int32_t audioType) {
    switch (audioType) {
        case 5:
            return 2;
        case 6:
            return 3;
        case 7:
        case 8:
        case 9:
            return 0;
        case 10:
        case 11:
            return 1;
        case 12:
            return 5;
        default:
            ThrowError("Unknown audio type.");
    }
}

CATSFiller::CATSFiller(ATSPlan& plan) : plan_(plan), atsi_(plan.GetATSI()) {}

// LayoutATSI has to follow the two fillers because the laid-out size depends on what they wrote.
void CATSFiller::Run() {
    CheckLimits();
    FillATSI_MAT();
    FillATS_PGCIT();
    LayoutATSI();
}

void CATSFiller::CheckLimits() const {
    for (const CAPGCNode& chain : plan_.PGCs()) {
        if (chain.ProgramCount() > kMaxPrograms) {
            ThrowValueTooLarge("Programs (tracks) in PGC " + chain.Name(), chain.ProgramCount(),
                               kMaxPrograms);
        }
        uint64_t cells = 0;
        for (const CAPGNode& program : chain.Programs()) {
            // Each index of a program's track becomes one cell entry in FillChain, so the chain's
            // cell total is the sum over its programs. TrackOf also raises the missing-track error
            // here, before anything is written.
            cells += TrackOf(program, chain).Indexes().size();
            for (const CDListNode& item : program.DLists()) {
                CheckItemLimits(item, program.DisplayTiming());
            }
        }
        if (cells > kMaxCells)
            ThrowValueTooLarge("Cells (indexes) in PGC " + chain.Name(), cells, kMaxCells);
    }
}

void CATSFiller::FillATSI_MAT() {
    ATSI_MAT& mat = atsi_.ATSI_MAT;
    // Copies one identifier character per element of ATS_ID.
    for (size_t i = 0; i < mat.ATS_ID.size(); ++i)
        mat.ATS_ID[i].Set(static_cast<uint8_t>(kIdentifier[i]));
    mat.VERN.version.Set(kVersion);
    // The program chain table is placed at sector 1. The header ends at byte 2047 (ATSI_MAT_EA),
    // so it fills sector 0.
    mat.ATS_PGCIT_SA.Set(1);
    for (int32_t i = 0; i < plan_.AudioTypeCount(); ++i) {
        const PCMCodingMode& mode = plan_.AudioType(i);
        AOTT_AOB_ATR& entry = mat.CodingModeAttributes(static_cast<size_t>(i));
        entry.Store(mode);
        // The coding mode is set after Store, so the code derived by AudioTypeCode replaces
        // anything Store wrote to that field.
        entry.codingMode.Set(AudioTypeCode(mode.AudioType()));
    }
    for (int32_t i = 0; i < plan_.DownMixCount(); ++i) {
        mat.DownMixTable(static_cast<size_t>(i)).Store(plan_.DownMix(i));
    }
}

uint32_t CATSFiller::CheckCodingMode(const CAPGCNode& chain) {
    // An empty chain returns 0. The first program sets the code, and every later program must
    // match it. For example, types 7 and 9 both give 0 and pass, while 7 and 10 give 0 and 1 and
    // raise the error.
    bool first = true;
    uint32_t code = 0;
    for (const CAPGNode& program : chain.Programs()) {
        const uint32_t next = AudioTypeCode(CodingModeOf(TrackOf(program, chain)).AudioType());
        if (!first && next != code)
            ThrowError("Inconsistent audio coding mode in PGC " + chain.Name());
        code = next;
        first = false;
    }
    return code;
}

void CATSFiller::FillATS_PGCIT() {
    ATS_PGCIT& table = atsi_.ATS_PGCIT;
    const auto& chains = plan_.PGCs();
    // With no chains, the table is left unchanged and no end address is written.
    if (chains.empty()) return;
    SizeAndClear(table.ATS_PGCI_SRP, chains.size(), &table);
    SizeAndClear(table.ATS_PGC, chains.size(), &table);

    // The first chain's byte offset follows the table head: 8 bytes plus 8 per search pointer.
    // With 3 chains it is 8 + 24 = 32, and each chain then adds the size FillChain returns.
    uint64_t start = 8 + 8 * uint64_t{chains.size()};
    uint32_t titles = 0;
    for (uint32_t i = 0; i < chains.size(); ++i) {
        const CAPGCNode& chain = chains[i];
        ATS_PGC_CAT& category = table.ATS_PGCI_SRP[i].ATS_PGC_CAT;
        bool multichannel = false;
        // A chain counts as multichannel when any of its tracks has more than two channels. This
        // also runs CodingModeOf on every track, which raises an error before FillChain when a
        // track has no AOB.
        for (const CAPGNode& program : chain.Programs()) {
            multichannel = multichannel || IsMultichannel(TrackOf(program, chain));
        }
        category.channelClass.Set(multichannel ? 1 : 0);
        category.codingMode.Set(CheckCodingMode(chain));
        // A title chain opens a new title. A non-title chain pairs with the chain before it: the
        // previous chain gets blockMode 1 and this one gets 3. A predecessor that already has mode
        // 3 would make a third member, so it is refused. The pair must differ in channel class,
        // coding code or both.
        if (chain.IsATT()) {
            category.entry.Set(1);
            ++titles;
        } else {
            if (i == 0)
                ThrowError("The first PGC (" + chain.Name() + ") in an ATS must be a Title.");
            ATS_PGC_CAT& previous = table.ATS_PGCI_SRP[i - 1].ATS_PGC_CAT;
            if (previous.blockMode.Get() == 3) ThrowError("Audio PGC block limited to two PGCs.");
            const bool sameChannels = previous.channelClass.Get() == category.channelClass.Get();
            const bool sameCoding = previous.codingMode.Get() == category.codingMode.Get();
            if (sameChannels && sameCoding) {
                ThrowError(
                    "PGC block requires either different number of channels or audio coding mode "
                    "(" +
                    chain.Name() + ").");
            }
            // The block type is 1 when only the coding differs, 2 when only the channel class
            // differs, and 3 when both differ. For example, a previous chain with class 0 and code
            // 0 followed by one with class 1 and code 0 gives 2.
            const uint32_t type = sameChannels ? 1 : (sameCoding ? 2 : 3);
            previous.blockMode.Set(1);
            previous.blockType.Set(type);
            category.blockMode.Set(3);
            category.blockType.Set(type);
        }
        // A non-title chain keeps the number of the latest title before it, because titles only
        // grows on title chains. The chains title, block member, title get 1, 1, 2.
        category.titleNumber.SetChecked(titles, "Titles in one audio title set");
        // The offset grows in 64 bits by each chain's size, so it is checked before it is narrowed
        // into the 32-bit start address.
        if (start > 0xFFFFFFFFu)
            ThrowValueTooLarge("Bytes of the audio PGC table", start, 0xFFFFFFFFu);
        table.ATS_PGCI_SRP[i].ATS_PGC_SA.Set(static_cast<uint32_t>(start));
        start += FillChain(chain, i);
    }
    // The end address is the table's last byte, one before the next free offset. One chain
    // starting at 16 with a size of 100 gives 115.
    const uint64_t end = start - 1;
    if (end > 0xFFFFFFFFu) ThrowValueTooLarge("Bytes of the audio PGC table", start, 0xFFFFFFFFu);
    table.ATS_PGCITI.ATS_PGCIT_EA.Set(static_cast<uint32_t>(end));
}

// Fills chain index of the table and answers its size in bytes.
uint32_t CATSFiller::FillChain(const CAPGCNode& chain, uint32_t index) {
    ATS_PGC& pgc = atsi_.ATS_PGCIT.ATS_PGC[index];
    const auto& programs = chain.Programs();
    const uint32_t programCount = static_cast<uint32_t>(programs.size());
    const uint32_t cellCount = chain.CellCount();

    ATS_PGC_GI& info = pgc.ATS_PGC_GI;
    info.ATS_PGC_CNT.programs.Set(programCount);
    info.ATS_PGC_CNT.cells.Set(cellCount);
    int64_t playTime = 0;
    for (const CAPGNode& program : programs) playTime += TrackOf(program, chain).PlayTime();
    // Stored in units of 300 ticks, rounded down: 27000000 ticks store 90000.
    info.playbackTime.SetChecked(static_cast<uint64_t>(playTime / 300),
                                 "Play time of PGC " + chain.Name());
    info.programsStart.Set(16);
    // Program entries start after the 16-byte head and take 20 bytes each, so the cell entries of
    // 3 programs start at 76.
    info.cellsStart.Set(16 + 20 * programCount);

    // A chain filled before keeps no still table it no longer has.
    pgc.ATS_ASV_PBIT.clear();
    SizeAndClear(pgc.ATS_PGIT.ATS_PGI, programCount, &pgc);
    SizeAndClear(pgc.ATS_C_PBIT.ATS_C_PBI, cellCount, &pgc);

    uint32_t cell = 0;
    uint32_t items = 0;
    const CATrackNode* previous = nullptr;
    for (uint32_t l = 0; l < programCount; ++l) {
        const CAPGNode& program = programs[l];
        const CATrackNode& track = TrackOf(program, chain);
        ATS_PGI& entry = pgc.ATS_PGIT.ATS_PGI[l];
        ATS_PG_CNT& flags = entry.ATS_PG_CNT;
        // The first program always marks both discontinuities. A later program sets discontinuity1
        // when its first sector is not the one right after the previous track's packs, and
        // discontinuity2 when its start time is not the previous start plus that track's play
        // time. For example, a previous track at sector 100 with 50 packs and this one at 150 give
        // 0.
        if (previous == nullptr) {
            flags.discontinuity1.Set(1);
            flags.discontinuity2.Set(1);
        } else {
            const uint64_t after =
                uint64_t{previous->FirstLBN()} + static_cast<uint64_t>(previous->PackCount());
            flags.discontinuity1.Set(after != track.FirstLBN() ? 1 : 0);
            flags.discontinuity2.Set(
                track.StartTime() != previous->StartTime() + previous->PlayTime() ? 1 : 0);
        }
        // track.Owner() is dereferenced directly. FillATS_PGCIT has already run IsMultichannel on
        // every track of this chain, which raises an error when the owner is missing.
        flags.field0a.SetChecked(static_cast<uint32_t>(track.Owner()->AudioTypeIndex()),
                                 "Audio type index");
        flags.field0b.SetChecked(static_cast<uint32_t>(track.Owner()->ChGroup2BitShift()),
                                 "\"ChGroup2BitShift\" of AOB " + track.Owner()->Name());
        flags.field1a.Set(IsMultichannel(track) ? 1 : 0);
        flags.field1b.SetChecked(static_cast<uint32_t>(track.DownMixFlag()), "Down-mix flag");
        flags.field1c.SetChecked(static_cast<uint32_t>(track.DownMixSlot()),
                                 "Down-mix matrix index");
        flags.field2.Set(track.Flags());
        // Entry cells are 1-based. The first program's entry cell is 1, and a program following
        // one with 3 indexes gets 4.
        entry.entryCell.Set(cell + 1);

        const bool leadIn = HasLeadIn(track);
        // The length sums every index's PlayTime90k, the lead-in included. Each term passes
        // through uint32_t before it is added.
        uint64_t length = 0;
        for (const CIndexNode& point : track.Indexes())
            length += static_cast<uint32_t>(point.PlayTime90k());
        entry.length.SetChecked(length, "Play time of track " + track.Name());
        // thirdValue holds the lead-in's length. start is the track's start time in 300-tick units
        // plus that lead-in, so it points past the silent first index.
        const uint32_t leadInTime =
            leadIn ? static_cast<uint32_t>(track.Indexes().front().PlayTime90k()) : 0;
        entry.thirdValue.Set(leadInTime);
        entry.start.SetChecked(
            uint64_t{leadInTime} + static_cast<uint64_t>(track.StartTime() / 300),
            "Start time of track " + track.Name());

        uint32_t j = 0;
        for (const CIndexNode& point : track.Indexes()) {
            ATS_C_PBI& cellEntry = pgc.ATS_C_PBIT.ATS_C_PBI[cell];
            // With a lead-in, the silent first index is cell 0 and the later indexes count from 1;
            // without one, counting starts at 1. The cell type is 2 for cell 0, otherwise 1 when
            // the track has flags and 0 when it has none.
            const uint32_t number = leadIn ? j : j + 1;
            cellEntry.cellNumber.Set(number);
            cellEntry.ATS_C_TY.cellType.Set(number == 0 ? 2 : (track.Flags() != 0 ? 1 : 0));
            cellEntry.firstSector.Set(point.LBNumber());
            // The last sector is computed in 64 bits and floored at 0. An index of 0 packs at
            // sector 0 gives -1, which is stored as 0; the same index at sector 10 gives 9.
            const int64_t last = int64_t{point.LBNumber()} + point.PackCount() - 1;
            cellEntry.lastSector.Set(static_cast<uint32_t>(last < 0 ? 0 : last));
            ++cell;
            ++j;
        }
        items += static_cast<uint32_t>(program.DLists().size());
        previous = &track;
    }

    // The chain body is a 16-byte head, 20 bytes per program and 12 per cell. When any program has
    // display lists, a still table follows with 6 bytes per program pointer and 10 per entry.
    uint32_t size = 16 + 20 * programCount + 12 * cellCount;
    // With no display lists, the still table stays empty (it was cleared above), stillsStart is
    // left unset and the size excludes the still table.
    if (items == 0) return size;

    // The chain gets one still table, with one pointer per program and one entry per display list
    // item, taken across all programs in order.
    SizeAndClear(pgc.ATS_ASV_PBIT, 1, &pgc);
    ATS_ASV_PBIT& stills = pgc.ATS_ASV_PBIT.front();
    SizeAndClear(stills.ATS_PG_ASV_PBI_SRP, programCount, &stills);
    SizeAndClear(stills.ATS_ASV_PBI, items, &stills);
    uint32_t before = 0;
    for (uint32_t l = 0; l < programCount; ++l) {
        const CAPGNode& program = programs[l];
        ATS_PG_ASV_PBI_SRP& pointer = stills.ATS_PG_ASV_PBI_SRP[l];
        const uint32_t count = static_cast<uint32_t>(program.DLists().size());
        pointer.stillVideoNumber.SetChecked(static_cast<uint32_t>(program.ASVUNumber()),
                                            "\"ASVU\" number");
        pointer.ASV_DMOD.field.SetChecked(static_cast<uint32_t>(program.DisplayTiming()),
                                          "\"displayTiming\"");
        pointer.ASV_DMOD.displayMode.SetChecked(static_cast<uint32_t>(program.DisplayOrder()),
                                                "\"displayOrder\"");
        // Offsets inside the still table: 6 bytes per pointer, then 10 per entry of the earlier
        // programs. With 2 programs where the first has 3 items, program 1 spans 12 to 41 and
        // program 2 starts at 42. A program with no items gets a lastStillEnd of first - 1.
        const uint32_t first = 6 * programCount + 10 * before;
        pointer.firstStill.SetChecked(first,
                                      "Bytes of the still-video table of PGC " + chain.Name());
        pointer.lastStillEnd.SetChecked(first + 10 * count - 1,
                                        "Bytes of the still-video table of PGC " + chain.Name());
        for (uint32_t k = 0; k < count; ++k) {
            // The program number is passed 1-based (l + 1). The entries of program l start after
            // the before entries of the programs ahead of it.
            FillASV_PBI(stills.ATS_ASV_PBI[before + k], program.DLists()[k], program.HomeDList(),
                        static_cast<int32_t>(l + 1), program.DisplayTiming(),
                        program.DisplayOrder(), kFieldPeriod);
        }
        before += count;
    }
    // stillsStart is the body size before the still table, which is the table's byte offset within
    // the chain.
    info.stillsStart.Set(size);
    return size + 6 * programCount + 10 * items;
}

void CATSFiller::FillASV_PBI(ATS_ASV_PBI& entry, const CDListNode& item, int32_t home,
                             int32_t program, int32_t displayTiming, int32_t displayOrder,
                             int64_t fieldPeriod) {
    // Timing 0 stores the PTS in 300-tick units (a negative PTS stores 0) and the program number
    // as position. Timing 1 packs the max units into the high 16 bits and the min units into the
    // low 16, so max 2 and min 1 give 0x00020001. Any other timing leaves displayTime and position
    // untouched.
    if (displayTiming == 0) {
        entry.displayTime.SetChecked(static_cast<uint64_t>(item.PTS() < 0 ? 0 : item.PTS() / 300),
                                     "\"PTS\" of display list entry " + item.Name());
        entry.position.SetChecked(static_cast<uint32_t>(program), "Program number");
    } else if (displayTiming == 1) {
        const uint64_t unit = 2 * static_cast<uint64_t>(fieldPeriod);
        const uint64_t maxUnits = CeilUnits(item.MaxDuration(), static_cast<int64_t>(unit));
        const uint64_t minUnits = CeilUnits(item.MinDuration(), static_cast<int64_t>(unit));
        // CheckLimits refuses durations past 0xFFFF units of 2 × kFieldPeriod, so with that period
        // each half stays within its 16 bits.
        entry.displayTime.Set(static_cast<uint32_t>((maxUnits << 16) | minUnits));
        if (displayOrder == 0)
            entry.position.SetChecked(static_cast<uint32_t>(home), "\"HomeDLIST\" number");
    }
    // forceSelect, like the home list position above, is written only in display order 0.
    if (displayOrder == 0)
        entry.forceSelect.SetChecked(static_cast<uint32_t>(item.ForceSelect()), "\"forceSelect\"");
    entry.stillNumber.SetChecked(static_cast<uint32_t>(item.ASVNumber()), "Still number");
    entry.startEffectMode.SetChecked(static_cast<uint32_t>(item.StartEffectMode()),
                                     "\"startEffectMode\"");
    entry.startEffectTime.SetChecked(EffectUnits(item.StartEffectTime(), fieldPeriod),
                                     "\"startEffectTime\"");
    entry.endEffectMode.SetChecked(static_cast<uint32_t>(item.EndEffectMode()),
                                   "\"endEffectMode\"");
    entry.endEffectTime.SetChecked(EffectUnits(item.EndEffectTime(), fieldPeriod),
                                   "\"endEffectTime\"");
}

void CATSFiller::LayoutATSI() {
    // Layout returns the record's byte size, and LastSectorOfSize turns it into the information's
    // last sector c; the audio objects start at c + 1. The set's last sector adds the packs, c + 1
    // more sectors and 16. With c = 1 and 1000 packs the last sector is 1020, so the sector count
    // is 1021.
    const uint32_t size = atsi_.Layout(0, nullptr);
    const uint32_t c = LastSectorOfSize(size);
    ATSI_MAT& mat = atsi_.ATSI_MAT;
    mat.ATSI_EA.Set(c);
    mat.ATST_AOBS_SA.Set(c + 1);
    const uint64_t end = uint64_t{plan_.PackCount()} + c + (uint64_t{c} + 1) + 16;
    mat.ATS_EA.SetChecked(end,
                          "Last sector of audio title set " + std::to_string(plan_.ATSNumber()));
    mat.ATSI_MAT_EA.Set(2047);
    // The sector count has to fit the plan's int32_t, so a set of more than 0x7FFFFFFF sectors is
    // refused.
    if (end + 1 > 0x7FFFFFFF)
        ThrowValueTooLarge("Sectors of an audio title set", end + 1, 0x7FFFFFFF);
    plan_.SetSectorCount(static_cast<int32_t>(end + 1));
}

}  // namespace lumora
