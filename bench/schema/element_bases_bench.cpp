// Speed of the generated element bases: reading every value key of 1,000 program chains, and
// the getters that create a child (the first call) or find it (every later call). Allocations
// made while constructing and destroying an editor are counted against a bare editor's.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "schema/generated/element_bases.h"
#include "tree/avtree.h"
#include "tree/editor_containers.h"

namespace {
std::atomic<size_t> allocations{0};
}  // namespace

void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace lumora {
namespace {

using namespace AuthorCore;

template <class Base>
class Editor : public Base {
  public:
    using Base::Base;
    EditorBase* Clone() const override { return new Editor(*this); }
};

class BareEditor : public EditorBase {
  public:
    using EditorBase::EditorBase;
    EditorBase* Clone() const override { return new BareEditor(*this); }
};

constexpr size_t kChains = 1000;

struct Script {
    Script() : root(new AVTree("DVDTitle")), history(new AVTree("History")) {
        AVTreeArray* chains = root->AsTree()->AddArray("PGC");
        for (size_t i = 0; i < kChains; ++i) {
            AVTree* pgc = chains->AppendTree();
            pgc->SetName("pgc" + std::to_string(i + 1));
            pgc->SetString("domain", "VTS");
            pgc->SetBool("entryType", i % 2 == 0);
            pgc->SetString("srpIDReference", "srp" + std::to_string(i));
            pgc->SetInt("timeInterval", 5);
            pgc->SetDouble("userPlayTime", 60.5);
        }
        AVUndo::IndexSubtree(root.Get());
    }
    EditorHandle Chain(size_t i) const {
        AVTreeArray* chains = AsArray(root->AsTree()->FindChild("PGC"));
        return EditorHandle(AsTree(chains->GetChild(i)), root.Get(), Undo());
    }
    AVUndo::AVUndoAccessor Undo() const { return AVUndo::AVUndoAccessor(history->AsTree()); }

    AVTreeNodeRef root;
    AVTreeNodeRef history;
};

// Reads the ten value keys of every chain; items counted are key reads.
void BM_ReadEveryKeyOf1000Chains(benchmark::State& state) {
    Script script;
    size_t sink = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < kChains; ++i) {
            Editor<PGCEditorBase> pgc(script.Chain(i));
            sink += pgc.GetDomain().size() + pgc.GetEntryType() + pgc.GetPTL_ID_FLD() +
                    pgc.GetSrpIDReference().size() + pgc.GetTimeInterval() +
                    pgc.GetTtIDReference().size() + static_cast<size_t>(pgc.GetUserPlayTime()) +
                    pgc.GetValidTrackCount() + pgc.GetVtsIDReference().size() +
                    pgc.GetParentalGroupIDReference().size();
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kChains * 10);
}
BENCHMARK(BM_ReadEveryKeyOf1000Chains);

// A child getter that finds the child already there (what almost every call does).
void BM_ChildGetterOnExistingChild(benchmark::State& state) {
    Script script;
    Editor<PGCEditorBase>(script.Chain(0)).GetPGC_NV_CTL();
    Editor<PGCEditorBase> pgc(script.Chain(0));
    for (auto _ : state) {
        Editor<NavigationControlEditorBase> navigation(pgc.GetPGC_NV_CTL());
        benchmark::DoNotOptimize(navigation.GetStillTime());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChildGetterOnExistingChild);

// A child getter that creates the child with its undo record, over 1,000 chains.
void BM_ChildGetterCreating(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Script script;
        state.ResumeTiming();
        for (size_t i = 0; i < kChains; ++i) {
            Editor<PGCEditorBase> pgc(script.Chain(i));
            benchmark::DoNotOptimize(pgc.GetOverview().node);
        }
    }
    state.SetItemsProcessed(state.iterations() * kChains);
}
BENCHMARK(BM_ChildGetterCreating);

// Allocations of one construction and destruction, generated base against a bare editor.
void BM_ConstructionAllocations(benchmark::State& state) {
    Script script;
    const EditorHandle handle = script.Chain(0);
    { BareEditor warm(handle); }
    size_t bare = 0;
    size_t base = 0;
    for (auto _ : state) {
        size_t before = allocations.load();
        { BareEditor editor(handle); }
        bare += allocations.load() - before;
        before = allocations.load();
        { Editor<PGCEditorBase> editor(handle); }
        base += allocations.load() - before;
    }
    state.counters["bare_allocs"] =
        benchmark::Counter(static_cast<double>(bare), benchmark::Counter::kAvgIterations);
    state.counters["base_allocs"] =
        benchmark::Counter(static_cast<double>(base), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ConstructionAllocations);

}  // namespace
}  // namespace lumora
