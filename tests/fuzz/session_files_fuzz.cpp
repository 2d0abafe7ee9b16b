// Feeds arbitrary bytes to a session's reading of its files. The first byte picks the file:
//   0  a session file (the bytes after the first);
//   1  the stream file of a session's one stream, whose type the second byte picks;
//   2  the stream file of a session's one video stream (as long as the next two bytes say,
//      big-endian) and its header data file "s_1.dat" (the bytes after it), beside a media file
//      "a.m2v" of kMediaBytes zeros dated kMediaTime, so that a stream file giving that size
//      and date is opened from its stored headers without a new scan.
// Opening must answer a code, and every stream the session lists must open or refuse, then
// answer its questions and close, without reading outside the input or keeping memory.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/menu/menu_stream_classes.h"
#include "sessions/video/video_stream_classes.h"
#include "stream_walk.h"

namespace {

constexpr int32_t kStreamTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int32_t kVideoType = 9;

void WriteMedia(const lumora::fuzz::ScratchFolder& scratch) {
    const std::vector<uint8_t> zeros(lumora::fuzz::kMediaBytes);
    const std::string path = scratch.Write("a.m2v", zeros.data(), zeros.size());
    const struct timespec times[2] = {{lumora::fuzz::kMediaTime, 0}, {lumora::fuzz::kMediaTime, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) __builtin_trap();
}

std::string SessionWithOneStream(int32_t streamType) {
    return "SessionFile = { CurrentVersion = 4; LastUniqueID = 1; StreamInfoArray = [ { "
           "Name = \"s_1\"; StartTime = 0.0; StreamType = " +
           std::to_string(streamType) +
           "; SuggestedIndex = 1; UniqueID = 1; StreamFile = { Path = \"./s_1.str/s_1.str\"; "
           "version = 2; }; } ]; Version = 0.4; }";
}

void OpenEveryStream(const std::string& path) {
    lumora::DVDSession session;
    if (session.Open(path) != 0) return;
    std::vector<int32_t> identifiers;
    for (auto at = session.StreamInfoBegin(); at != session.StreamInfoEnd(); ++at) {
        try {
            identifiers.push_back(at.GetUniqueID());
        } catch (const std::exception&) {
            // An entry without an identifier cannot be opened by one.
        }
    }
    for (const int32_t identifier : identifiers) {
        lumora::DVDStream stream;
        if (session.OpenStream(identifier, stream) != 0 || stream.Get() == nullptr) continue;
        lumora::fuzz::Walk(*stream.Get(), false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora::fuzz::Silence();
    static const bool registered = [] {
        lumora::RegisterVideoStreamClasses();
        lumora::RegisterAudioStreamClasses();
        lumora::RegisterMenuStreamClasses();
        return true;
    }();
    (void)registered;
    if (size < 2) return 0;
    const lumora::fuzz::ScratchFolder& scratch = lumora::fuzz::Scratch();
    const auto writeSession = [&](int32_t streamType) {
        const std::string session = SessionWithOneStream(streamType);
        scratch.Write("s.ses", reinterpret_cast<const uint8_t*>(session.data()), session.size());
        std::filesystem::create_directory(scratch.PathOf("s_1.str"));
    };
    switch (data[0] % 3) {
        case 0:
            OpenEveryStream(scratch.Write("s.ses", data + 1, size - 1));
            break;
        case 1:
            writeSession(kStreamTypes[data[1] % 10]);
            scratch.Write("s_1.str/s_1.str", data + 2, size - 2);
            OpenEveryStream(scratch.PathOf("s.ses"));
            break;
        default: {
            if (size < 3) break;
            const size_t text = std::min<size_t>(size - 3, size_t{data[1]} << 8 | data[2]);
            writeSession(kVideoType);
            WriteMedia(scratch);
            scratch.Write("s_1.str/s_1.str", data + 3, text);
            scratch.Write("s_1.str/s_1.dat", data + 3 + text, size - 3 - text);
            OpenEveryStream(scratch.PathOf("s.ses"));
            break;
        }
    }
    scratch.Empty();
    return 0;
}
