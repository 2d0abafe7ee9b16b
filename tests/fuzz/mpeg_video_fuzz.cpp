// Feeds arbitrary bytes to the MPEG video import of a session, as an elementary stream or, when
// they start with "RIFF", as an AVI file, and to the still import: the header scan must answer a
// code, and a stream it accepts must keep every unit and entry point inside the data, also
// after seeks to the start, the end and far past it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/video/video_stream_classes.h"
#include "stream_walk.h"

namespace {

void Import(const std::string& media, int32_t importType) {
    lumora::DVDSession session;
    if (session.Create(media + ".ses") != 0) __builtin_trap();
    std::vector<lumora::DVDStream> list;
    if (session.Import(media, importType, list) != 0 || list.empty()) return;
    lumora::DVDStream& stream = list.front();
    if (stream.Reparse(nullptr, nullptr) != 0) return;
    lumora::fuzz::Walk(*stream.Get(), true);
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
