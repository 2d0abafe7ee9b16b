// Speed of the AVTree text writer and parser on a generated document of about 50 MB, shaped
// like a stream file: one record per access unit with numbers, a double and a few raw bytes.
#include <benchmark/benchmark.h>

#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "tree/avtree.h"

namespace lumora {
namespace {

constexpr size_t kTargetBytes = 50u * 1024 * 1024;

// Reads straight from a string's bytes, so that no copy is timed.
class MemoryBuffer : public std::streambuf {
  public:
    explicit MemoryBuffer(const std::string& text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// Counts what is written and keeps nothing, so that only the writer is timed.
class DiscardBuffer : public std::streambuf {
  protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

AVTreeNodeRef MakeUnits(size_t count) {
    AVTreeNodeRef root(new AVTree("Stream"));
    AVTree* tree = root->AsTree();
    tree->SetInt("Version", 3);
    tree->SetString("Path", "./Sources/Video/feature.m2v");
    AVTreeArray* units = tree->GetOrAddArray("AUs");
    for (size_t i = 0; i < count; ++i) {
        AVTree* unit = units->AppendTree();
        unit->SetInt64("Offset", static_cast<int64_t>(i) * 18000);
        unit->SetInt("Size", static_cast<int32_t>(18000 + i % 977));
        unit->SetInt64("PTS", static_cast<int64_t>(i) * 3003 + 27000000);
        unit->SetDouble("Duration", 1001.0 / 30000.0);
        unit->SetInt("Flags", static_cast<int32_t>(i % 7))->SetDisplay(kDisplayHex);
        unit->SetBool("GOPStart", i % 15 == 0);
        const char header[12] = {0, 0, 1, static_cast<char>(i), static_cast<char>(i >> 8)};
        unit->SetString("Header", "")->SetBytes(header, sizeof header);
    }
    return root;
}

const AVTreeNodeRef& Document() {
    static const AVTreeNodeRef document = [] {
        std::ostringstream probe;
        WriteAVTree(probe, *MakeUnits(1000));
        const size_t perUnit = probe.str().size() / 1000;
        return MakeUnits(kTargetBytes / perUnit);
    }();
    return document;
}

const std::string& DocumentText() {
    static const std::string text = [] {
        std::ostringstream out;
        WriteAVTree(out, *Document());
        return out.str();
    }();
    return text;
}

void BM_WriteDocument(benchmark::State& state) {
    const AVTreeNode& document = *Document();
    const size_t bytes = DocumentText().size();
    for (auto _ : state) {
        DiscardBuffer sink;
        std::ostream out(&sink);
        WriteAVTree(out, document);
        benchmark::DoNotOptimize(out.good());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

void BM_ParseDocument(benchmark::State& state) {
    const std::string& text = DocumentText();
    for (auto _ : state) {
        MemoryBuffer buffer(text);
        std::istream in(&buffer);
        AVTreeNodeRef parsed(ParseAVTree(in));
        benchmark::DoNotOptimize(parsed.Pointer());
        // Freeing the document is not part of reading it.
        state.PauseTiming();
        parsed.Release();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDocument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
