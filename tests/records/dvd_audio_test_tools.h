// Reading back the files of the DVD-Audio checks against outside tools; the temporary folder and
// the command runner come from the shared test support.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/bit_engine.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora::testing {

/// The bytes of a file, or none when it cannot be read.
inline std::vector<Byte> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace lumora::testing
