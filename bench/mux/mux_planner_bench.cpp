// Multiplexing a two-minute NTSC title (MPEG-2 video and AC-3, made by ffmpeg once in setup):
// the mux planner alone, the planning driver's whole access-unit pass with the multiplexer's own
// services, and mplex -f 8 on the same elementary streams in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editors/lm_editor.h"
#include "files/paths/file_location.h"
#include "mux/mux_factory.h"
#include "mux/mux_planner.h"
#include "mux/mux_services.h"
#include "planning/au_passes.h"
#include "planning/es_plan.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "planning/vobu_planner.h"
#include "planning/vobulator.h"
#include "planning/volume_plan.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/session_handle.h"
#include "sessions/stream_handle.h"
#include "sessions/stream_types.h"
#include "sessions/video/video_stream_classes.h"
#include "tree/avtree.h"
#include "tree/node_ref.h"
#include "tree/text_parser.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kFrames = 3596;                // two minutes of NTSC pictures
// At 900,900 ticks per frame the clock runs at 27,000,000 ticks a second, so the title lasts
// 3,239,636,400 ticks.
constexpr int64_t kPlayTime = kFrames * 900900;  // 1001/30000 s each
// 192,000 bits a second over a 32 ms frame of 1536 samples is 6144 bits, or 768 bytes; 864,000
// ticks is that 32 ms on the same clock.
constexpr uint64_t kAC3FrameBytes = 768;         // 192 kbit/s at 48 kHz
constexpr int64_t kAC3FrameTicks = 864000;

// Any nonzero status aborts the whole process, so a missing ffmpeg or mplex stops every benchmark
// rather than timing a failed command.
void RunOrAbort(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::abort();
    }
}

// Creates the session file ses, imports path as the given type and returns only the first stream's
// unique ID. The stream handles are released before the session is saved and closed. A failed
// import, or one that yields no streams, aborts.
int32_t Import(const std::string& path, int32_t type, const std::string& ses) {
    DVDSession session;
    std::vector<DVDStream> streams;
    if (session.Create(ses) != 0 || session.Import(path, type, streams) != 0 || streams.empty()) {
        std::fprintf(stderr, "cannot import %s\n", path.c_str());
        std::abort();
    }
    if (type == 2) streams.front().Reparse(nullptr, nullptr);
    const int32_t id = streams.front().GetUniqueID();
    streams.clear();
    session.Save();
    session.Close();
    return id;
}

// The elementary streams and their session files, in a folder removed at exit.
struct Media {
    Media() {
        char pattern[] = "/tmp/lumora-muxbench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        folder = pattern;
        m2v = folder + "/v.m2v";
        ac3 = folder + "/a.ac3";
        RunOrAbort(
            "ffmpeg -v error -y -threads 1 -f lavfi -i "
            "testsrc=size=720x480:rate=30000/1001 -frames:v " +
            std::to_string(kFrames) +
            " -c:v mpeg2video -b:v 6M -minrate 6M "
            "-maxrate 8M -bufsize 1835k -g 15 -bf 2 -flags +cgop "
            "-sc_threshold 1000000000 -threads 1 -aspect 4:3 -f mpeg2video '" +
            m2v + "'");
        std::ofstream(m2v, std::ios::binary | std::ios::app) << std::string("\0\0\1\xB7", 4);
        RunOrAbort(
            "ffmpeg -v error -y -threads 1 -f lavfi -i "
            "sine=frequency=440:sample_rate=48000:duration=120 -ac 2 -c:a ac3 -b:a 192k "
            "-f ac3 '" +
            ac3 + "'");
        // Integer division drops any partial frame: a 2,880,000-byte file gives 3750 frames, which
        // is 120 s of 32 ms frames.
        ac3_frames = fs::file_size(ac3) / kAC3FrameBytes;
        RegisterVideoStreamClasses();
        RegisterAudioStreamClasses();
        // Video is imported as type 2, the type Import also reparses, and audio as type 4. Each
        // session file sits beside its stream as the stream's name plus .ses, the name Domain
        // later hands to the editor.
        video_id = Import(m2v, 2, m2v + ".ses");
        audio_id = Import(ac3, 4, ac3 + ".ses");
    }
    ~Media() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::string folder;
    std::string m2v;
    std::string ac3;
    uint64_t ac3_frames = 0;
    int32_t video_id = 0;
    int32_t audio_id = 0;
};

// Built on the first call and shared by all three benchmarks, so ffmpeg and the imports run once;
// the folder is removed when the static is destroyed at exit.
const Media& TwoMinuteTitle() {
    static const Media media;
    return media;
}

// One title domain of one VOB of one cell playing the video and the AC-3 track.
struct Domain {
    // The session-file keys sfV and sfA set here are the ones each track's segment names in SFRef.
    explicit Domain(const Media& media) {
        std::istringstream text("DVDTitle = { }");
        script = AVTreeNodeRef(ParseAVTree(text));
        LMEditor editor(script.AsTree(), AVUndo::AVUndoAccessor());
        editor.SetSessionFile(FileSpec(media.m2v + ".ses"), "sfV", false);
        editor.SetSessionFile(FileSpec(media.ac3 + ".ses"), "sfA", false);
        es->SetScriptEditor(editor);
        AddTrack(eMPEGVideoStream, "sfV", media.video_id, kPlayTime);
        // With 3750 AC-3 frames the audio lasts 3,240,000,000 ticks, which is 363,600 more than
        // the video.
        AddTrack(eAC3AudioStream, "sfA", media.audio_id,
                 static_cast<int64_t>(media.ac3_frames) * kAC3FrameTicks);
        // One contiguous block holds one VOB with ID 1 and one single-angle cell with ID 1, both
        // as long as the video.
        CBlockNode& block = set.AppendBlock(CBlockNode());
        block.SetBlockType(CBlockNode::kContiguous);
        CVNode& vob = block.AppendVNode();
        vob.SetID(1);
        vob.SetPlayTime(kPlayTime);
        vob.SetESPlan(es);
        CCellNode& cell = vob.AppendCell();
        cell.SetID(1);
        cell.SetAngleCount(1);
        cell.SetPlayTime(kPlayTime);
        // The volume plan is made last, from the script tree the editor has just given its session
        // files.
        plan = std::make_unique<CVolumePlan>(script.AsTree());
    }

    // Each track gets one segment that spans the whole duration.
    void AddTrack(int32_t format, const std::string& key, int32_t id, int64_t duration) {
        esTRACK& track = es->AddTrack();
        track.format = format;
        esSEGMENT segment;
        segment.SFRef = key;
        segment.StreamID = id;
        segment.duration = duration;
        track.segments.push_back(segment);
    }

    // The passes the planning driver runs before multiplexing.
    void PlanAccessUnits() {
        // The order is fixed: the first AU pass, then VOBU planning, then the second AU pass, all
        // working on set and attributes.
        FirstPassAUPlanning(set, attributes, ProgressRange());
        PlanVOBUs(set);
        SecondPassAUPlanning(set, attributes, ProgressRange());
    }

    AVTreeNodeRef script;
    ref_ptr<CESPlan> es{new CESPlan(false, false)};
    VOBSNode set;
    std::unique_ptr<CVolumePlan> plan;
    VideoAttributes attributes;
};

void BM_MuxPlanner(benchmark::State& state) {
    const Media& media = TwoMinuteTitle();
    RegisterMuxFactory();
    uint64_t packs = 0;
    for (auto _ : state) {
        // Building the domain and running its AU passes is untimed, so only PlanMultiplexing is
        // measured; the pack count and the teardown are untimed too. packs keeps the last
        // iteration's count.
        state.PauseTiming();
        auto domain = std::make_unique<Domain>(media);
        domain->PlanAccessUnits();
        state.ResumeTiming();
        MuxPlanner().PlanMultiplexing(domain->set, ProgressRange(), true);
        state.PauseTiming();
        packs = domain->set.PackCount();
        domain.reset();
        state.ResumeTiming();
    }
    state.counters["packs"] = static_cast<double>(packs);
}
BENCHMARK(BM_MuxPlanner)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlanningDriverAccessUnitPass(benchmark::State& state) {
    const Media& media = TwoMinuteTitle();
    RegisterMuxFactory();
    MuxPlanningServices services;
    // The planning services stay registered for the whole function. Only PlanDomainAUs is timed,
    // with the domain built and destroyed outside the clock.
    ScopedPlanningMuxServices registration(services);
    for (auto _ : state) {
        state.PauseTiming();
        auto domain = std::make_unique<Domain>(media);
        state.ResumeTiming();
        CVobulator(*domain->plan, nullptr).PlanDomainAUs(domain->set, domain->attributes, true);
        state.PauseTiming();
        domain.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlanningDriverAccessUnitPass)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Mplex(benchmark::State& state) {
    const Media& media = TwoMinuteTitle();
    // Each iteration overwrites the same mplex.mpg, which stays until the folder is removed at
    // exit.
    const std::string command = "mplex -v 0 -f 8 -o '" + media.folder + "/mplex.mpg' '" +
                                media.m2v + "' '" + media.ac3 + "' >/dev/null 2>&1";
    for (auto _ : state) RunOrAbort(command);
    // The output size is divided into 2048-byte packs: a 104,857,600-byte file counts 51,200.
    state.counters["packs"] =
        static_cast<double>(fs::file_size(media.folder + "/mplex.mpg") / 2048);
}
BENCHMARK(BM_Mplex)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace lumora
