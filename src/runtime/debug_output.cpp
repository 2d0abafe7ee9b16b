/*
 * Sends diagnostic lines to an optional hook and, when LUMORA_DEBUG holds something other than
 * "0", to standard error. The hook lives in a function-local static guarded by its own mutex, so
 * any thread may swap it. DebugOutputCapture installs an appending hook for its lifetime and puts
 * the previous one back when destroyed.
 */
#include "runtime/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace lumora {
namespace {

// Lines can come from any thread (recorder status threads, data movers).
std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

DebugOutputHook& Hook() {
    static DebugOutputHook hook;
    return hook;
}

}  // namespace

DebugOutputHook SetDebugOutputHook(DebugOutputHook hook) {
    std::lock_guard lock(HookMutex());
    DebugOutputHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

bool DebugOutputToStderr() {
    const char* value = std::getenv("LUMORA_DEBUG");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool DebugOutputWanted() {
    {
        std::lock_guard lock(HookMutex());
        if (Hook()) return true;
    }
    return DebugOutputToStderr();
}

int DebugOutputLevel() {
    if (!DebugOutputWanted()) return 0;
    const char* value = std::getenv("LUMORA_DEBUG");
    if (value == nullptr) return 1;
    char* end = nullptr;
    const long level = std::strtol(value, &end, 10);
    // A value with no leading number, or one below 1, gives 1; larger values are capped, so "12"
    // gives 9.
    if (end == value || level < 1) return 1;
    return level > 9 ? 9 : static_cast<int>(level);
}

void DebugOutput(std::string_view text) {
    {
        std::lock_guard lock(HookMutex());
        // The hook is called with the mutex held, so it must not install hooks or send debug
        // output itself.
        if (Hook()) Hook()(text);
    }
    if (DebugOutputToStderr()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

void DebugPrintf(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) return;
    // strlen rather than length: vsnprintf answers the untruncated length, but the buffer holds at
    // most 511 bytes.
    DebugOutput(std::string_view(buffer, std::strlen(buffer)));
}

struct DebugOutputCapture::State {
    mutable std::mutex mutex;
    std::string text;
};

DebugOutputCapture::DebugOutputCapture() : state_(std::make_unique<State>()) {
    State* state = state_.get();
    previous_ = SetDebugOutputHook([state](std::string_view line) {
        std::lock_guard lock(state->mutex);
        state->text.append(line);
    });
}

DebugOutputCapture::~DebugOutputCapture() {
    SetDebugOutputHook(std::move(previous_));
}

std::string DebugOutputCapture::Text() const {
    std::lock_guard lock(state_->mutex);
    return state_->text;
}

}  // namespace lumora
