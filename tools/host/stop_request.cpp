#include "host/stop_request.h"

#include <csignal>

namespace lumora::host {
namespace {

volatile std::sig_atomic_t stop_requested = 0;

extern "C" void OnInterrupt(int) {
    stop_requested = 1;
}

}  // namespace

void InstallStopHandler() {
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // A stop is answered at the next progress report; system calls in between carry on.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    // A parent may start the program with SIGINT blocked; Ctrl-C must still reach the handler,
    // and one that is already pending arrives now.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
}

bool StopRequested() {
    return stop_requested != 0;
}

void RequestStop() {
    stop_requested = 1;
}

void ClearStop() {
    stop_requested = 0;
}

}  // namespace lumora::host
