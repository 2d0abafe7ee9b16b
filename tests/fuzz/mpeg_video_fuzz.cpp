// Feeds arbitrary bytes to the MPEG video import of a session, as an elementary stream or, when
// they start with "RIFF", as an AVI file, and to the still import: the header scan must answer a
// code, and a stream it accepts must keep every unit and entry point inside the data, also
// after seeks to the start, the end and far past it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sessions/session_handle.h"
#include "sessions/stream_data.h"
#include "sessions/stream_handle.h"
#include "sessions/video/video_stream_classes.h"

namespace {

constexpr int kMostSteps = 4096;

void CheckUnit(lumora::DVDBaseStream& stream, const lumora::AUInfo* unit, int64_t size) {
    if (unit == nullptr) return;
    if (unit->offset > static_cast<uint64_t>(size) || unit->size > size - unit->offset)
        __builtin_trap();
    uint8_t head[16];
    const uint32_t count = std::min<uint32_t>(unit->size, sizeof head);
    stream.ReadAt(head, count, static_cast<int64_t>(unit->offset));
}

void Walk(lumora::DVDBaseStream& stream) {
    const double duration = stream.GetDuration();
    const int64_t size = stream.GetSize(false);
    if (size < 0 || !(duration >= 0)) __builtin_trap();
    for (const double seconds : {0.0, duration / 2, duration, duration + 1, 1e6, -1.0}) {
        if (stream.SeekToTime(seconds) == 0) {
            CheckUnit(stream, stream.GetCurrentAU(), size);
            for (int step = 0; step < 4 && stream.NextAU() == 0; ++step)
                CheckUnit(stream, stream.GetCurrentAU(), size);
        }
        if (stream.SeekToEntryPoint(seconds) == 0)
            CheckUnit(stream, stream.GetEntryPointInfo(), size);
        stream.Size(0, seconds, false);
    }
    if (stream.SeekToTime(0) == 0) {
        for (int step = 0; step < kMostSteps && stream.NextAU() == 0; ++step)
            CheckUnit(stream, stream.GetCurrentAU(), size);
    }
    if (stream.SeekToEntryPoint(0) == 0) {
        for (int step = 0; step < kMostSteps && stream.NextEntryPoint() == 0; ++step)
            CheckUnit(stream, stream.GetEntryPointInfo(), size);
    }
}

void Import(const std::string& media, int32_t importType) {
    lumora::DVDSession session;
    if (session.Create(media + ".ses") != 0) __builtin_trap();
    std::vector<lumora::DVDStream> list;
    if (session.Import(media, importType, list) != 0 || list.empty()) return;
    lumora::DVDStream& stream = list.front();
    if (stream.Reparse(nullptr, nullptr) != 0) return;
    Walk(*stream.Get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora::fuzz::Silence();
    static const bool registered = [] {
        lumora::RegisterVideoStreamClasses();
        return true;
    }();
    (void)registered;
    const lumora::fuzz::ScratchFolder& scratch = lumora::fuzz::Scratch();
    const bool avi = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
    Import(scratch.Write(avi ? "clip.avi" : "clip.m2v", data, size), 2);
    scratch.Empty();
    Import(scratch.Write("still.m2v", data, size), 9);
    scratch.Empty();
    return 0;
}
