// lumora: runs the DVD authoring engine from the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/stop_request.h"

int main(int argc, char** argv) {
    lumora::host::InstallStopHandler();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return lumora::host::RunHost(arguments, stdout, stderr);
}
