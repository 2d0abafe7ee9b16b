#pragma once

#include <cstdint>
#include <vector>

namespace lumora {

/// Where one piece of a stream's data lies in a file.
struct FileExtent {
    int64_t offset;
    int64_t size;
};

/// Finds, in an AVI file read through descriptor, the data chunks of the first video stream
/// ("##dc" and "##db") in the order they are stored, inside "LIST movi" and "LIST rec " of the
/// first RIFF "AVI " and of every following RIFF "AVIX". Answers 0, or -1 when the file is not
/// such an AVI file, has no video stream, or a size runs past its container.
int FindVideoChunks(int descriptor, int64_t file_size, std::vector<FileExtent>* chunks);

}  // namespace lumora
