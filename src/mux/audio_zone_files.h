// The names, checks and information-file bytes of the audio folder: play pointer table copies
// with absolute sector addresses and audio title set file names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/bsp_atom.h"

namespace lumora {

class CVolumePlan;
class SAPPT;

namespace Image {
class DirEntry;
}

/// Copies of the play pointer table in "AUDIO_PP.IFO".
inline constexpr int kSAPPTCopies = 8;
/// The most AOB files of one audio title set: the file number is one digit.
inline constexpr uint32_t kMostAOBFiles = 9;

/// The estimated first sector of the audio manager's play pointers: the entries below the
/// volume root, the folders among them again, and 266.
uint32_t EstimateSAMGBaseSector(uint32_t entries, uint32_t folders);
/// The same over the entries at any depth below the folder entry.
uint32_t EstimateSAMGBaseSector(Image::DirEntry& root);
/// The same over the directory tree the volume's files will make: its "AUDIO_TS" and
/// "VIDEO_TS" folders with every file the plan writes.
uint32_t EstimateSAMGBaseSector(const CVolumePlan& plan);

/// Adds the base to the three sector addresses of every entry of the table.
void OffsetSAPPAddresses(SAPPT& table, uint32_t base);

/// The bytes of "AUDIO_PP.IFO": eight copies of the table, each laid out anew.
std::vector<Byte> PlayPointerFileBytes(SAPPT& table);

/// "ATS_nn_" + suffix, nn the title set number in two digits.
std::string AudioTitleSetFileName(uint32_t titleSet, const std::string& suffix);

/// Raises "Audio title set n needs more than 9 AOB files.".
[[noreturn]] void RefuseAOBFilesBeyondTheLast(uint32_t titleSet);

/// "ATS_nn_k.AOB"; a file number outside 1..9 raises, naming the title set.
std::string AOBFileName(uint32_t titleSet, uint32_t file);

/// Refuses, before anything is written, a video title set's audio title set number at or below
/// the count of audio title sets, or one shared with another video title set (0 means none).
void CheckVideoSetATSNumbers(uint32_t audioTitleSets, const std::vector<uint32_t>& numbers);

}  // namespace lumora
