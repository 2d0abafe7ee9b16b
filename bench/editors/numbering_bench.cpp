// Numbering the commands of a build: 4,000 look-ups of title, title-set, part-of-title and
// search-pointer numbers over 500 program chains in 20 title sets, and the title-table update.
#include <benchmark/benchmark.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editors/domain_code.h"
#include "editors/lm_editor.h"
#include "opened_script.h"

namespace lumora {
namespace {

// 20 sets with 20 title chains and 5 menu chains each give 500 chains, 400 of them title chains,
// over 100 titles.
constexpr int kTitleSets = 20;
constexpr int kTitlesPerSet = 5;
constexpr int kTitleChainsPerSet = 20;
constexpr int kMenuChainsPerSet = 5;
// Equals 25966, the LCD the script gives each menu language unit, so the menu look-ups find that
// unit.
constexpr uint16_t kEnglish = 0x656E;

// "<prefix><a><separator><b>", built by appending.
std::string Name(const char* prefix, int a, const char* separator = "", int b = 0) {
    std::string name = prefix;
    name += std::to_string(a);
    if (*separator != '\0') {
        name += separator;
        name += std::to_string(b);
    }
    return name;
}

std::string Set(int s) {
    return Name("vts", s);
}
std::string Title(int s, int t) {
    return Name("tt", s, "x", t);
}
std::string TitleChain(int s, int c) {
    return Name("pgc", s, "t", c);
}
std::string MenuChain(int s, int c) {
    return Name("pgc", s, "m", c);
}

// Each set gets a VTSTT list of titles, a VTS_PGCI_SRP list pointing at its title chains and one
// VTSM_LU unit pointing at its menu chains; the PGC list then defines every chain with references
// back to its set, title and pointer.
std::string ScriptText() {
    std::ostringstream text;
    text << "DVDTitle = { VTS = [ ";
    for (int s = 1; s <= kTitleSets; ++s) {
        text << (s > 1 ? ", " : "") << Set(s) << " = { VTSTT = [ ";
        for (int t = 1; t <= kTitlesPerSet; ++t)
            text << (t > 1 ? ", " : "") << Title(s, t) << " = { }";
        text << " ]; VTS_PGCI_SRP = [ ";
        for (int c = 1; c <= kTitleChainsPerSet; ++c) {
            text << (c > 1 ? ", " : "") << "s" << s << "t" << c << " = { bpIDReference = \""
                 << TitleChain(s, c) << "\"; }";
        }
        text << " ]; VTSM = { VTSM_LU = [ lu" << s << " = { LCD = 25966; LU_PGCI_SRP = [ ";
        for (int c = 1; c <= kMenuChainsPerSet; ++c) {
            text << (c > 1 ? ", " : "") << "s" << s << "m" << c << " = { bpIDReference = \""
                 << MenuChain(s, c) << "\"; MenuID = " << c << "; }";
        }
        text << " ]; } ]; }; }";
    }
    text << " ]; PGC = [ ";
    bool first = true;
    for (int s = 1; s <= kTitleSets; ++s) {
        for (int c = 1; c <= kTitleChainsPerSet; ++c) {
            // Title chain c belongs to title (c − 1) % 5 + 1, so c=7 goes to title 2, and each
            // title gets four chains (c, c+5, c+10, c+15); only chains 1 to 5 get entryType 1, one
            // for each title.
            const int t = (c - 1) % kTitlesPerSet + 1;
            text
                << (first ? "" : ", ") << TitleChain(s, c) << " = { domain = \"VTS\"; "
                << "vtsIDReference = \"" << Set(s) << "\"; ttIDReference = \"" << Title(s, t)
                << "\"; srpIDReference = \"s" << s << "t" << c
                << "\"; entryType = " << (c <= kTitlesPerSet ? 1 : 0)
                << "; entryPoint = [ bp1 = { bPointType = "
                << "\"PGENTRY\"; isPTT = 1; }, bp2 = { bPointType = \"PGENTRY\"; isPTT = 1; } ]; }";
            // Only the very first title chain is written without a leading comma; menu chains
            // always take one because title chains come before them.
            first = false;
        }
        for (int c = 1; c <= kMenuChainsPerSet; ++c) {
            text << ", " << MenuChain(s, c) << " = { domain = \"VTSM\"; vtsIDReference = \""
                 << Set(s) << "\"; srpIDReference = \"s" << s << "m" << c << "\"; entryType = 1; }";
        }
    }
    text << " ]; }";
    return text.str();
}

// The look-ups the command compiler makes for the script's chains: nine for each title chain,
// four for each menu chain.
std::vector<std::function<uint32_t(LMEditor&)>> Lookups() {
    std::vector<std::function<uint32_t(LMEditor&)>> calls;
    for (int s = 1; s <= kTitleSets; ++s) {
        const std::string set = Set(s);
        for (int c = 1; c <= kTitleChainsPerSet; ++c) {
            const std::string chain = TitleChain(s, c);
            // The title must follow the same formula as ScriptText, or GetPTTCount and
            // GetTitleNumber would ask about other titles.
            const std::string title = Title(s, (c - 1) % kTitlesPerSet + 1);
            calls.push_back([=](LMEditor& r) { return r.GetTitleNumberOfPGC(chain); });
            calls.push_back([=](LMEditor& r) { return r.GetTitleNumber(title); });
            calls.push_back([=](LMEditor& r) { return r.GetVTSIndex(set); });
            calls.push_back([=](LMEditor& r) { return r.GetVTSTitleIndexOfPGC(set, chain); });
            calls.push_back(
                [=](LMEditor& r) { return r.GetPTTIndexOfEntryPoint(set, chain, "bp1"); });
            calls.push_back(
                [=](LMEditor& r) { return r.GetPTTIndexOfEntryPoint(set, chain, "bp2"); });
            calls.push_back(
                [=](LMEditor& r) { return r.GetSRPIndexOfPGC(kDomainTitle, set, 0, chain); });
            calls.push_back([=](LMEditor& r) { return r.GetVTSTitleCount(set); });
            calls.push_back([=](LMEditor& r) { return r.GetPTTCount(set, title); });
        }
        for (int c = 1; c <= kMenuChainsPerSet; ++c) {
            const std::string chain = MenuChain(s, c);
            // Gives "s<s>m<c>", the pointer name ScriptText writes for this menu chain.
            const std::string pointer = Name("s", s, "m", c);
            calls.push_back([=](LMEditor& r) {
                return r.GetSRPIndexOfPGC(kDomainVTSMenu, set, kEnglish, chain);
            });
            calls.push_back(
                [=](LMEditor& r) { return r.GetSRPIndex(kDomainVTSMenu, set, kEnglish, pointer); });
            calls.push_back(
                [=](LMEditor& r) { return r.GetDomainSRPCount(kDomainVTSMenu, kEnglish, set); });
            calls.push_back([=](LMEditor& r) { return r.GetVTSIndex(set); });
        }
    }
    return calls;
}

void BM_NumberCommands(benchmark::State& state) {
    bench::OpenedScript script(ScriptText());
    LMEditor root = script.Editor();
    root.UpdateTitleTables();  // gives every part-of-title entry point its part
    const auto calls = Lookups();
    for (auto _ : state) {
        uint64_t sum = 0;
        // Summing the results in 64 bits and passing the sum to DoNotOptimize keeps the calls from
        // being optimized away.
        for (const auto& call : calls) sum += call(root);
        benchmark::DoNotOptimize(sum);
    }
    // Reports the look-up count per iteration, 4000.
    state.counters["lookups"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_NumberCommands)->Unit(benchmark::kMillisecond);

void BM_UpdateTitleTables(benchmark::State& state) {
    for (auto _ : state) {
        // Parsing is left out of the timing, and each iteration gets a fresh tree, so every timed
        // update starts from a tree no update has touched.
        state.PauseTiming();
        bench::OpenedScript script(ScriptText());
        LMEditor root = script.Editor();
        state.ResumeTiming();
        root.UpdateTitleTables();
    }
}
BENCHMARK(BM_UpdateTitleTables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
