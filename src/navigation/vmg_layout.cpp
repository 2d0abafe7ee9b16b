/*
 * Lays out the video manager's information file and places it and the title sets on the disc.
 * PlaceVideoManager derives the file's end sectors from the laid-out byte size. LayOutVideoManager
 * then turns each table's byte offset into a sector and writes each table's end address. It also
 * writes the offsets inside the menu tables and the start sector of each title's title set, which
 * comes from PlaceTitleSets. All of these values depend on vmgi.Layout, so they are set only after
 * it runs.
 */
#include "navigation/vmg_layout.h"

#include <string>

#include "navigation/parental_blocks.h"
#include "navigation/sector_arithmetic.h"
#include "records/record_errors.h"
#include "records/vmgi.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

// The backup file of an information file follows the menus after 16 free sectors.
constexpr std::uint64_t kBackupGap = 16;
// The largest value a 32-bit sector field can hold; a placement beyond it is refused rather than
// truncated.
constexpr std::uint64_t kLastSector = 0xFFFFFFFFu;

// An offset of 0 stays 0, which marks a table that is absent. Any other offset becomes the last
// sector of a span ending at that byte, which is the sector that holds it.
std::uint32_t StartSector(const BSPAtom& byteOffset) {
    return byteOffset.Get() == 0 ? 0 : LastSectorOfSize(byteOffset.Get() + 1);
}

// Converts a start field in place, so it must be applied only once to each freshly laid-out byte
// offset.
void ToSector(BSPAtom& start) {
    start.Set(StartSector(start));
}

// A table's end address is its last byte relative to its own start, so a 40-byte table gives 39.
template <class Table>
std::uint32_t EndAddress(const Table& table) {
    return table.Size(0) - 1;
}

void ClearMenuAttributes(VMGI_MAT& mat) {
    mat.VMGM_V_ATR.Clear();
    mat.VMGM_AST_Ns.Clear();
    mat.VMGM_AST_ATR.Clear();
    mat.VMGM_SPST_Ns.Clear();
    mat.VMGM_SPST_ATR.Clear();
}

// Sets byte offsets inside the menu table. Units follow an 8-byte header and one 8-byte pointer
// per unit. Each unit's chains follow its own 8-byte header and one 8-byte pointer per chain.
// Example: with 2 units, unit 0 starts at 24. If unit 0 holds one 200-byte chain, that chain is at
// 16 within the unit, VMGM_LU_EA is 215, and unit 1 starts at 240.
void LayOutMenuUnits(VMGM_PGCI_UT& table, bool parental) {
    table.VMGM_PGCI_UTI.VMGM_PGCI_UT_EA.Set(EndAddress(table));
    std::uint32_t unitStart = 8 + 8 * static_cast<std::uint32_t>(table.VMGM_LU.size());
    for (std::size_t u = 0; u < table.VMGM_LU.size(); ++u) {
        VMGM_LU& unit = table.VMGM_LU[u];
        std::uint32_t chainStart = 8 + 8 * static_cast<std::uint32_t>(unit.PGCI.size());
        for (std::size_t j = 0; j < unit.PGCI.size(); ++j) {
            unit.VMGM_PGCI_SRP[j].VMGM_PGCI_SA.Set(chainStart);
            chainStart += unit.PGCI[j].Size(0);
        }
        unit.VMGM_LUI.VMGM_LU_EA.Set(chainStart - 1);
        table.VMGM_LU_SRP[u].VMGM_LU_SA.Set(unitStart);
        // chainStart now equals the unit's full byte size, so the next unit starts right after it.
        unitStart += chainStart;
        // Only when a parental management table exists are the chains' block mode and type fields
        // handed to MarkParentalBlocks, in pointer order.
        if (parental) {
            std::vector<ParentalBlockFields> fields;
            for (VMGM_PGCI_SRP& pointer : unit.VMGM_PGCI_SRP)
                fields.push_back({pointer.VMGM_PGC_CAT.blockMode, pointer.VMGM_PGC_CAT.blockType});
            MarkParentalBlocks(fields);
        }
    }
}

}  // namespace

// Passing 0 for titles checks only the title set count, as PlaceTitleSets does.
void CheckVolumeLimits(std::size_t titleSets, std::size_t titles) {
    if (titleSets > kMaxTitleSets)
        ThrowValueTooLarge("Title sets on one disc", titleSets, kMaxTitleSets);
    if (titles > kMaxTitles) ThrowValueTooLarge("Titles on one disc", titles, kMaxTitles);
}

// With the information file ending in sector S, the layout is: information, menu packs, a
// 16-sector gap, then a backup of S + 1 sectors. Example: S = 2 and 100 menu packs give 100 + 5 +
// 16 = 121 as the last sector, with menu VOBs starting at 3.
VMGPlacement PlaceVideoManager(std::uint32_t infoBytes, std::uint64_t menuPacks,
                               std::size_t menuBlocks) {
    VMGPlacement placement;
    placement.infoLastSector = LastSectorOfSize(infoBytes);
    const std::uint64_t last =
        menuPacks + 2 * std::uint64_t{placement.infoLastSector} + 1 + kBackupGap;
    if (last > kLastSector)
        ThrowValueTooLarge("Last sector of the video manager", last, kLastSector);
    placement.lastSector = static_cast<std::uint32_t>(last);
    // menuVobsStart stays 0 when there are no menu blocks, which is how an absent menu VOBS is
    // marked.
    if (menuBlocks != 0) placement.menuVobsStart = placement.infoLastSector + 1;
    return placement;
}

// Example: a video manager ending at 121 with sets of 500 and 300 sectors gives starts 122 and
// 622. Only each start is checked against 32 bits, not the end of the last set.
std::vector<std::uint32_t> PlaceTitleSets(std::uint32_t vmgLastSector,
                                          const std::vector<std::uint64_t>& titleSetSectors) {
    CheckVolumeLimits(titleSetSectors.size(), 0);
    std::vector<std::uint32_t> starts;
    std::uint64_t next = std::uint64_t{vmgLastSector} + 1;
    for (std::uint64_t sectors : titleSetSectors) {
        if (next > kLastSector)
            ThrowValueTooLarge("First sector of a title set", next, kLastSector);
        starts.push_back(static_cast<std::uint32_t>(next));
        next += sectors;
    }
    return starts;
}

void LayOutVideoManager(VMGI& vmgi, std::uint64_t menuPacks, std::size_t menuBlocks,
                        const std::vector<std::uint64_t>& titleSetSectors) {
    VMGI_MAT& mat = vmgi.VMGI_MAT;
    // Layout must run before anything reads a table's byte offset, and it returns the information
    // file's byte size.
    const VMGPlacement placement =
        PlaceVideoManager(vmgi.Layout(0, nullptr), menuPacks, menuBlocks);
    mat.VMG_EA.Set(placement.lastSector);
    mat.VMGI_EA.Set(placement.infoLastSector);
    mat.VMGI_MAT_EA.Set(EndAddress(mat));
    mat.VMGM_VOBS_SA.Set(placement.menuVobsStart);
    // Without menu material, the menu attributes and each parental level's video manager flag are
    // zeroed, so nothing refers to menus that are not there.
    if (menuBlocks == 0) {
        ClearMenuAttributes(mat);
        for (PTL_MAIT& parental : vmgi.PTL_MAIT)
            for (PTL_MAI& country : parental.PTL_MAI)
                for (PTL_LVLI& level : country.PTL_LVLI) level.PTL_ID_FLD_VMG.Set(0);
    }
    // Each start field still holds the byte offset that Layout gave it; this converts each one to
    // a sector exactly once.
    for (BSPAtom* start :
         {&mat.TT_SRPT_SA, &mat.VMGM_PGCI_UT_SA, &mat.PTL_MAIT_SA, &mat.VTS_ATRT_SA,
          &mat.TXTDT_MG_SA, &mat.VMGM_C_ADT_SA, &mat.VMGM_VOBU_ADMAP_SA})
        ToSector(*start);

    vmgi.TT_SRPT.TT_SRPTI.TT_SRPT_EA.Set(EndAddress(vmgi.TT_SRPT));
    const std::vector<std::uint32_t> setStarts =
        PlaceTitleSets(placement.lastSector, titleSetSectors);
    // VTSN is 1-based, so 0 or a number above the count of placed sets has no start sector and is
    // refused.
    for (TT_SRP& title : vmgi.TT_SRPT.TT_SRP) {
        const std::uint32_t set = title.VTSN.Get();
        if (set == 0 || set > setStarts.size())
            ThrowSelfConsistencyFailure("TT_SRPT", "title of title set " + std::to_string(set) +
                                                       " on a volume of " +
                                                       std::to_string(setStarts.size()));
        title.VTS_SA.Set(setStarts[set - 1]);
    }

    // Any parental management table, not just the current unit's, causes parental blocks to be
    // marked in every menu unit.
    for (VMGM_PGCI_UT& menus : vmgi.VMGM_PGCI_UT) LayOutMenuUnits(menus, !vmgi.PTL_MAIT.empty());
    for (PTL_MAIT& parental : vmgi.PTL_MAIT)
        parental.PTL_MAITI.PTL_MAIT_EA.Set(EndAddress(parental));
    vmgi.VTS_ATRT.VTS_ATRTI.VTS_ATRT_EA.Set(EndAddress(vmgi.VTS_ATRT));
    for (VTS_ATR& set : vmgi.VTS_ATRT.VTS_ATR) set.VTS_ATR_EA.Set(EndAddress(set));
    for (TXTDT_MG& text : vmgi.TXTDT_MG) text.TXTDT_MGI.TXTDT_MG_EA.Set(EndAddress(text));
}

void ClearTitleSetMenuAttributes(VTS_ATR& set) {
    VTS_ATRI& attributes = set.VTS_ATRI;
    attributes.VTSM_V_ATR.Clear();
    attributes.VTSM_AST_Ns.Clear();
    attributes.VTSM_AST_ATR.Clear();
    attributes.VTSM_SPST_Ns.Clear();
    attributes.VTSM_SPST_ATR.Clear();
}

}  // namespace lumora
