/*
 * Builds the names, checks and information-file bytes of the audio folder. It estimates the play
 * pointers' base sector from a count of directory entries, shifts the table's sector addresses by
 * that base, lays out the play pointer file as repeated copies of the table, and forms the ATS and
 * AOB file names. It also refuses AOB numbers and video title set numbers outside their limits.
 */
#include "mux/audio_zone_files.h"

#include <cstdio>
#include <set>

#include "planning/volume_plan.h"
#include "records/byte_stream.h"
#include "records/sappt.h"
#include "runtime/errors.h"
#include "schema/element_support.h"
#include "schema/image_editors.h"
#include "tree/avtree.h"

namespace lumora {

namespace {

constexpr uint32_t kSAMGBaseReserve = 266;

void Offset(BSPAtom& address, uint32_t base) {
    address.Set(address.Get() + base);
}

}  // namespace

// For example, 10 entries of which 2 are folders give 10 + 2 + 266 = 278.
uint32_t EstimateSAMGBaseSector(uint32_t entries, uint32_t folders) {
    return entries + folders + kSAMGBaseReserve;
}

uint32_t EstimateSAMGBaseSector(Image::DirEntry& root) {
    uint32_t folders = 0;
    const uint32_t entries = root.CountDescendants(&folders);
    return EstimateSAMGBaseSector(entries, folders);
}

// Builds a throwaway root folder entry, lets the plan add its entries to it, and counts the
// result.
uint32_t EstimateSAMGBaseSector(const CVolumePlan& plan) {
    // A scratch tree: the volume's entries are made only to be counted.
    AVTreeNodeRef scratch(new AVTree("volume"));
    Image::DirEntry root(EditorHandle(scratch.AsTree(), scratch.AsTree(), {}));
    root.SetIsDirectory(true);
    plan.AddDirEntries(root);
    return EstimateSAMGBaseSector(root);
}

// Each of the three addresses of every entry grows by base; an empty table is left unchanged.
void OffsetSAPPAddresses(SAPPT& table, uint32_t base) {
    for (SAPP& entry : table.SAPP) {
        Offset(entry.firstSector, base);
        Offset(entry.secondSector, base);
        Offset(entry.lastSector, base);
    }
}

std::vector<Byte> PlayPointerFileBytes(SAPPT& table) {
    MemorySink sink;
    sink.Reserve(size_t{SAPPT::kBlock} * kSAPPTCopies);
    // The table is written once per copy, and each Write lays it out anew into the same sink.
    for (int copy = 0; copy < kSAPPTCopies; ++copy) table.Write(sink, true);
    return sink.Bytes();
}

std::string AudioTitleSetFileName(uint32_t titleSet, const std::string& suffix) {
    char name[16];
    // For example, title set 3 gives "ATS_03_"; a number of 100 or more prints in three digits.
    std::snprintf(name, sizeof name, "ATS_%02u_", titleSet);
    return name + suffix;
}

void RefuseAOBFilesBeyondTheLast(uint32_t titleSet) {
    ThrowError("Audio title set " + std::to_string(titleSet) + " needs more than " +
               std::to_string(kMostAOBFiles) + " AOB files.");
}

std::string AOBFileName(uint32_t titleSet, uint32_t file) {
    // File 0 raises as well, through the same message. AOBFileName(3, 2) gives "ATS_03_2.AOB".
    if (file == 0 || file > kMostAOBFiles) RefuseAOBFilesBeyondTheLast(titleSet);
    return AudioTitleSetFileName(titleSet, std::to_string(file) + ".AOB");
}

// Zero entries are skipped. For the rest, the order of checks is: taken by an audio title set,
// over 99, then repeated. For example, 2 audio title sets and numbers {0, 3, 3} raise on the
// second 3.
void CheckVideoSetATSNumbers(uint32_t audioTitleSets, const std::vector<uint32_t>& numbers) {
    std::set<uint32_t> seen;
    for (uint32_t n : numbers) {
        if (n == 0) continue;
        if (n <= audioTitleSets) {
            ThrowError("A video title set's audio title set number " + std::to_string(n) +
                       " is taken by an audio title set (there are " +
                       std::to_string(audioTitleSets) + ").");
        }
        if (n > 99) {
            ThrowError("A video title set's audio title set number " + std::to_string(n) +
                       " is over 99.");
        }
        if (!seen.insert(n).second) {
            ThrowError("Two video title sets share the audio title set number " +
                       std::to_string(n) + ".");
        }
    }
}

}  // namespace lumora
