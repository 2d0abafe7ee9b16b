// Listing a folder one child at a time, as the file specifications do: the time per child should
// stay flat as the folder grows, since every child comes from one snapshot of the folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/model/dir_entry_handle.h"
#include "files/model/server_handle.h"

namespace lumora {
namespace {

std::filesystem::path MakeFolder(int64_t children) {
    std::string pattern = std::filesystem::temp_directory_path() / "lumora-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    for (int64_t i = 0; i < children; ++i) {
        std::ofstream(std::filesystem::path(pattern) / ("child" + std::to_string(i)));
    }
    return pattern;
}

void BM_ListOneChildAtATime(benchmark::State& state) {
    const std::filesystem::path folder = MakeFolder(state.range(0));
    ServerHandle server(0);
    DirEntryHandle entry;
    server.Lookup(folder.c_str(), entry, 1);
    for (auto _ : state) {
        DirEntryHandle child[1];
        int32_t index = 0;
        int32_t listed = 0;
        for (;;) {
            int32_t count = 1;
            if (entry.GetEntries(child, index, count) != 0 || count == 0) break;
            ++listed;
        }
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ListOneChildAtATime)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace lumora
