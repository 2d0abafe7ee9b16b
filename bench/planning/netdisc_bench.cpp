// The web-link description of a large disc: 99 titles, 999 parts of title and 5,000 time
// markers, exported to a file, beside xmllint reading the document it wrote.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "planning/netdisc_description.h"
#include "planning/volume_plan.h"
#include "tree/node_ref.h"
#include "tree/text_parser.h"

namespace lumora {
namespace {

constexpr int kTitles = 99;
constexpr int kParts = 999;
constexpr int kMarkers = 5000;

// One title set; title t has one program chain whose entry points start its parts, 60 s apart,
// and whose markers are spread over its play time.
std::string LargeScript() {
    std::ostringstream titles, pointers, chains;
    int part = 0;
    int marker = 0;
    for (int t = 0; t < kTitles; ++t) {
        const int parts = kParts / kTitles + (t < kParts % kTitles ? 1 : 0);
        const int markers = kMarkers / kTitles + (t < kMarkers % kTitles ? 1 : 0);
        const std::string title = "T" + std::to_string(t + 1);
        const std::string pgc = "pgc" + std::to_string(t + 1);
        titles << (t ? ", " : "") << title << " = { VTS_PTT = [ ";
        chains << (t ? ", " : "") << pgc << " = { domain = \"VTS\"; vtsIDReference = \"vts1\"; "
               << "ttIDReference = \"" << title << "\"; entryType = 1; userName = \"Chain " << t + 1
               << "\"; userPlayTime = " << parts * 60 << ".0; entryPoint = [ ";
        for (int p = 0; p < parts; ++p, ++part) {
            titles << (p ? ", " : "") << "ptt" << part << " = { srpIDReference = \"srp" << t + 1
                   << "\"; pgIDReference = \"ep" << p << "\"; }";
            chains << (p ? ", " : "") << "ep" << p << " = { bPointType = \"PGENTRY\"; "
                   << "pgcRelativeTime = " << p * 60 << ".0; userName = \"Part " << p << "\"; }";
        }
        titles << " ]; }";
        chains << " ]; NetdiscTimeMarker = [ ";
        for (int m = 0; m < markers; ++m, ++marker) {
            chains << (m ? ", " : "") << "tm" << m
                   << " = { pgcRelativeTime = " << (parts * 60.0 * m) / markers
                   << "; userTMURL = \"http://example.com/" << marker << "\"; userName = \"Link "
                   << marker << "\"; }";
        }
        chains << " ]; }";
        pointers << (t ? ", " : "") << "srp" << t + 1 << " = { bpIDReference = \"" << pgc
                 << "\"; }";
    }
    return "DVDTitle = { VTS = [ vts1 = { VTSTT = [ " + titles.str() + " ]; VTS_PGCI_SRP = [ " +
           pointers.str() + " ]; } ]; PGC = [ " + chains.str() + " ]; }";
}

std::string DocumentPath() {
    return (std::filesystem::temp_directory_path() / "lumora-netdisc-bench.xml").string();
}

void BM_ExportDescription(benchmark::State& state) {
    std::istringstream text(LargeScript());
    AVTreeNodeRef script(ParseAVTree(text));
    CVolumePlan plan(script.AsTree());
    plan.AppendVTS();
    const std::string path = DocumentPath();
    for (auto _ : state) {
        std::ofstream out(path);
        BuildNetdiscXMLTree(plan, out);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ExportDescription)->Unit(benchmark::kMillisecond);

// The peer: xmllint parsing the document the export wrote (run after it).
void BM_XmllintReadsDescription(benchmark::State& state) {
    const std::string command = "xmllint --noout " + DocumentPath();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("xmllint failed");
    }
}
BENCHMARK(BM_XmllintReadsDescription)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
