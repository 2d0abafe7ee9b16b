// A whole build: LM_BuildDVDOnLocalFS on a script of one NTSC title (MPEG-2 at 6 Mbit/s with a
// 48 kHz AC-3 track, made by ffmpeg once in setup), beside mplex -f 8 then dvdauthor -t and -T
// on the same elementary streams, in the same run. Each side runs in a child process of its
// own; "peak_rss_kb" is the largest resident size of its processes (ours counts the pages the
// benchmark held before the fork too).
// LUMORA_BENCH_MINUTES sets the title's length (default 2).
#include <benchmark/benchmark.h>
#include <stdlib.h>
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
#include <string>
#include <vector>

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

void BM_LumoraBuild(benchmark::State& state) {
    const Title& title = TheTitle();
    const std::string out = title.folder + "/ours";
    std::vector<ChildRun> runs;
    for (auto _ : state) {
        fs::remove_all(out);
        runs.push_back(InChild([&] {
            if (LM_Init() != 0) return 1;
            return LM_BuildDVDOnLocalFS(title.script.c_str(), out.c_str(), nullptr, nullptr) == 0
                       ? 0
                       : 1;
        }));
        state.SetIterationTime(runs.back().seconds);
    }
    Report(state, runs);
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
