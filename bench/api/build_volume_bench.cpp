// A whole build: LM_BuildDVDOnLocalFS on a script of one NTSC title (MPEG-2 at 6 Mbit/s with a
// 48 kHz AC-3 track, made by ffmpeg once in setup), beside mplex -f 8 then dvdauthor -t and -T
// on the same elementary streams, in the same run. Each side runs in a child process of its
// own; "peak_rss_kb" is the largest resident size of its processes (ours counts the pages the
// benchmark held before the fork too). Our build also reports the mean seconds of its stages:
// "plan_s" (reading the script to planning, multiplexing left out), "mux_s" (planning stage 13),
// "nav_s" (stages 15 and 16) and "write_s" (stage 17 to the return); every stage's own mean is
// printed to stderr after the run.
// LUMORA_BENCH_MINUTES sets the title's length (default 2).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "build/main_ui.h"
#include "lumora/lumora.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/video/video_stream_classes.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

void RunOrAbort(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::abort();
    }
}

int Minutes() {
    const char* text = std::getenv("LUMORA_BENCH_MINUTES");
    const int minutes = text != nullptr ? std::atoi(text) : 2;
    return minutes > 0 ? minutes : 2;
}

// The streams, their session files and the script, in a folder removed at exit.
struct Title {
    Title() {
        char pattern[] = "/tmp/lumora-buildbench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        folder = pattern;
        m2v = folder + "/v.m2v";
        ac3 = folder + "/a.ac3";
        script = folder + "/disc.lmscript";
        const std::string seconds = std::to_string(Minutes() * 60);
        RunOrAbort(
            "ffmpeg -v error -nostdin -y -threads 1 -f lavfi -i "
            "testsrc=size=720x480:rate=30000/1001:duration=" +
            seconds +
            " -c:v mpeg2video -b:v 6M -minrate 6M -maxrate 8M -bufsize 1835k -g 15 -bf 2 "
            "-flags +cgop -sc_threshold 1000000000 -threads 1 -aspect 4:3 "
            "-f mpeg2video '" +
            m2v + "'");
        std::ofstream(m2v, std::ios::binary | std::ios::app) << std::string("\0\0\1\xB7", 4);
        RunOrAbort(
            "ffmpeg -v error -nostdin -y -threads 1 -f lavfi -i "
            "sine=frequency=440:sample_rate=48000:duration=" +
            seconds + " -ac 2 -c:a ac3 -b:a 192k -f ac3 '" + ac3 + "'");
        if (LM_Init() != 0 || LM_PreprocessM2V(m2v.c_str(), nullptr, nullptr) != 0) std::abort();
        ImportAudio();
        LM_Project* project = LM_NewProject();
        LM_ProjectSetVideoMode(project, 1);
        LM_Timeline* timeline = LM_NewTimeline();
        LM_TimelineAddVideo(timeline, (m2v + ".ses").c_str());
        LM_TimelineAddAudio(timeline, (ac3 + ".ses").c_str());
        LM_ProjectSetFirstPlayTimeline(project, timeline);
        const int32_t made = LM_CreateLM(project, script.c_str(), nullptr, nullptr);
        LM_DisposeTimeline(timeline);
        LM_DisposeProject(project);
        if (made != 0) {
            std::fprintf(stderr, "LM_CreateLM: %d\n", made);
            std::abort();
        }
    }
    ~Title() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The AC-3 track's session file, through the session import (no export imports AC-3).
    void ImportAudio() const {
        RegisterVideoStreamClasses();
        RegisterAudioStreamClasses();
        DVDSession session;
        std::vector<DVDStream> streams;
        if (session.Create(ac3 + ".ses") != 0 || session.Import(ac3, 4, streams) != 0 ||
            streams.empty())
            std::abort();
        streams.clear();
        session.Save();
        session.Close();
    }

    std::string folder;
    std::string m2v;
    std::string ac3;
    std::string script;
};

const Title& TheTitle() {
    static const Title title;
    return title;
}

// Runs the work in a child process; its wall time in seconds and peak resident size in KiB.
struct ChildRun {
    double seconds = 0;
    long peakKb = 0;
};

ChildRun InChild(const std::function<int()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) std::abort();
    if (child == 0) ::_exit(work());
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the child failed (status %d)\n", status);
        std::abort();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {took.count(), usage.ru_maxrss};
}

int Shell(const std::string& command) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    return 127;
}

void Report(benchmark::State& state, const std::vector<ChildRun>& runs) {
    long peak = 0;
    for (const ChildRun& run : runs) peak = std::max(peak, run.peakKb);
    state.counters["peak_rss_kb"] = static_cast<double>(peak);
    state.counters["minutes"] = Minutes();
}

// Seconds spent in each stage of a build, stamped by the build's progress callback in the child
// process: every stage announcement reaches the callback at once, and the stage object tells
// which stage was announced. The parent reads them through memory shared across the fork.
struct StageClock {
    using Clock = std::chrono::steady_clock;

    double seconds[kStageFailed + 1] = {};
    uint32_t current = kStageNoProject;
    Clock::time_point since{};

    void Stamp(uint32_t stage) {
        const Clock::time_point now = Clock::now();
        if (current != kStageNoProject) {
            seconds[current] += std::chrono::duration<double>(now - since).count();
        }
        current = stage;
        since = now;
    }

    static char OnProgress(float, void* user) {
        auto* clock = static_cast<StageClock*>(user);
        const uint32_t stage = CMainUI::Instance().GetAnnouncedStage();
        if (stage != clock->current) clock->Stamp(stage);
        return 0;
    }
};

// A StageClock in memory the forked child shares with the parent.
class SharedStageClock {
  public:
    SharedStageClock() {
        void* memory = ::mmap(nullptr, sizeof(StageClock), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) std::abort();
        clock_ = new (memory) StageClock();
    }
    ~SharedStageClock() { ::munmap(clock_, sizeof(StageClock)); }
    SharedStageClock(const SharedStageClock&) = delete;
    SharedStageClock& operator=(const SharedStageClock&) = delete;

    StageClock& operator*() const { return *clock_; }

  private:
    StageClock* clock_;
};

double SumOfStages(const double (&seconds)[kStageFailed + 1], uint32_t first, uint32_t last) {
    double sum = 0;
    for (uint32_t stage = first; stage <= last; ++stage) sum += seconds[stage];
    return sum;
}

void ReportStages(benchmark::State& state, const double (&total)[kStageFailed + 1]) {
    const double runs = static_cast<double>(state.iterations());
    double mean[kStageFailed + 1] = {};
    for (uint32_t stage = 0; stage <= kStageFailed; ++stage) mean[stage] = total[stage] / runs;
    state.counters["plan_s"] = SumOfStages(mean, kStageReadingScript, kStagePlanningAudioZone) -
                               mean[kStagePlanningMultiplexing];
    state.counters["mux_s"] = mean[kStagePlanningMultiplexing];
    state.counters["nav_s"] =
        SumOfStages(mean, kStageBuildingNavigation, kStageVerifyingNavigation);
    state.counters["write_s"] = SumOfStages(mean, kStageWriting, kStageCompleted);
    std::fprintf(stderr, "Our stages, mean seconds of %d runs:\n", static_cast<int>(runs));
    for (uint32_t stage = 0; stage <= kStageFailed; ++stage) {
        if (mean[stage] > 0) {
            std::fprintf(stderr, "  %2u %-40s %8.3f\n", stage, DefaultStageText(stage),
                         mean[stage]);
        }
    }
}

void BM_LumoraBuild(benchmark::State& state) {
    const Title& title = TheTitle();
    const std::string out = title.folder + "/ours";
    std::vector<ChildRun> runs;
    SharedStageClock clock;
    double stageTotals[kStageFailed + 1] = {};
    for (auto _ : state) {
        fs::remove_all(out);
        *clock = StageClock();
        runs.push_back(InChild([&] {
            if (LM_Init() != 0) return 1;
            StageClock& stages = *clock;
            const int32_t built = LM_BuildDVDOnLocalFS(title.script.c_str(), out.c_str(),
                                                       &StageClock::OnProgress, &stages);
            stages.Stamp(kStageNoProject);
            return built == 0 ? 0 : 1;
        }));
        state.SetIterationTime(runs.back().seconds);
        for (uint32_t stage = 0; stage <= kStageFailed; ++stage) {
            stageTotals[stage] += (*clock).seconds[stage];
        }
    }
    Report(state, runs);
    ReportStages(state, stageTotals);
}
BENCHMARK(BM_LumoraBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The peak resident size of a program the shell runs comes from /usr/bin/time: a forked child
// would count the benchmark's own pages, which it held before exec.
void BM_MplexThenDvdauthor(benchmark::State& state) {
    const Title& title = TheTitle();
    const std::string out = title.folder + "/theirs";
    const std::string peak = title.folder + "/peak.txt";
    const std::string measured = "VIDEO_FORMAT=NTSC /usr/bin/time -f %M -o '" + peak + "' ";
    const std::string quiet = " >/dev/null 2>&1";
    std::vector<ChildRun> runs;
    for (auto _ : state) {
        fs::remove_all(out);
        double seconds = 0;
        for (const std::string& command :
             {"mplex -v 0 -f 8 -o '" + title.folder + "/mplex.mpg' '" + title.m2v + "' '" +
                  title.ac3 + "'",
              "dvdauthor -o '" + out + "' -t '" + title.folder + "/mplex.mpg'",
              "dvdauthor -o '" + out + "' -T"}) {
            ChildRun run = InChild([&] { return Shell(measured + command + quiet); });
            std::ifstream(peak) >> run.peakKb;
            runs.push_back(run);
            seconds += run.seconds;
        }
        state.SetIterationTime(seconds);
    }
    Report(state, runs);
}
BENCHMARK(BM_MplexThenDvdauthor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lumora
