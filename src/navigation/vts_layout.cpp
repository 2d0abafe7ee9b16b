/*
 * Works out where a title set's information, menu VOBs, title VOBs and backup fall, then writes
 * those sectors, the table end addresses and the offsets into a VTSI record. LayOutTitleSet sizes
 * the record with its own Layout and passes that size to PlaceTitleSet. It then turns the
 * management table's byte start offsets into sectors and walks the part-of-title, title program
 * chain, menu and time map tables. Parental blocks are marked only when the caller asks.
 */
#include "navigation/vts_layout.h"

#include <vector>

#include "navigation/parental_blocks.h"
#include "navigation/record_elements.h"
#include "navigation/sector_arithmetic.h"
#include "records/record_errors.h"
#include "records/vtsi.h"

namespace lumora {

namespace {

// Sectors left between the last title VOB sector and the backup information file.
constexpr std::uint64_t kBackupGap = 16;
constexpr std::uint64_t kLastSector = 0xFFFFFFFFu;
// The management table's end address always names the last byte of its first sector.
constexpr std::uint32_t kManagementTableEnd = 2047;

// A zero start stays zero, so an absent table keeps no address. Any other byte offset becomes
// LastSectorOfSize of one byte past it, which is the sector holding that byte as that helper
// counts sectors.
void ToSector(BSPAtom& start) {
    if (start.Get() != 0) start.Set(LastSectorOfSize(start.Get() + 1));
}

template <class Table>
std::uint32_t EndAddress(const Table& table) {
    // End addresses are the last byte counted from the table's own start: a table of 40 bytes ends
    // at 39.
    return table.Size(0) - 1;
}

// These overloads let MarkBlocks read the category of menu and title search pointers the same way.
VMGM_PGC_CAT& Category(VTSM_PGCI_SRP& pointer) {
    return pointer.VTSM_PGC_CAT;
}
VTS_PGC_CAT& Category(VTS_PGCI_SRP& pointer) {
    return pointer.VTS_PGC_CAT;
}

template <class SearchPointers>
void MarkBlocks(SearchPointers& pointers) {
    std::vector<ParentalBlockFields> fields;
    for (auto& pointer : pointers)
        fields.push_back({Category(pointer).blockMode, Category(pointer).blockType});
    MarkParentalBlocks(fields);
}

void ClearMenuAttributes(VTS_ATRI& attributes) {
    attributes.VTSM_V_ATR.Clear();
    attributes.VTSM_AST_Ns.Clear();
    attributes.VTSM_AST_ATR.Clear();
    attributes.VTSM_SPST_Ns.Clear();
    attributes.VTSM_SPST_ATR.Clear();
}

}  // namespace

VTSPlacement PlaceTitleSet(std::uint32_t infoBytes, std::uint64_t menuPacks, std::size_t menuBlocks,
                           std::uint64_t titlePacks) {
    VTSPlacement placement;
    placement.infoLastSector = LastSectorOfSize(infoBytes);
    const std::uint64_t info = placement.infoLastSector;
    // Information takes sectors 0 to info, then come the menu packs, the title packs, the gap and
    // a backup of info + 1 sectors. For info 1, no menus and 100 title packs this gives 100 + 0 +
    // 2 + 1 + 16 = 119, the last of 120 sectors.
    const std::uint64_t last = titlePacks + menuPacks + 2 * info + 1 + kBackupGap;
    if (last > kLastSector) ThrowValueTooLarge("Last sector of a title set", last, kLastSector);
    placement.lastSector = static_cast<std::uint32_t>(last);
    placement.titleVobsStart = static_cast<std::uint32_t>(menuPacks + info + 1);
    if (menuBlocks != 0) placement.menuVobsStart = placement.infoLastSector + 1;
    return placement;
}

void LayOutTitleSet(VTSI& vtsi, std::uint64_t menuPacks, std::size_t menuBlocks,
                    std::uint64_t titlePacks, bool parental) {
    VTSI_MAT& mat = vtsi.VTSI_MAT;
    const VTSPlacement placement =
        PlaceTitleSet(vtsi.Layout(0, nullptr), menuPacks, menuBlocks, titlePacks);
    mat.VTSI_EA.Set(placement.infoLastSector);
    mat.VTS_EA.Set(placement.lastSector);
    mat.VTSI_MAT_EA.Set(kManagementTableEnd);
    mat.VTSM_VOBS_SA.Set(placement.menuVobsStart);
    mat.VTSTT_VOBS_SA.Set(placement.titleVobsStart);
    if (menuBlocks == 0) ClearMenuAttributes(mat.VTS_ATRI);
    for (BSPAtom* start :
         {&mat.VTS_PTT_SRPT_SA, &mat.VTS_PGCIT_SA, &mat.VTSM_PGCI_UT_SA, &mat.VTS_TMAPT_SA,
          &mat.VTSM_C_ADT_SA, &mat.VTSM_VOBU_ADMAP_SA, &mat.VTS_C_ADT_SA, &mat.VTS_VOBU_ADMAP_SA})
        ToSector(*start);

    vtsi.VTS_PTT_SRPT.PTT_SRPTI.PTT_SRPT_EA.Set(EndAddress(vtsi.VTS_PTT_SRPT));
    VTS_PGCIT& titles = vtsi.VTS_PGCIT;
    titles.VTS_PGCITI.VTS_PGCIT_EA.Set(EndAddress(titles));
    SetStarts(titles.VTS_PGCI_SRP, titles.PGCI, 8, &VTS_PGCI_SRP::VTS_PGCI_SA);
    if (parental) MarkBlocks(titles.VTS_PGCI_SRP);

    for (VTSM_PGCI_UT& menus : vtsi.VTSM_PGCI_UT) {
        menus.VTSM_PGCI_UTI.VTSM_PGCI_UT_EA.Set(EndAddress(menus));
        for (VTSM_LU& unit : menus.VTSM_LU) {
            const std::uint32_t end =
                SetStarts(unit.VTSM_PGCI_SRP, unit.PGCI, 8, &VTSM_PGCI_SRP::VTSM_PGCI_SA);
            // SetStarts returns one past the unit's last byte, so the end address is one less.
            unit.VTSM_LUI.VTSM_LU_EA.Set(end - 1);
            if (parental) MarkBlocks(unit.VTSM_PGCI_SRP);
        }
        SetStarts(menus.VTSM_LU_SRP, menus.VTSM_LU, 8, &VTSM_LU_SRP::VTSM_LU_SA);
    }
    for (VTS_TMAPT& maps : vtsi.VTS_TMAPT) {
        maps.VTS_TMAPTI.VTS_TMAPT_EA.Set(EndAddress(maps));
        SetStarts(maps.VTS_TMAP_SRP, maps.VTS_TMAP, 4, &VTS_TMAP_SRP::VTS_TMAP_SA);
    }
}

}  // namespace lumora
