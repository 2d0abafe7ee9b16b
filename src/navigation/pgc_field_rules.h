// The rules the program chain filler applies to single fields: playback times, user
// operations, angle block modes, still times, subpicture numbers and cell sectors.
#pragma once

#include <cstdint>
#include <vector>

namespace lumora {

class C_PBI;
class CCellNode;
class CVNode;
class PGCEditor;
class PGCNode;
class PGCellRef;
class PGC_PGMAP;
class PGC_PB_TM;
class PGC_SPST_CTLT;
class PGC_UOP_CTL;

/// Domain kinds of a program chain: video manager, video title set, audio manager.
inline constexpr int32_t kPGCKindVMG = 1;
inline constexpr int32_t kPGCKindVTS = 2;
inline constexpr int32_t kPGCKindAMG = 3;

/// Stores 27 MHz ticks as BCD hours, minutes, seconds and frames with frame-rate bits 3 for
/// 30-frame (ntsc) and 1 for 25-frame time codes.
void SetPlaybackTime(PGC_PB_TM& field, int64_t ticks, bool ntsc);

/// Prohibits user operation b when item b of the script's "UOP" array is set; operation 4 is
/// never prohibited and an audio manager program chain prohibits nothing.
void SetUserOperations(PGC_UOP_CTL& field, const std::vector<bool>& uop, int32_t domainKind);

/// The block mode of cell c (counted from 0 within its angle block) when the title has angles
/// angles: 1 first, 3 last, 2 between. "AGL_Ns" outside 1 to 9 is refused.
uint32_t AngleBlockMode(uint32_t c, int64_t angles);

/// The still time field: "stillTime" when the playback mode is not sequential (0), else 0.
/// A still time past the 8-bit field is refused naming key.
uint32_t StillTimeField(int64_t playbackMode, int64_t stillTime, const char* key);

/// A subpicture stream number checked against its 5-bit field.
uint32_t SubpictureNumberField(int64_t number);

/// Stores a planned cell's first and last VOBU sectors, the last sector of the cell and, for
/// interleaved blocks (type 2 or 3), the last sector of the cell's first interleaved unit. A
/// cell without VOBUs is an internal error naming its VOB and cell.
void SetCellSectors(C_PBI& entry, const CVNode& vob, const CCellNode& cell, int32_t blockType);

/// Where a cell plays: its block's type, its position c among the consecutive cells of that
/// block, the title's angle count ("AGL_Ns", 1 outside titles), the time code kind and the
/// domain kind.
struct CellPlaySetting {
    int32_t blockType = 0;
    uint32_t c = 0;
    int64_t angles = 1;
    bool ntsc = false;
    int32_t domainKind = kPGCKindVTS;
};

/// Fills one cell playback entry from the cell reference and the planned cell: category,
/// playback time and sectors. A still time or cell command number past 8 bits is refused.
void FillCellPlayback(C_PBI& entry, const PGCellRef& ref, const CVNode& vob, const CCellNode& cell,
                      const CellPlaySetting& setting);

/// What one subpicture stream control entry i (from 1) is made of: the script entry's flag
/// and 4:3 number, the number c of distinct decode types among the chain's subpicture tracks,
/// whether the tracks of stream i include "LETTERBOX" or a type other than "WIDE" and
/// "LETTERBOX", and whether the domain's video is 16:9.
struct SubpictureControl {
    uint32_t i = 1;
    bool available = false;
    int64_t number4x3 = 0;
    uint32_t c = 0;
    bool letterbox = false;
    bool other = false;
    bool wideVideo = false;
};

/// Fills one subpicture stream control entry: an available stream of 16:9 video gets its wide
/// number (i - 1) c + 1, its letterbox number (i - 1) c + 2 and its pan-scan number (i - 1) c
/// where its tracks have those types; 4:3 video gets only the 4:3 number. Numbers past the
/// 5-bit fields are refused.
void SetSubpictureControl(PGC_SPST_CTLT& entry, const SubpictureControl& control);

/// Fills the program map of a planned program chain: program p enters at cell 1 + the cells
/// of programs 1 to p - 1. An entry cell past the 8-bit field is refused.
void FillProgramMap(PGC_PGMAP& map, const PGCNode& pgc);

/// Takes time play and time search away from a program chain that gets no time map: clears
/// its "timeInterval" and sets item 0 of its "UOP" array, through recorded editor writes.
void DropTimeSearch(PGCEditor& pgc);

}  // namespace lumora
