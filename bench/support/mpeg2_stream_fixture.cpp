#include "mpeg2_stream_fixture.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lumora::bench {

namespace {

// The MPEG video sequence end code.
constexpr char kSequenceEnd[] = {0x00, 0x00, 0x01, static_cast<char>(0xB7)};

}  // namespace

Mpeg2StreamFixture::Mpeg2StreamFixture(Ending ending) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lumora-mpeg2-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    media_ = folder_ + "/two_minutes.m2v";
    // One thread, so that every machine measures the same bytes.
    const std::string command =
        "ffmpeg -v error -nostdin -y -f lavfi "
        "-i testsrc2=size=720x480:rate=30000/1001:duration=120 -c:v mpeg2video -b:v 6M "
        "-maxrate 8M -bufsize 1835k -bf 2 -g 15 -aspect 4:3 -threads 1 -f mpeg2video '" +
        media_ + "'";
    if (std::system(command.c_str()) != 0) return;
    if (ending == Ending::kSequenceEnd) {
        std::ofstream out(media_, std::ios::binary | std::ios::app);
        out.write(kSequenceEnd, sizeof kSequenceEnd);
        if (!out.flush()) return;
    }
    ready_ = true;
}

Mpeg2StreamFixture::~Mpeg2StreamFixture() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

int64_t Mpeg2StreamFixture::Bytes() const {
    return static_cast<int64_t>(std::filesystem::file_size(media_));
}

void RunFfprobeShowFrames(benchmark::State& state, const Mpeg2StreamFixture& fixture) {
    if (!fixture.Ready()) {
        state.SkipWithError("ffmpeg could not make the stream");
        return;
    }
    const std::string command =
        "ffprobe -v error -show_frames '" + fixture.Media() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffprobe failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture.Bytes());
}

}  // namespace lumora::bench
