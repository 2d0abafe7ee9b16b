// The MPEG-2 video stream the import benchmarks read, made once by ffmpeg.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace lumora::bench {

/// A 2-minute 720x480 MPEG-2 elementary stream at 6 Mbit/s (about 90 MB), made by ffmpeg in a
/// private folder under the system's temporary folder and removed with it.
class Mpeg2StreamFixture {
  public:
    /// How the stream ends: as ffmpeg writes it, or with a sequence end code appended.
    enum class Ending { kAsEncoded, kSequenceEnd };

    explicit Mpeg2StreamFixture(Ending ending);
    Mpeg2StreamFixture(const Mpeg2StreamFixture&) = delete;
    Mpeg2StreamFixture& operator=(const Mpeg2StreamFixture&) = delete;
    ~Mpeg2StreamFixture();

    /// Whether ffmpeg made the stream.
    bool Ready() const { return ready_; }
    /// The folder that holds the stream; files a benchmark writes there go with it.
    const std::string& Folder() const { return folder_; }
    /// The stream's path.
    const std::string& Media() const { return media_; }
    /// The stream's size in bytes.
    int64_t Bytes() const;

  private:
    std::string folder_;
    std::string media_;
    bool ready_ = false;
};

/// The peer of the import benchmarks: ffprobe reading every frame of the fixture's stream, once
/// per iteration; the benchmark is skipped when the stream is missing or ffprobe fails.
void RunFfprobeShowFrames(benchmark::State& state, const Mpeg2StreamFixture& fixture);

}  // namespace lumora::bench
