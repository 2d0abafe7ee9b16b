// Imaging a DVD volume with a large data folder into a file, beside another imaging tool and a
// plain copy of the same files; and laying out the map of a folder of 10,000 files.
// LUMORA_IMAGE_BENCH_GB sets the size of the data folder (4 by default).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/dir_entry_info.h"
#include "imaging/tree_scanner.h"
#include "imaging/udf_builder.h"
#include "schema/image_editors.h"
#include "tree/avtree.h"

namespace lumora::imaging {
namespace {

namespace fs = std::filesystem;

fs::path BenchFolder() {
    return fs::temp_directory_path() / ("lumora_image_bench_" + std::to_string(getpid()));
}

// Removes the folder of the made volumes when the program ends.
struct BenchFolderCleanup {
    ~BenchFolderCleanup() {
        std::error_code ignored;
        fs::remove_all(BenchFolder(), ignored);
    }
} cleanup;

bool Run(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// A VIDEO_TS of one title set made by ffmpeg and dvdauthor, beside sparse data files.
const fs::path& Volume() {
    static const fs::path volume = [] {
        const fs::path root = BenchFolder() / "volume";
        fs::create_directories(root);
        const fs::path clip = BenchFolder() / "clip.mpg";
        Run("ffmpeg -nostdin -y -f lavfi -i testsrc=s=720x480:r=30000/1001 -t 20 "
            "-target ntsc-dvd -threads 1 " +
            clip.string());
        std::ofstream(BenchFolder() / "project.xml")
            << "<dvdauthor dest=\"" << root.string() << "\"><vmgm/><titleset><titles><pgc>"
            << "<vob file=\"" << clip.string() << "\"/></pgc></titles></titleset></dvdauthor>";
        Run("VIDEO_FORMAT=NTSC dvdauthor -x " + (BenchFolder() / "project.xml").string());
        const char* gb = std::getenv("LUMORA_IMAGE_BENCH_GB");
        const uint64_t total = uint64_t(gb != nullptr ? std::atoi(gb) : 4) << 30;
        fs::create_directories(root / "DATA");
        for (uint64_t made = 0, i = 0; made < total; made += 256u << 20, ++i) {
            const fs::path file = root / "DATA" / ("PART" + std::to_string(i) + ".BIN");
            std::ofstream(file).close();
            fs::resize_file(file, 256u << 20);
        }
        // Every program then reads the files from the page cache, not the first one alone.
        Run("cat " + (root / "DATA").string() + "/* > /dev/null");
        // One untimed copy of the volume, deleted at once: the first timed program would
        // otherwise alone pay for making room for its written pages.
        const fs::path warm = BenchFolder() / "warm-up";
        Run("cp -r --sparse=never " + root.string() + " " + warm.string());
        fs::remove_all(warm);
        return root;
    }();
    return volume;
}

// A folder of 10,000 empty files.
const fs::path& ManyFiles() {
    static const fs::path folder = [] {
        const fs::path root = BenchFolder() / "many";
        fs::create_directories(root / "ROM");
        for (int i = 0; i < 10000; ++i) {
            std::ofstream(root / "ROM" / ("F" + std::to_string(i) + ".DAT")).close();
        }
        return root;
    }();
    return folder;
}

struct Layout {
    AVTreeNodeRef script{new AVTree("ImageScript")};
    Image::ImageScript image{EditorRecord(script.AsTree(), script.AsTree(), {})};
    AVTreeNodeRef tree{new AVTree("")};
    ImagerLib::DirEntryInfo root{tree.AsTree(), tree.AsTree()};
    UDFBuilder builder{nullptr, nullptr};

    explicit Layout(const fs::path& folder) {
        image.Options().SetBuildJoliet(true);
        TreeScanner scanner(root, nullptr, true);
        scanner.ScanFolderSpec(FileSpec(folder.string()));
        builder.BuildImageMap(root, image);
    }
};

// The image file as the other programs write theirs: plain writes, no sync at the end.
class PlainFileStream : public rt_stream {
  public:
    explicit PlainFileStream(const fs::path& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {}
    ~PlainFileStream() override {
        if (fd_ >= 0) ::close(fd_);
    }
    int GetStatus() override { return fd_ < 0 ? -43 : 0; }
    int64_t GetWritePosition() override { return position_; }
    int Write(const void* buffer, int32_t length, int32_t* done) override {
        const ssize_t put = ::write(fd_, buffer, static_cast<size_t>(length));
        *done = put < 0 ? 0 : static_cast<int32_t>(put);
        position_ += *done;
        return put == length ? 0 : -36;
    }

  private:
    int fd_;
    int64_t position_ = 0;
};

void ReportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ImageIntoFile(benchmark::State& state) {
    const fs::path out = BenchFolder() / "ours.iso";
    Volume();
    for (auto _ : state) {
        Layout layout(Volume());
        {
            PlainFileStream file(out);
            layout.builder.WriteImage(layout.root, file);
        }
        state.SetBytesProcessed(static_cast<int64_t>(fs::file_size(out)));
        fs::remove(out);
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_ImageIntoFile)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_OtherImagingTool(benchmark::State& state) {
    const fs::path out = BenchFolder() / "theirs.iso";
    for (auto _ : state) {
        Run("genisoimage -quiet -dvd-video -udf -o " + out.string() + " " + Volume().string());
        fs::remove(out);
    }
}
BENCHMARK(BM_OtherImagingTool)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PlainCopy(benchmark::State& state) {
    const fs::path out = BenchFolder() / "copy";
    for (auto _ : state) {
        Run("cp -r --sparse=never " + Volume().string() + " " + out.string());
        fs::remove_all(out);
    }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_MapOfTenThousandFiles(benchmark::State& state) {
    ManyFiles();
    for (auto _ : state) {
        Layout layout(ManyFiles());
        benchmark::DoNotOptimize(layout.builder.VolumeSpaceSize());
    }
}
BENCHMARK(BM_MapOfTenThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lumora::imaging
