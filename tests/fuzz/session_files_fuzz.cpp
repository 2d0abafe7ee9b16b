// Feeds arbitrary bytes to a session's reading of its files. An input whose first byte is even
// is a session file after that byte; an odd one is the stream file of a session's one stream,
// whose type the second byte picks. Opening must answer a code, and every stream the session
// lists must open or refuse, then answer its questions and close, without reading outside the
// input or keeping memory.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/menu/menu_stream_classes.h"
#include "sessions/session_handle.h"
#include "sessions/stream_data.h"
#include "sessions/stream_handle.h"
#include "sessions/video/video_stream_classes.h"

namespace {

constexpr int32_t kStreamTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

std::string SessionWithOneStream(int32_t streamType) {
    return "SessionFile = { CurrentVersion = 4; LastUniqueID = 1; StreamInfoArray = [ { "
           "Name = \"s_1\"; StartTime = 0.0; StreamType = " +
           std::to_string(streamType) +
           "; SuggestedIndex = 1; UniqueID = 1; StreamFile = { Path = \"./s_1.str/s_1.str\"; "
           "version = 2; }; } ]; Version = 0.4; }";
}

void Use(lumora::DVDBaseStream& stream) {
    stream.GetDuration();
    stream.GetSize(false);
    stream.GetBitRate();
    if (stream.SeekToTime(0) == 0) stream.GetCurrentAU();
    if (stream.SeekToEntryPoint(0) == 0) stream.GetEntryPointInfo();
    uint8_t head[16];
    stream.ReadAt(head, sizeof head, 0);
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
        Use(*stream.Get());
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
    if (data[0] % 2 == 0) {
        OpenEveryStream(scratch.Write("s.ses", data + 1, size - 1));
    } else {
        const std::string session = SessionWithOneStream(kStreamTypes[data[1] % 10]);
        scratch.Write("s.ses", reinterpret_cast<const uint8_t*>(session.data()), session.size());
        std::filesystem::create_directory(scratch.PathOf("s_1.str"));
        scratch.Write("s_1.str/s_1.str", data + 2, size - 2);
        OpenEveryStream(scratch.PathOf("s.ses"));
    }
    scratch.Empty();
    return 0;
}
