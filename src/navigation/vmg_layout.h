// The video manager's second pass: lays "VIDEO_TS.IFO" out, turns table offsets into sectors and
// places the title sets behind the video manager on the disc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora {

class VMGI;
class VTS_ATR;

/// The most title sets, and the most titles, one disc can name.
inline constexpr std::size_t kMaxTitleSets = 99;
inline constexpr std::size_t kMaxTitles = 99;

/// Refuses a volume with more than 99 title sets or titles, naming which and the limit; run
/// before any table of the video manager is filled.
void CheckVolumeLimits(std::size_t titleSets, std::size_t titles);

/// Where the video manager lies: all sectors counted from the first sector of "VIDEO_TS.IFO".
struct VMGPlacement {
    std::uint32_t infoLastSector = 0;  ///< VMGI_EA: last sector of the information file
    std::uint32_t lastSector = 0;      ///< VMG_EA: information, menus, 16-sector gap, backup
    std::uint32_t menuVobsStart = 0;   ///< VMGM_VOBS_SA; 0 without menu material
};

/// Places a video manager whose information file lays out to infoBytes, with menuPacks packs of
/// menu VOBs in menuBlocks blocks; refuses a volume whose last sector is past 32 bits.
VMGPlacement PlaceVideoManager(std::uint32_t infoBytes, std::uint64_t menuPacks,
                               std::size_t menuBlocks);

/// The first sector of each title set: set v starts right after the video manager (whose last
/// sector is vmgLastSector) and the sectors of sets 1 .. v - 1.
std::vector<std::uint32_t> PlaceTitleSets(std::uint32_t vmgLastSector,
                                          const std::vector<std::uint64_t>& titleSetSectors);

/// Lays the record out and sets what needs the layout: VMGI_EA, VMG_EA, VMGI_MAT_EA, the menu
/// VOBS start, each table's start sector and end address, the byte offsets inside the menu,
/// parental and attribute tables, and the title search pointers' title set start sectors.
/// Without menu material the menu attributes (and each country's video manager field) are
/// cleared. titleSetSectors holds each title set's sector count in set order.
void LayOutVideoManager(VMGI& vmgi, std::uint64_t menuPacks, std::size_t menuBlocks,
                        const std::vector<std::uint64_t>& titleSetSectors);

/// Clears a title set's menu attributes in the video manager (video, audio count and attribute,
/// subpicture count and coding mode), for a title set without menu material.
void ClearTitleSetMenuAttributes(VTS_ATR& set);

}  // namespace lumora
