// Scanning a folder tree into an image tree, giving every entry its legal names and sorting
// every folder, beside `genisoimage -print-size -J -udf -quiet` on the same trees in the same
// run: (a) 100,000 empty files in 1,000 folders, (b) one folder of 10,000 files. Time and memory
// should grow linearly with the entries; "bytes_per_entry" is the heap the tree holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "imaging/legal_names.h"
#include "imaging/tree_scanner.h"
#include "tree/avtree.h"

namespace lumora::imaging {
namespace {

namespace fs = std::filesystem;

struct Shape {
    int folders;  // 0: every file in the top folder
    int files;
};

// The trees live for the whole run and are removed at exit.
class BenchTrees {
  public:
    ~BenchTrees() {
        for (const auto& [key, path] : trees_) fs::remove_all(path.parent_path());
    }

    const fs::path& Get(const Shape& shape) {
        const int key = shape.folders * 1000000 + shape.files;
        auto found = trees_.find(key);
        if (found != trees_.end()) return found->second;
        std::string pattern = fs::temp_directory_path() / "lumora-imaging-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        const fs::path top = fs::path(pattern) / "VOLUME";
        fs::create_directory(top);
        const int per_folder = shape.folders == 0 ? shape.files : shape.files / shape.folders;
        for (int i = 0; i < shape.files; ++i) {
            fs::path folder = top;
            if (shape.folders != 0) {
                char name[16];
                std::snprintf(name, sizeof name, "dir%04d", i / per_folder);
                folder /= name;
                if (i % per_folder == 0) fs::create_directory(folder);
            }
            char name[24];
            std::snprintf(name, sizeof name, "f%06d.dat", i);
            std::ofstream(folder / name);
        }
        return trees_.emplace(key, top).first->second;
    }

  private:
    std::map<int, fs::path> trees_;
};

BenchTrees& Trees() {
    static BenchTrees trees;
    return trees;
}

Shape ShapeOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_ScanNameSort(benchmark::State& state) {
    const fs::path& top = Trees().Get(ShapeOf(state));
    double bytes_per_entry = 0;
    uint32_t entries = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        AVTreeNodeRef root(new AVTree("root"));
        const ImagerLib::DirEntryInfo info(root.AsTree(), root.AsTree());
        TreeScanner scanner(info, nullptr, true);
        scanner.ScanFolderSpec(FileSpec(top.string()));
        GenerateLegalNames(info, LegalNameLimits());
        SortDirectories(info);
        entries = scanner.FileCount() + scanner.FolderCount();
        bytes_per_entry = static_cast<double>(HeapInUse() - before) / entries;
    }
    state.counters["entries"] = entries;
    state.counters["bytes_per_entry"] = bytes_per_entry;
    state.SetItemsProcessed(state.iterations() * entries);
}

void BM_Genisoimage(benchmark::State& state) {
    const fs::path& top = Trees().Get(ShapeOf(state));
    const std::string command =
        "genisoimage -print-size -J -udf -quiet '" + top.string() + "' >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("genisoimage failed");
    }
    state.SetItemsProcessed(state.iterations() * (ShapeOf(state).files + ShapeOf(state).folders));
}

// Arguments: folders (0: one folder), files.
BENCHMARK(BM_ScanNameSort)
    ->Args({1000, 100000})
    ->Args({0, 10000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Genisoimage)
    ->Args({1000, 100000})
    ->Args({0, 10000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace lumora::imaging
