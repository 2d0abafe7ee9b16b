// Recording an image into the file-backed emulated DVD-R recorder through the DVD-R target,
// beside writing the same image with xorriso's cdrecord emulation and copying it with cp, in
// the same run; then a recording paced at 4x (5.54 MB/s) that reports the ring's lowest fill
// and the CPU time. LUMORA_RECORD_BENCH_MB sets the image size (4096 by default).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "devices/dvdr_target.h"
#include "support/emulated_recorder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Images are written and recorded in 1 MiB pieces (1048576 bytes).
constexpr int32_t kPiece = 1 << 20;
// The paced rate in bytes per second; the 256 MiB paced image (268435456 bytes) takes about 48.5 s
// at this rate.
constexpr int64_t kFourTimesRate = 5540000;
constexpr int64_t kPacedBytes = int64_t{256} << 20;

// Text that is missing gives 4096 MiB, 4294967296 bytes; a value below 1, including text atoll
// reads as 0, becomes 1 MiB.
int64_t ImageBytes() {
    const char* text = std::getenv("LUMORA_RECORD_BENCH_MB");
    const int64_t megabytes = text != nullptr ? std::atoll(text) : 4096;
    return std::max<int64_t>(megabytes, 1) << 20;
}

fs::path Folder() {
    // The folder is picked and created once, under TMPDIR when set, else /tmp.
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        fs::path path = fs::path(tmp != nullptr ? tmp : "/tmp") / "lumora_recording_bench";
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

// An image of pseudo-random sectors, made once per size.
fs::path Image(int64_t bytes) {
    const fs::path path = Folder() / ("image_" + std::to_string(bytes) + ".iso");
    // An image of the right size is reused; otherwise it is rewritten, and the fixed seed makes
    // the bytes the same each time.
    if (fs::exists(path) && static_cast<int64_t>(fs::file_size(path)) == bytes) return path;
    std::vector<uint8_t> piece(kPiece);
    std::mt19937 random(7);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int64_t at = 0; at < bytes; at += kPiece) {
        // Each piece is refilled with fresh numbers four bytes at a time, so no two pieces repeat;
        // kPiece is a multiple of 4.
        for (size_t i = 0; i < piece.size(); i += 4) {
            const uint32_t value = random();
            std::memcpy(piece.data() + i, &value, 4);
        }
        // The last piece is cut to what remains, although both image sizes used here are whole
        // MiB.
        const auto count = static_cast<size_t>(std::min<int64_t>(kPiece, bytes - at));
        if (::write(fd, piece.data(), count) != static_cast<ssize_t>(count)) std::abort();
    }
    ::close(fd);
    return path;
}

// User plus system time of the whole process, so the sampler and any threads the recording starts
// count too; the microsecond sum may pass 1e6, which the division absorbs.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Records the image file into a fresh emulated drive; answers the ring's lowest fill while the
// image was being written.
int64_t Record(const fs::path& image, const fs::path& disc, int64_t pacing) {
    // BM_RecordIntoEmulator passes a pacing of 0 and BM_RecordPacedAt4x passes the 4x rate.
    auto drive = std::make_shared<testing::EmulatedRecorder>(disc.string());
    drive->SetPacing(pacing);
    // The bus maps the default address to the drive, and the device is opened at that same
    // address.
    testing::EmulatedBus bus({{block_device::address{}, drive}});
    block_device::scsi_device device(block_device::address{});
    DVDRTarget target(&device, nullptr, 131072);
    const int64_t bytes = static_cast<int64_t>(fs::file_size(image));
    target.Begin(static_cast<uint64_t>(bytes), 0, 2048);
    target.Start(false, 0);
    std::atomic<bool> writing{true};
    // Starts at the same value as the target's third constructor argument, so a recording that
    // ends before the sampler's first look reports it unchanged.
    std::atomic<int64_t> lowest{131072};
    std::thread sampler([&] {
        // The first fill and the final drain are not underruns.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        while (writing.load()) {
            // Only this thread stores lowest, so the separate load and store never lose another
            // writer's value.
            lowest.store(std::min(lowest.load(), target.Ring().GetReadableBytes()));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::vector<uint8_t> piece(kPiece);
    const int fd = ::open(image.c_str(), O_RDONLY);
    for (int64_t at = 0; at < bytes; at += kPiece) {
        const auto got = ::read(fd, piece.data(), kPiece);
        int32_t done = 0;
        // A short or failed read, or a nonzero result from Write, aborts the whole benchmark.
        if (got <= 0 || target.Stream()->Write(piece.data(), static_cast<int32_t>(got), &done)) {
            std::abort();
        }
    }
    ::close(fd);
    // Sampling stops and the thread is joined before Finish, so the final drain never lowers the
    // reported fill.
    writing.store(false);
    sampler.join();
    target.Finish();
    return lowest.load();
}

void RunCommand(const std::string& command) {
    // Any nonzero exit status aborts the benchmark rather than timing a failed command.
    if (std::system(command.c_str()) != 0) std::abort();
}

void BM_RecordIntoEmulator(benchmark::State& state) {
    const fs::path image = Image(ImageBytes());
    for (auto _ : state) {
        Record(image, Folder() / "disc.bin", 0);
        // The disc file is removed each iteration so every recording starts on a fresh drive.
        fs::remove(Folder() / "disc.bin");
    }
    state.SetBytesProcessed(state.iterations() * ImageBytes());
}

void BM_XorrisoCdrecord(benchmark::State& state) {
    const fs::path image = Image(ImageBytes());
    const fs::path disc = Folder() / "xorriso.bin";
    for (auto _ : state) {
        RunCommand("xorriso -as cdrecord -nopad dev=stdio:" + disc.string() + " " + image.string() +
                   " >/dev/null 2>&1");
        fs::remove(disc);
    }
    state.SetBytesProcessed(state.iterations() * ImageBytes());
}

void BM_Copy(benchmark::State& state) {
    const fs::path image = Image(ImageBytes());
    const fs::path copy = Folder() / "copy.bin";
    for (auto _ : state) {
        RunCommand("cp " + image.string() + " " + copy.string());
        fs::remove(copy);
    }
    state.SetBytesProcessed(state.iterations() * ImageBytes());
}

// The counters are set from the one iteration this benchmark runs; the CPU delta covers everything
// the process did during the recording.
void BM_RecordPacedAt4x(benchmark::State& state) {
    const fs::path image = Image(kPacedBytes);
    for (auto _ : state) {
        const double cpu = CpuSeconds();
        const int64_t lowest = Record(image, Folder() / "paced.bin", kFourTimesRate);
        state.counters["ring_lowest_fill"] = static_cast<double>(lowest);
        state.counters["cpu_seconds"] = CpuSeconds() - cpu;
        fs::remove(Folder() / "paced.bin");
    }
}

// Real time is measured because the work runs on other threads and in child processes.
BENCHMARK(BM_RecordIntoEmulator)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_XorrisoCdrecord)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Copy)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_RecordPacedAt4x)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace lumora
