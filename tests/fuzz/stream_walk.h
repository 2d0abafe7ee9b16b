// Drives a session stream through its navigation: seeks to the start, the middle, the end and
// far past it, and walks of its access units and entry points, each unit read at its offset.
#pragma once

#include <algorithm>
#include <cstdint>

#include "sessions/core/base_stream.h"
#include "sessions/core/stream_data.h"

namespace lumora::fuzz {

/// Steps of a walk: enough for any stream a harness makes, few enough to stay quick.
inline constexpr int kMostSteps = 4096;

/// Reads the start of the current unit; with strict set, a unit outside the stream's bytes is a
/// fault.
inline void CheckUnit(DVDBaseStream& stream, const AUInfo* unit, int64_t size, bool strict) {
    if (unit == nullptr) return;
    if (strict && (unit->offset > static_cast<uint64_t>(size) || unit->size > size - unit->offset))
        __builtin_trap();
    uint8_t head[16];
    const uint32_t count = std::min<uint32_t>(unit->size, sizeof head);
    stream.ReadAt(head, count, 0);
    stream.ReadAt(head, count, static_cast<int64_t>(unit->offset));
}

/// Walks the stream; strict when its navigation comes from a scan of its own bytes.
inline void Walk(DVDBaseStream& stream, bool strict) {
    const double duration = stream.GetDuration();
    const int64_t size = stream.GetSize(false);
    if (strict && (size < 0 || !(duration >= 0))) __builtin_trap();
    for (const double seconds : {0.0, duration / 2, duration, duration + 1, 1e6, -1.0}) {
        if (stream.SeekToTime(seconds) == 0) {
            CheckUnit(stream, stream.GetCurrentAU(), size, strict);
            for (int step = 0; step < 4 && stream.NextAU() == 0; ++step)
                CheckUnit(stream, stream.GetCurrentAU(), size, strict);
        }
        if (stream.SeekToEntryPoint(seconds) == 0)
            CheckUnit(stream, stream.GetEntryPointInfo(), size, strict);
        stream.Size(0, seconds, false);
    }
    if (stream.SeekToTime(0) == 0) {
        for (int step = 0; step < kMostSteps && stream.NextAU() == 0; ++step)
            CheckUnit(stream, stream.GetCurrentAU(), size, strict);
    }
    if (stream.SeekToEntryPoint(0) == 0) {
        for (int step = 0; step < kMostSteps && stream.NextEntryPoint() == 0; ++step)
            CheckUnit(stream, stream.GetEntryPointInfo(), size, strict);
    }
}

}  // namespace lumora::fuzz
