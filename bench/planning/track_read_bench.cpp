// Reading a 1 GB two-segment AC-3 track through the track reader in 2048-byte calls, against a
// plain pread loop over the same file in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "editors/lm_editor.h"
#include "files/paths/file_location.h"
#include "planning/es_plan.h"
#include "planning/track_es_accessor.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "tree/avtree.h"
#include "tree/text_parser.h"

namespace lumora {
namespace {

// kTrackBytes is 2^30 = 1,073,741,824 bytes. The media file is written to at least this plus one
// copy of the piece, so both segments, which together cover slightly less, lie within it.
constexpr uint64_t kTrackBytes = uint64_t{1} << 30;
// Each read call asks for this many bytes. The last call of a pass is shorter: 1,073,741,312 bytes
// leaves 1536 after 524,287 full reads.
constexpr uint32_t kReadSize = 2048;
// This is one AC-3 frame's length in the plan's time units. Segment start times, durations and
// offsets are frame counts multiplied by it.
constexpr int64_t kFrameTicks = 864000;

// A 1 GB AC-3 file (ten seconds from ffmpeg repeated: frames stand alone), its session file, a
// script naming it and a plan of one track of two segments, made once and removed at exit.
class Fixture {
  public:
    // Builds the media, the session and the plan in that order, and aborts the process on any
    // failed step.
    Fixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumora-track-bench-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so pattern must be a writable buffer; afterwards
        // it names the created folder.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder_ = pattern;
        const std::string piece = folder_ + "/piece.ac3";
        // A nonzero exit status from ffmpeg, including ffmpeg not being found, aborts the process.
        if (std::system(("ffmpeg -v error -y -threads 1 -f lavfi -i "
                         "'sine=frequency=440:duration=10.016' -ac 6 -ar 48000 -c:a ac3 "
                         "-b:a 448k '" +
                         piece + "'")
                            .c_str()) != 0) {
            std::abort();
        }
        std::string bytes;
        {
            std::ifstream in(piece, std::ios::binary);
            // The piece is read whole into memory once, so the loop below writes copies from a
            // buffer instead of reopening the file.
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // The frame size is fixed rather than read from the file: 448,000 / 8 bytes per second ×
        // 1536 samples / 48,000 Hz = 1792.
        frameBytes_ = 1792;  // 448 kbit/s at 48 kHz
        media_ = folder_ + "/title.ac3";
        {
            std::ofstream out(media_, std::ios::binary);
            uint64_t written = 0;
            // Only whole copies are written, and writing continues until the size reaches
            // kTrackBytes plus one piece, so the file is never shorter than that.
            while (written < kTrackBytes + bytes.size()) {
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                written += bytes.size();
            }
        }
        RegisterAudioStreamClasses();
        const std::string ses = folder_ + "/title.ses";
        int32_t id = 0;
        {
            // The session exists only inside this block. It is saved and closed, keeping only the
            // stream's ID, before the editor below is pointed at the session file.
            DVDSession session;
            if (session.Create(ses) != 0) std::abort();
            std::vector<DVDStream> list;
            // Importing with kind 4 must yield exactly one stream; any other count aborts.
            if (session.Import(media_, 4, list) != 0 || list.size() != 1) std::abort();
            id = list.front().GetUniqueID();
            // The stream handles are dropped before the session is saved and closed.
            list.clear();
            if (session.Save() != 0 || session.Close() != 0) std::abort();
        }
        std::istringstream text("DVDTitle = { }");
        // root_ is a member, so the script tree lives as long as plan_, which is given an editor
        // over it.
        root_ = AVTreeNodeRef(ParseAVTree(text));
        LMEditor editor(root_.AsTree(), AVUndo::AVUndoAccessor());
        // "title" is the name each segment refers to through SFRef.
        editor.SetSessionFile(FileSpec(ses), "title", false);
        plan_.SetScriptEditor(editor);

        // Two halves of whole frames, the second read after a seek past a gap of ten frames.
        const uint64_t frames = kTrackBytes / frameBytes_;
        // Worked example: 2^30 / 1792 gives 599,186 whole frames, so half is 299,593 frames per
        // segment.
        const int64_t half = static_cast<int64_t>(frames / 2);
        esTRACK& track = plan_.AddTrack();
        track.format = eAC3AudioStream;
        // The first segment starts at frame 0. The second starts at frame 299,603, ten frames
        // after the first ends, and its VOBOffset is the first segment's length.
        for (int64_t first : {int64_t{0}, half + 10}) {
            esSEGMENT segment;
            segment.SFRef = "title";
            segment.StreamID = id;
            segment.startTime = first * kFrameTicks;
            segment.duration = half * kFrameTicks;
            segment.VOBOffset = first == 0 ? 0 : half * kFrameTicks;
            // 299,593 × 1792 = 536,870,656 bytes per segment, so TotalBytes() is 1,073,741,312.
            segment.totalBytes = static_cast<uint64_t>(half) * frameBytes_;
            track.segments.push_back(segment);
            totalBytes_ += segment.totalBytes;
        }
    }
    ~Fixture() {
        // The error_code overload of remove_all reports failure without throwing from the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    CESPlan& Plan() { return plan_; }
    const std::string& Media() const { return media_; }
    uint64_t TotalBytes() const { return totalBytes_; }

  private:
    std::string folder_;
    std::string media_;
    uint32_t frameBytes_ = 0;
    uint64_t totalBytes_ = 0;
    AVTreeNodeRef root_;
    CESPlan plan_{false, false};
};

Fixture& Media() {
    // The fixture is built on first use by whichever benchmark runs first and destroyed at exit,
    // so the gigabyte file is written once per run.
    static Fixture fixture;
    return fixture;
}

// This baseline reads the file's first TotalBytes() bytes in order, the same amount the reader
// delivers, without any segment handling.
void BM_PreadLoop(benchmark::State& state) {
    Fixture& media = Media();
    const int fd = ::open(media.Media().c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    std::vector<uint8_t> buffer(kReadSize);
    for (auto _ : state) {
        for (uint64_t done = 0; done < media.TotalBytes(); done += kReadSize) {
            const size_t count = std::min<uint64_t>(kReadSize, media.TotalBytes() - done);
            // A short or failed read aborts, so every timed byte was actually read.
            if (::pread(fd, buffer.data(), count, static_cast<off_t>(done)) !=
                static_cast<ssize_t>(count)) {
                std::abort();
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    ::close(fd);
    // Throughput is the 3 fixed iterations × 1,073,741,312 bytes divided by the measured time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * media.TotalBytes()));
}
BENCHMARK(BM_PreadLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reader's first bytes are the file's: the timed loop reads real data.
void CheckFirstBytes(Fixture& media) {
    std::vector<uint8_t> read(kReadSize), expected(kReadSize);
    // Runs once, before timing, and compares the reader's first 2048 bytes with pread's bytes at
    // offset 0.
    CTrackESAccessor reader(media.Plan(), 0);
    const int fd = ::open(media.Media().c_str(), O_RDONLY);
    if (fd < 0 || reader.ReadBytes(read.data(), kReadSize) != 0 ||
        ::pread(fd, expected.data(), kReadSize, 0) != kReadSize || read != expected) {
        std::abort();
    }
    ::close(fd);
}

void BM_TrackReadBytes(benchmark::State& state) {
    Fixture& media = Media();
    CheckFirstBytes(media);
    std::vector<uint8_t> buffer(kReadSize);
    for (auto _ : state) {
        // A new reader is built inside the timed loop, so each pass starts at the track's
        // beginning and its construction is timed.
        CTrackESAccessor reader(media.Plan(), 0);
        for (uint64_t done = 0; done < media.TotalBytes(); done += kReadSize) {
            // This uses the same chunking as the pread loop, so both benchmarks issue 524,288
            // calls per pass.
            const uint32_t count =
                static_cast<uint32_t>(std::min<uint64_t>(kReadSize, media.TotalBytes() - done));
            if (reader.ReadBytes(buffer.data(), count) != 0) std::abort();
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * media.TotalBytes()));
}
BENCHMARK(BM_TrackReadBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lumora
