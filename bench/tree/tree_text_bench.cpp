// Speed of the AVTree text writer and parser on a generated document of about 50 MB, shaped
// like a stream file: one record per access unit with numbers, a double and a few raw bytes.
// Where RapidJSON's headers are installed, its writers run in the same program on the same
// document turned into JSON, as the yardstick for ours.
#include <benchmark/benchmark.h>

#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <type_traits>

#include "tree/avtree.h"

#if __has_include(<rapidjson/document.h>)
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#define LUMORA_BENCH_RAPIDJSON 1
#endif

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

// The text into a string of its own, growing as it goes.
void BM_WriteDocumentToText(benchmark::State& state) {
    const AVTreeNode& document = *Document();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        WriteAVTree(text, document);
        bytes = text.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteDocumentToText)->Unit(benchmark::kMillisecond);

// The text through a string stream, growing as it goes.
void BM_WriteDocumentToString(benchmark::State& state) {
    const AVTreeNode& document = *Document();
    size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        WriteAVTree(out, document);
        bytes = out.view().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteDocumentToString)->Unit(benchmark::kMillisecond);

#ifdef LUMORA_BENCH_RAPIDJSON

// The document as JSON: trees become objects, arrays arrays, raw bytes a string of hex digits.
rapidjson::Value ToJson(const AVTreeNode& node, rapidjson::Document::AllocatorType& allocator) {
    switch (node.NodeType()) {
        case tTree: {
            rapidjson::Value object(rapidjson::kObjectType);
            const auto& tree = static_cast<const AVTreeMultiNode&>(node);
            for (size_t i = 0; i < tree.Count(); ++i) {
                const AVTreeNode& child = *tree.GetChild(i);
                object.AddMember(rapidjson::Value(child.Name().c_str(), allocator),
                                 ToJson(child, allocator), allocator);
            }
            return object;
        }
        case tArray: {
            rapidjson::Value array(rapidjson::kArrayType);
            const auto& items = static_cast<const AVTreeMultiNode&>(node);
            for (size_t i = 0; i < items.Count(); ++i)
                array.PushBack(ToJson(*items.GetChild(i), allocator), allocator);
            return array;
        }
        case tBool:
            return rapidjson::Value(node.GetBool());
        case tInt:
            return rapidjson::Value(node.GetInt());
        case tInt64:
            return rapidjson::Value(static_cast<int64_t>(node.GetUInt64()));
        case tDouble:
            return rapidjson::Value(node.GetDouble());
        default: {
            constexpr char kHex[] = "0123456789abcdef";
            std::string hex;
            for (unsigned char byte : node.GetString()) {
                hex += kHex[byte >> 4];
                hex += kHex[byte & 15];
            }
            return rapidjson::Value(hex.c_str(), static_cast<rapidjson::SizeType>(hex.size()),
                                    allocator);
        }
    }
}

const rapidjson::Document& JsonDocument() {
    static const rapidjson::Document* document = [] {
        auto* json = new rapidjson::Document;
        json->SetObject();
        json->AddMember("Stream", ToJson(*Document(), json->GetAllocator()), json->GetAllocator());
        return json;
    }();
    return *document;
}

// Counts what RapidJSON writes and keeps nothing, as DiscardBuffer does for ours.
struct JsonDiscard {
    using Ch = char;
    void Put(char) { ++count; }
    void Flush() {}
    size_t count = 0;
};

// RapidJSON's writers, compact and indenting one tab a level as our text does, straight to a
// sink that keeps nothing and into RapidJSON's own growing buffer.
template <template <class> class WriterOf, class Out>
void BM_WriteDocumentRapidJson(benchmark::State& state) {
    const rapidjson::Document& json = JsonDocument();
    size_t bytes = 0;
    for (auto _ : state) {
        Out out;
        WriterOf<Out> writer(out);
        if constexpr (std::is_same_v<WriterOf<Out>, rapidjson::PrettyWriter<Out>>)
            writer.SetIndent('\t', 1);
        json.Accept(writer);
        if constexpr (std::is_same_v<Out, JsonDiscard>) {
            bytes = out.count;
        } else {
            bytes = out.GetSize();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

template <class Out>
using CompactWriter = rapidjson::Writer<Out>;
template <class Out>
using PrettyWriter = rapidjson::PrettyWriter<Out>;

BENCHMARK(BM_WriteDocumentRapidJson<CompactWriter, JsonDiscard>)
    ->Name("BM_WriteDocumentRapidJsonToSink")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocumentRapidJson<PrettyWriter, JsonDiscard>)
    ->Name("BM_WriteDocumentRapidJsonPrettyToSink")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocumentRapidJson<CompactWriter, rapidjson::StringBuffer>)
    ->Name("BM_WriteDocumentRapidJsonToBuffer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocumentRapidJson<PrettyWriter, rapidjson::StringBuffer>)
    ->Name("BM_WriteDocumentRapidJsonPrettyToBuffer")
    ->Unit(benchmark::kMillisecond);

#endif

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
