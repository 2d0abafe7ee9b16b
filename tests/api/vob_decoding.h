// Every VOB of a built volume decoded by ffmpeg, which stops at the first damaged packet.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_command.h"

namespace lumora::testing {

/// Decodes each VOB in the volume's VIDEO_TS folder with the streams the options map (none:
/// ffmpeg's own choice), expecting no error from any of them; answers how many VOBs there are.
inline int ExpectEveryVobDecodes(const std::filesystem::path& volume, const std::string& maps) {
    int vobs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(volume / "VIDEO_TS")) {
        if (entry.path().extension() != ".VOB") continue;
        ++vobs;
        int status = -1;
        const std::string errors =
            RunCommand("ffmpeg -nostdin -v error -threads 1 -err_detect explode -i '" +
                           entry.path().string() + "' " + maps + " -f null - 2>&1 </dev/null",
                       status);
        EXPECT_EQ(status, 0) << entry.path();
        EXPECT_EQ(errors, "") << entry.path();
    }
    return vobs;
}

}  // namespace lumora::testing
