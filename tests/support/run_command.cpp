/*
 * Runs a shell command through popen, reads its whole standard output into a string, and turns the
 * pclose result into an exit code.
 */
#include "support/run_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace lumora::testing {

std::string RunCommand(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    const int result = ::pclose(pipe);
    // Death by a signal or a failed pclose gives -1, so CommandSucceeds counts only a normal exit
    // with 0.
    status = result != -1 && WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

bool CommandSucceeds(const std::string& command) {
    int status = 0;
    RunCommand(command, status);
    return status == 0;
}

}  // namespace lumora::testing
