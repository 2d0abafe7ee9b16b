// A noisy 720 x 576 four-colour menu coded into a subpicture unit: the run-length coder alone
// (row reads and, for comparison, a pixel at a time), the compiler alone on the assembled
// script, and the whole unit (coding, assembling a wipe-in and compiling).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "records/byte_stream.h"
#include "subpicture_codec/dcsq_compiler.h"
#include "subpicture_codec/meta_assembler.h"
#include "subpicture_codec/subpicture_rle.h"
#include "subpicture_codec/subpicture_unit.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

constexpr std::uint32_t kWidth = 720;
constexpr std::uint32_t kHeight = 576;

// Runs of 1 to 24 pixels of random colours: about one code byte per run, 33 KB a picture.
void FillNoisyMenu(WinPIPixmap& pixmap) {
    std::mt19937 random(2026);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        std::uint32_t x = 0;
        while (x < kWidth) {
            const auto value = static_cast<Byte>(random() % 4);
            for (std::uint32_t end = std::min<std::uint32_t>(
                     kWidth, x + 1 + static_cast<std::uint32_t>(random() % 24));
                 x < end; ++x)
                pixmap.SetIndex(static_cast<std::int16_t>(y), static_cast<std::int16_t>(x), value);
        }
    }
}

// The same pixels, read only through GetIndex.
struct PixelByPixel : WinPIPixmap {
    using WinPIPixmap::WinPIPixmap;
    std::uint32_t GetRowBytes() const override { return 0; }
};

AVTree MenuCommands() {
    AVTree stream("SPUStream");
    AVTreeArray* entries =
        stream.AddTree("SPUParams")->AddTree("Tracks")->AddArray("SP_DCMetaCmds");
    AVTree* entry = entries->AppendTree();
    entry->AddDoubleC("time", 0.0);
    AVTreeArray* data = entry->AddArray("data");
    AVTree* colours = data->AddTree("SetColor");
    for (const char* key : {"e1", "e2", "pat", "back"}) colours->AddIntC(key, 1);
    AVTree* area = data->AddTree("SetDisplayArea");
    area->AddIntC("left", 0);
    area->AddIntC("top", 0);
    area->AddIntC("right", kWidth - 1);
    area->AddIntC("bottom", kHeight - 1);
    data->AddTree("SetImageOffset")->AddIntC("topLine", 0);
    data->AddTree("SetDisplayOn")->AddBoolC("forced", false);
    AVTree* wipe = data->AddTree("WipeIn");
    wipe->AddDoubleC("duration", 10.0);
    wipe->AddStringC("direction", "LeftToRight");
    return stream;
}

template <class Pixmap>
void BM_RunLengthCode(benchmark::State& state) {
    Pixmap pixmap(kWidth, kHeight, 8);
    FillNoisyMenu(pixmap);
    std::vector<Byte> buffer(kSubpicturePixelCapacity);
    std::vector<std::int32_t> offsets;
    std::int32_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        EncodeSubpictureRLE(pixmap, buffer, bytes, offsets);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["pixel_bytes"] = bytes;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_RunLengthCode<WinPIPixmap>)->Name("RunLengthCode/rows")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunLengthCode<PixelByPixel>)
    ->Name("RunLengthCode/pixels")
    ->Unit(benchmark::kMicrosecond);

void BM_CompileScript(benchmark::State& state) {
    WinPIPixmap pixmap(kWidth, kHeight, 8);
    std::vector<std::int32_t> offsets(kHeight, 4);
    std::ostringstream text;
    const MetaAssembler assembler(MenuCommands(), text, pixmap, true, offsets);
    const std::string script = text.str();
    for (auto _ : state) {
        MemorySink table;
        table.Reserve(8192);
        benchmark::DoNotOptimize(ParseDCSQScript(script, table, 40000));
    }
    state.counters["table_bytes"] = assembler.ByteCount();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(script.size()));
}
BENCHMARK(BM_CompileScript)->Unit(benchmark::kMicrosecond);

void BM_EncodeSubpictureUnit(benchmark::State& state) {
    WinPIPixmap pixmap(kWidth, kHeight, 8);
    FillNoisyMenu(pixmap);
    const AVTree commands = MenuCommands();
    std::size_t size = 0;
    for (auto _ : state) size = EncodeSubpictureUnit(pixmap, commands, true).size();
    state.counters["unit_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodeSubpictureUnit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumora
