// A title set's layout: lays "VTS_nn_0.IFO" out and turns table offsets into sectors.
#pragma once

#include <cstdint>

namespace lumora {

class VTSI;

/// Where a title set's parts lie, in sectors from the first sector of its information file.
struct VTSPlacement {
    std::uint32_t infoLastSector = 0;  ///< VTSI_EA
    std::uint32_t menuVobsStart = 0;   ///< VTSM_VOBS_SA; 0 without menu material
    std::uint32_t titleVobsStart = 0;  ///< VTSTT_VOBS_SA
    std::uint32_t lastSector = 0;  ///< VTS_EA: information, menus, titles, 16-sector gap, backup
};

/// Places a title set whose information file lays out to infoBytes, with menuPacks packs of
/// menu VOBs in menuBlocks blocks and titlePacks packs of title VOBs; refuses a title set whose
/// last sector is past 32 bits.
VTSPlacement PlaceTitleSet(std::uint32_t infoBytes, std::uint64_t menuPacks, std::size_t menuBlocks,
                           std::uint64_t titlePacks);

/// Lays the record out and sets what needs the layout: the sectors of VTSPlacement,
/// VTSI_MAT_EA 2047, each table's start sector, the end addresses and byte offsets inside the
/// part-of-title, program chain, menu and time map tables, and (when parental is set, that is
/// the video manager has a parental management table) the parental blocks of the title and
/// menu program chains. Without menu material the menu attributes are cleared.
void LayOutTitleSet(VTSI& vtsi, std::uint64_t menuPacks, std::size_t menuBlocks,
                    std::uint64_t titlePacks, bool parental);

}  // namespace lumora
