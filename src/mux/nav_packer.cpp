/*
 * Writes one VOBU's navigation pack from the plan. Pack climbs from the pack's VOBU entry to its
 * cell, VOB and block, then fills the fields through CNavPack. Configure sets the category and
 * video standard that every later pack uses. Search tables are built once per cell and cached; the
 * cache is dropped when a pack from another block arrives. Reference addresses and sync entries
 * are written only when a VOBUNavWalk is given, and highlight times only when a HighlightSource is
 * given.
 */
#include "mux/nav_packer.h"

#include <algorithm>
#include <array>
#include <string>

#include "build/build_log.h"
#include "build/debug_log.h"
#include "mux/nav_pack.h"
#include "mux/pack_dumps.h"
#include "mux/vobu_nav_walk.h"
#include "planning/block_node.h"
#include "planning/cell_node.h"
#include "planning/vob_node.h"
#include "planning/vobu_node.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "runtime/time_values.h"

namespace lumora {

namespace {

constexpr int64_t kTicksPer90kHz = 300;
constexpr int32_t kNavPackLogLevel = 3;

// Interleaved and angle blocks mark the VOBU as an interleaved unit, which excludes the preunit
// flag. The video PTMs are the VOB's start and its last VOBU's stop, divided by 300 to go from 27
// MHz to 90 kHz; e.g. 27,000,000 gives 90000.
SeamlessInfo SeamlessInfoOf(const CVobuNode& vobu, const CVNode& vob, const CBlockNode& block) {
    SeamlessInfo info;
    const int32_t type = block.BlockType();
    info.interleavedUnit = type == CBlockNode::kInterleaved || type == CBlockNode::kAngles;
    info.preunit = !info.interleavedUnit && vobu.PreunitMarker() == 1;
    info.unitStart = vobu.UnitStart() != 0;
    info.unitEnd = vobu.UnitEnd() != 0;
    info.ilvuEndAddress = vobu.UnitEndAddress();
    info.nextILVUStartAddress = vobu.NextUnitStart();
    info.nextILVUSize = vobu.NextUnitSize();
    // A VOB without cells, or whose last cell has no VOBUs, has no end PTM and raises an error.
    if (vob.Cells().empty() || vob.Cells().back().VOBUs().empty()) {
        ThrowError("Unexpected error while computing seamles playback info.");
    }
    const CVobuNode& last = vob.Cells().back().VOBUs().back();
    info.videoStartPTM = static_cast<uint32_t>(vob.StartTime() / kTicksPer90kHz);
    info.videoEndPTM = static_cast<uint32_t>(last.StopTime() / kTicksPer90kHz);
    return info;
}

void SetAngles(CNavPack& nav, const CVobuNode& vobu, const CCellNode& cell,
               const CBlockNode& block) {
    std::array<uint32_t, kAngleEntries> addresses{};
    std::array<uint16_t, kAngleEntries> sizes{};
    // Both counts are capped at the nine table entries. Angles beyond the block's VOBs copy entry
    // 0; e.g. 2 VOBs in a cell of 4 angles fill entries 2 and 3 with entry 0. Entries past both
    // counts stay 0.
    const uint32_t vobs = std::min<uint32_t>(block.VOBCount(), kAngleEntries);
    const uint32_t angles = std::min<uint32_t>(cell.AngleCount(), kAngleEntries);
    for (uint32_t i = 0; i < vobs; ++i) {
        addresses[i] = vobu.AngleUnitStart(i);
        sizes[i] = vobu.AngleUnitSize(i);
    }
    for (uint32_t i = vobs; i < angles; ++i) {
        addresses[i] = addresses[0];
        sizes[i] = sizes[0];
    }
    nav.SetAngleInfo(addresses, sizes);
}

}  // namespace

void CNavPacker::Configure(uint8_t category, int32_t videoStandard) {
    category_ = category;
    videoStandard_ = videoStandard;
}

const CNavPacker::CellSearch& CNavPacker::SearchOf(const CCellNode& cell, const CBlockNode& block) {
    // The cache holds only the current block's cells; a pack from a different block empties it
    // first.
    if (&block != block_) {
        cells_.clear();
        block_ = &block;
    }
    const auto found = cells_.find(&cell);
    if (found != cells_.end()) return found->second;
    // operator[] inserts an empty record, which is then filled VOBU by VOBU; index maps each VOBU
    // to its row in facts and tables.
    CellSearch& search = cells_[&cell];
    for (const CVobuNode& vobu : cell.VOBUs()) {
        search.index.emplace(&vobu, search.facts.size());
        VOBUSearchFacts facts;
        facts.start = vobu.StartTime();
        facts.playTime = vobu.PlayTime();
        facts.videoPlayTime = vobu.VidPlayTime();
        facts.lbn = vobu.LBNumber();
        search.facts.push_back(facts);
        SRIIndexTable table;
        for (uint8_t slot = 0; slot < kSearchSlots; ++slot) {
            // A slot without a target holds the 16-bit pattern of -1.
            table[slot] = static_cast<int16_t>(vobu.SRIIndex(slot));
        }
        search.tables.push_back(table);
    }
    return search;
}

void CNavPacker::Pack(const ProgramStreamPackIterator& iterator, uint8_t scramblingControl,
                      uint8_t* buffer, HighlightSource* highlight, const VOBUNavWalk* walk) {
    Pack(iterator.CurrentPack(), scramblingControl, buffer, highlight, walk);
}

void CNavPacker::Pack(const lumora::Pack& pack, uint8_t /*scramblingControl*/, uint8_t* buffer,
                      HighlightSource* highlight, const VOBUNavWalk* walk) {
    // The entry must be a VOBU with owners all the way up to a block; any missing link fails a
    // requirement before the buffer is bound.
    const auto* vobu = dynamic_cast<const CVobuNode*>(pack.Entry());
    LUMORA_REQUIRE(vobu != nullptr);
    const CCellNode* cell = vobu->Owner();
    LUMORA_REQUIRE(cell != nullptr);
    const CVNode* vob = cell->Owner();
    LUMORA_REQUIRE(vob != nullptr);
    const CBlockNode* block = vob->Owner();
    LUMORA_REQUIRE(block != nullptr);
    // Read before the buffer is touched: a pack outside its list's SCR table is refused whole.
    const int64_t scr = pack.SCR();

    CNavPack nav;
    nav.Bind(buffer);
    // lbn_ keeps the last packed VOBU's logical block number after the call.
    lbn_ = vobu->LBNumber();
    // The level is checked before the message string is built.
    if (BuildLog::LogLevel() >= kNavPackLogLevel) {
        BuildLog log(kNavPackLogLevel);
        if (log.IsEnabled()) log.WriteEntry(false, "Writing NavPack: " + std::to_string(lbn_));
    }
    nav.SetSCR(scr, vob->AudioBound(), 0);
    nav.SetLBN(lbn_);
    nav.SetVOBUCategory(category_);
    nav.SetUOPMask(vobu->UOPMask());
    nav.SetPTMs(vobu->StartTime(), vobu->StopTime(),
                vobu->SeqEnd() != 0 ? vobu->StartTime() + vobu->VidPlayTime() : 0);
    nav.SetCellElapsedTime(
        TicksToBCDTimeCode(vobu->StartTime() - cell->StartTime(), videoStandard_));
    if (highlight != nullptr) {
        // The highlight record is copied into place first, because SetHighlightTimes rebases the
        // relative times it contains; a read failure is thrown.
        ThrowIfDVDErr(highlight->ReadHLI(nav.HighlightInfo(), vobu->PlayTime()));
        const AUIterator& unit = pack.Cursor().Iterator();
        nav.SetHighlightTimes(static_cast<uint8_t>(unit.HLIKind()), unit.HLIPTS());
    }
    LUMORA_REQUIRE(vobu->PackCount() > 0);
    // VOBU_EA is the last pack's offset from the nav pack; e.g. a VOBU of 120 packs gets 119.
    nav.SetVOBUEndAddress(static_cast<uint32_t>(vobu->PackCount() - 1));
    nav.SetIdentifiers(static_cast<uint16_t>(vob->ID()), static_cast<uint8_t>(cell->ID()));
    nav.SetSeamlessInfo(SeamlessInfoOf(*vobu, *vob, *block));
    SetAngles(nav, *vobu, *cell, *block);

    const CellSearch& search = SearchOf(*cell, *block);
    const auto at = search.index.find(vobu);
    // SearchOf indexed every VOBU of this cell, so a miss means the VOBU is not among its owner
    // cell's VOBUs.
    LUMORA_REQUIRE(at != search.index.end());
    nav.SetSearchInfo(VOBUSearchWords(search.facts, search.tables, at->second));

    if (walk != nullptr) {
        // Without a walk, the reference and sync entries stay as Bind left them.
        for (int i = 0; i < 3; ++i) nav.SetReferenceEndAddress(i, walk->ReferenceEndAddress(i));
        for (int i = 0; i < 8; ++i) nav.SetAudioSync(i, walk->AudioSync(i));
        for (int i = 0; i < 32; ++i) nav.SetSubpictureSync(i, walk->SubpictureSync(i));
    }
    if (DebugLog::IsCategoryOn(kDebugNavPack)) {
        DebugLog log(kDebugNavPack);
        if (log.IsEnabled()) DumpNavPack(log.Stream(), buffer);
    }
}

}  // namespace lumora
