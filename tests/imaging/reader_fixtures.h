// Volumes made in the test for the independent readers, and what those readers report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "imaging/image_entry.h"

namespace lumora::imaging::testing {

/// Makes a VIDEO_TS folder of two title sets with ffmpeg and dvdauthor under the folder;
/// false when a tool is missing or fails.
bool AuthorTwoTitleSets(const std::filesystem::path& volume);

/// Writes a file of the given bytes, creating its folder.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
/// Bytes 0..250 repeated from a start value (a prime period, so that shifted copies differ).
std::vector<uint8_t> Pattern(size_t size, size_t start);
/// The whole file.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path);

/// One file as a reader lists it.
struct ListedFile {
    uint64_t size = 0;
    uint32_t extent = 0;
    bool operator==(const ListedFile&) const = default;
};
using Listing = std::map<std::string, ListedFile>;

/// Every file of the tree by its path in the hierarchy ("/VIDEO_TS/VIDEO_TS.IFO").
Listing ExpectedListing(const ImageEntry& root, bool joliet);
/// Every file `isoinfo -l` (with -J for Joliet) lists, paths without version suffixes.
Listing IsoinfoListing(const std::filesystem::path& image, bool joliet);
/// Every file `xorriso ... report_lba` lists; sets complaint to any SORRY or FAILURE line.
Listing XorrisoListing(const std::filesystem::path& image, std::string& complaint);
/// The key=value lines of udfinfo, the "start=…, type=…" lines under the key "areas".
std::map<std::string, std::string> UdfinfoFields(const std::filesystem::path& image);
/// The 7-Zip program ("7zz" or "7z"), empty when neither runs.
std::string SevenZip();

}  // namespace lumora::imaging::testing
