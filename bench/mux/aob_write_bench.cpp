// Writing a planned DVD-Audio object: an hour of 24-bit/96 kHz stereo LPCM (2,073,600,000 bytes
// of source) written by WriteAOBFiles beside cp of the same source file, in the same run. The
// source (from a fast deterministic generator) and the plan are made once in setup, in a
// temporary folder removed at exit; each iteration removes what the previous one wrote.
// "allocs_per_pack" counts the operator new calls of the writes over the packs written;
// "aob_over_cp" is the write's mean time over cp's, for the same argument. Argument 1 adds an
// fsync of every written file to both sides, so that the figures are the disk's rather than
// the page cache's. BM_PackAOBInMemory runs the same pack writers over the plan without the
// AOB files, so that the writers' own cost per pack shows apart from the kernel's writes.
// LUMORA_BENCH_AOB_MINUTES sets the play time (default 60).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "dvd_audio_modes.h"
#include "mux/aob_file_writer.h"
#include "mux/ats_muxer.h"
#include "mux/ats_pack_iterator.h"
#include "mux/chunk_plan.h"
#include "mux/dvd_audio_au_lists.h"
#include "mux/mux_factory.h"
#include "planning/aob_node.h"
#include "planning/ats_plan.h"

extern char** environ;

namespace lumora {
namespace {

using bench::Stereo96k24;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int64_t kTicksPerMinute = 60LL * 27000000;
constexpr int64_t kAUTicks = 22500;  // one LPCM access unit: 1/1200 s

int Minutes() {
    const char* text = std::getenv("LUMORA_BENCH_AOB_MINUTES");
    const int minutes = text != nullptr ? std::atoi(text) : 60;
    return minutes > 0 ? minutes : 60;
}

void AbortWith(const char* what) {
    std::perror(what);
    std::abort();
}

// Writes the bytes of a xorshift sequence of a fixed seed, a few MiB at a time.
void WriteNoise(const std::string& path, uint64_t bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) AbortWith("open source");
    std::vector<uint64_t> block(1 << 19);
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (uint64_t written = 0; written < bytes;) {
        for (uint64_t& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        const uint64_t want = std::min<uint64_t>(bytes - written, block.size() * sizeof(uint64_t));
        if (::write(fd, block.data(), want) != static_cast<ssize_t>(want)) AbortWith("write");
        written += want;
    }
    ::close(fd);
}

void SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) AbortWith("fsync");
    ::close(fd);
}

// The source file and the multiplexed plan of one audio object, in a folder removed at exit.
struct PlannedObject {
    PlannedObject() {
        char pattern[] = "/tmp/lumora-aobbench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) AbortWith("mkdtemp");
        folder = pattern;
        source = folder + "/source.pcm";
        const int64_t playTime = Minutes() * kTicksPerMinute;
        sourceBytes = static_cast<uint64_t>((playTime + kAUTicks - 1) / kAUTicks) *
                      Stereo96k24().FrameBytes();
        WriteNoise(source, sourceBytes);

        CAOBNode& aob = set.AppendAOB();
        aob.SetID(1);
        aob.AppendTrack().AppendIndex().SetPlayTime(playTime);
        aob.SetAudioType(Stereo96k24());
        aob.SetSourceFileName(source);
        AddPCM48AUList(aob.AULists(), playTime, Stereo96k24(), 0, ProgressRange());
        MuxATS(set, ProgressRange(), folder + "/");
        packs = set.PackCount();
    }
    ~PlannedObject() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    MuxFactory factory;
    ScopedMuxObjectFactory scoped{factory};
    std::string folder;
    std::string source;
    uint64_t sourceBytes = 0;
    ATSPlan set;
    uint32_t packs = 0;
};

PlannedObject& TheObject() {
    static PlannedObject object;
    return object;
}

// Mean seconds of the write, by argument, for the ratio cp reports.
double writeMeans[2] = {};

void BM_WriteAOBFiles(benchmark::State& state) {
    PlannedObject& object = TheObject();
    const bool sync = state.range(0) != 0;
    const std::string out = object.folder + "/aob/";
    size_t allocations = 0;
    double total = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        const size_t before = bench::AllocationCount();
        const Clock::time_point start = Clock::now();
        WriteAOBFiles(object.set, 1, out, false, nullptr, [] {});
        allocations += bench::AllocationCount() - before;
        if (sync) {
            for (const fs::directory_entry& file : fs::directory_iterator(out)) {
                SyncFile(file.path().string());
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    fs::remove_all(out);
    const double runs = static_cast<double>(state.iterations());
    writeMeans[sync ? 1 : 0] = total / runs;
    state.SetBytesProcessed(static_cast<int64_t>(object.sourceBytes) * state.iterations());
    state.counters["packs"] = object.packs;
    state.counters["allocs_per_pack"] = static_cast<double>(allocations) / runs / object.packs;
    state.counters["minutes"] = Minutes();
}
BENCHMARK(BM_WriteAOBFiles)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Every pack built in its writer's buffer, in file order, and none written out.
void BM_PackAOBInMemory(benchmark::State& state) {
    PlannedObject& object = TheObject();
    size_t allocations = 0;
    for (auto _ : state) {
        ATSPackIterator packs(object.set);
        CAOBNode& aob = object.set.AOBs().front();
        const std::unique_ptr<PackWriter> writer =
            MakeAOBPackWriter(aob, packs.CurrentPack().Key(), false);
        const size_t before = bench::AllocationCount();
        for (; !packs.AtEnd(); packs.Next()) {
            writer->Write(packs.CurrentPack(), packs.Count());
            benchmark::DoNotOptimize(writer->PackBuffer()[kPackBytes - 1]);
        }
        allocations += bench::AllocationCount() - before;
    }
    const double runs = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(object.sourceBytes) * state.iterations());
    state.counters["allocs_per_pack"] = static_cast<double>(allocations) / runs / object.packs;
    state.counters["time_per_pack"] =
        benchmark::Counter(static_cast<double>(object.packs) * runs,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["minutes"] = Minutes();
}
BENCHMARK(BM_PackAOBInMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void RunCp(const std::string& from, const std::string& to) {
    const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        AbortWith("posix_spawnp cp");
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cp failed (status %d)\n", status);
        std::abort();
    }
}

void BM_CopySourceWithCp(benchmark::State& state) {
    PlannedObject& object = TheObject();
    const bool sync = state.range(0) != 0;
    const std::string copy = object.folder + "/copy.pcm";
    double total = 0;
    for (auto _ : state) {
        fs::remove(copy);
        const Clock::time_point start = Clock::now();
        RunCp(object.source, copy);
        if (sync) SyncFile(copy);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    fs::remove(copy);
    const double mean = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(object.sourceBytes) * state.iterations());
    if (writeMeans[sync ? 1 : 0] > 0)
        state.counters["aob_over_cp"] = writeMeans[sync ? 1 : 0] / mean;
    state.counters["minutes"] = Minutes();
}
BENCHMARK(BM_CopySourceWithCp)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace lumora
