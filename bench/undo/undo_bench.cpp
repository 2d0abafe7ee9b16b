// Cost of editing through the undo recorders and undoing the result: key writes and
// insertions made inside one action, then one undo of that action.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tree/avtree.h"
#include "tree/editor_base.h"
#include "tree/editor_containers.h"
#include "tree/editor_keys.h"

namespace lumora {
namespace {

constexpr size_t kElements = 1000;

class ElementEditor : public EditorBase {
  public:
    using EditorBase::EditorBase;
    EditorBase* Clone() const override { return new ElementEditor(*this); }
};

std::vector<IntEditorKey> MakeKeys(size_t count) {
    std::vector<IntEditorKey> keys;
    for (size_t i = 0; i < count; ++i) keys.emplace_back("k" + std::to_string(i), 0);
    return keys;
}

// A document of kElements named elements, a second, empty array, and a history.
struct Fixture {
    Fixture() : root(new AVTree("Doc")), history(new AVTree("History")) {
        AVTreeArray* elements = root.AsTree()->AddArray("Elements");
        for (size_t i = 0; i < kElements; ++i) elements->AddTree("e" + std::to_string(i));
        root.AsTree()->AddArray("Inserted");
    }
    AVTreeNodeRef root;
    AVTreeNodeRef history;
};

EditorClassKey& InsertedKey() {
    static EditorClassKey key("ins");
    return key;
}

void BM_WritesAndInsertsThenUndo(benchmark::State& state) {
    const size_t writes = static_cast<size_t>(state.range(0));
    const size_t inserts = static_cast<size_t>(state.range(1));
    const std::vector<IntEditorKey> keys = MakeKeys(writes / kElements + 1);
    for (auto _ : state) {
        state.PauseTiming();
        Fixture doc;
        AVTree* root = doc.root.AsTree();
        AVUndo::AVUndoAccessor undo(doc.history.AsTree());
        EditorArray<ElementEditor> elements(
            EditorRecord(AsArray(root->Get("Elements")), root, undo), nullptr);
        EditorArray<ElementEditor> inserted(
            EditorRecord(AsArray(root->Get("Inserted")), root, undo), &InsertedKey());
        std::vector<ElementEditor> editors;
        for (size_t i = 0; i < kElements; ++i) editors.push_back(elements.At(i));
        const AVTree empty;
        state.ResumeTiming();

        uint32_t action = undo.BeginAction(1, false);
        for (size_t i = 0; i < writes; ++i) {
            ElementEditor& editor = editors[i % kElements];
            keys[i / kElements].Set(editor.AsTree(), static_cast<uint32_t>(i + 1),
                                    editor.GetUndoAccessor());
        }
        for (size_t i = 0; i < inserts; ++i) inserted.EditChild(&empty, i);
        undo.EndAction(action);
        undo.UndoLastAction(root, false);

        benchmark::DoNotOptimize(root->Count());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (writes + inserts)));
}
BENCHMARK(BM_WritesAndInsertsThenUndo)
    ->Args({25000, 2500})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMillisecond);

// Editors register with their node while they live: copying and destroying one must not
// depend on how many other editors stand for the same node.
void BM_EditorCopiesOnABusyNode(benchmark::State& state) {
    Fixture doc;
    AVTree* root = doc.root.AsTree();
    ElementEditor editor(EditorRecord(root, root, AVUndo::AVUndoAccessor(doc.history.AsTree())));
    std::vector<ElementEditor> standing(static_cast<size_t>(state.range(0)), editor);
    size_t next = 0;
    for (auto _ : state) {
        ElementEditor copy = editor;
        standing[next] = copy;  // re-registers one of the standing editors at the end
        next = (next + 7919) % standing.size();
        benchmark::DoNotOptimize(copy.GetNode());
    }
}
BENCHMARK(BM_EditorCopiesOnABusyNode)->Arg(10)->Arg(100000);

}  // namespace
}  // namespace lumora
