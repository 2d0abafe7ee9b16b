#pragma once

#include <cstdio>
#include <string>

namespace lumora::udf::testing {

// Runs a fixed command line made by the test and answers its standard output and exit status.
inline std::string RunCommand(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char chunk[4096];
    size_t got = 0;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    status = pclose(pipe);
    return output;
}

}  // namespace lumora::udf::testing
