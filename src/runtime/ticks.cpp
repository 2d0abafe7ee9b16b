/*
 * Reads the steady clock as whole milliseconds since its own epoch.
 */
#include "runtime/ticks.h"

#include <chrono>

namespace lumora {

int64_t GetTickCountMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace lumora
