// Random edit sequences inside one action: undo must give back the original text exactly,
// and redo the edited text, whatever mix of inserts, removals, moves, renames (also by letter
// case alone) and key writes, also over a stored document whose names differ in case from the
// editors'. Unnamed entries of an array (palette entries, stream controls) are written several
// at a time, between insertions, removals and moves that give their indices to other entries.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor_test_support.h"
#include "tree/undo_recorders.h"

namespace lumora {
namespace {

using testing::DiscEditor;
using testing::Document;
using testing::TrackArray;
using testing::TrackEditor;

constexpr char kDoc[] = R"(Disc = {
    label = "base";
    props = { p1 = 1; p2 = { q = 2; }; };
    Tracks = [ t1 = { number = 1; }, t2 = { title = "two"; }, t3 = {} ];
    values = [ 1, 2 ];
    colours = [ { number = 1; }, { title = "two"; }, {} ];
})";

constexpr char kDocOtherCase[] = R"(Disc = {
    LABEL = "base";
    Props = { P1 = 1; p2 = { Q = 2; }; };
    TRACKS = [ T1 = { Number = 1; }, t2 = { TITLE = "two"; }, t3 = {} ];
    Values = [ 1, 2 ];
    COLOURS = [ { Number = 1; }, { TITLE = "two"; }, {} ];
})";

// The name with the case of its letters turned around.
std::string OtherCase(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

// The document's text without the unique-name counters, which live outside the history.
std::string TextWithoutCounters(const AVTree& root) {
    AVTreeNodeRef copy(root.Clone());
    if (copy.AsTree()->FindChild("uniqueCounts") != nullptr) copy.AsTree()->Remove("uniqueCounts");
    return testing::Text(*copy);
}

class RandomEdits {
  public:
    RandomEdits(Document& doc, uint32_t seed) : doc_(doc), random_(seed) {}

    void Step() {
        DiscEditor disc(doc_.Record(doc_.Root()));
        TrackArray tracks = disc.Tracks();
        AVUndo::UndoStack stack = doc_.Stack();
        AVTree* props = AsTree(doc_.Root()->Get("props"));
        AVTreeArray* values = AsArray(doc_.Root()->Get("values"));
        AVTreeArray* colours = AsArray(doc_.Root()->Get("colours"));
        const size_t count = tracks.GetCount();
        switch (Pick(14)) {
            case 0: {
                AVTree element;
                element.SetInt("number", static_cast<int32_t>(Pick(4)));
                tracks.EditChild(&element, Pick(count + 2));
                break;
            }
            case 1:
                if (count > 0) tracks.RemoveAt(Pick(count));
                break;
            case 2:
                if (count > 0) tracks.MoveElement(Pick(count), Pick(count + 1));
                break;
            case 3:
                if (count > 0) {  // rename a track: take it out, put a copy back under a new name
                    size_t index = Pick(count);
                    AVTreeNodeRef kept(tracks.GetNode()->GetChild(index)->Clone());
                    tracks.RemoveAt(index);
                    AVUndo::InsertNode(tracks.GetNode(), "r" + std::to_string(++names_), index,
                                       kept.Get(), stack);
                }
                break;
            case 4:
                if (count > 0) {
                    TrackEditor track = tracks.At(Pick(count));
                    TrackEditor::kNumber.Set(track.AsTree(), Pick(3), track.GetUndoAccessor());
                    TrackEditor::kTitle.Set(track.AsTree(), Pick(2) ? "untitled" : "x",
                                            track.GetUndoAccessor());
                }
                break;
            case 5:
                DiscEditor::kLabel.Set(disc.AsTree(), Pick(2) ? "" : "l" + std::to_string(Pick(3)),
                                       disc.GetUndoAccessor(), Pick(2) ? kDisplayHex : 0);
                DiscEditor::kRegion.Set(disc.AsTree(), Pick(3), disc.GetUndoAccessor());
                break;
            case 6: {  // rename a child of a tree
                std::string from = props->Count() > 0
                                       ? props->GetChild(Pick(props->Count()))->Name()
                                       : std::string();
                if (from.empty()) break;
                AVTreeNodeRef kept(props->Get(from)->Clone());
                AVUndo::RemoveChild(props, from, nullptr, stack);
                AVUndo::RemoveChild(props, "n" + std::to_string(++names_), kept.Get(), stack);
                break;
            }
            case 7: {
                AVTree sub;
                sub.SetInt("w", static_cast<int32_t>(Pick(5)));
                AVUndo::InsertNode(props, "s" + std::to_string(++names_), 0, &sub, stack);
                break;
            }
            case 8:
                if (Pick(2) && values->Count() > 0) {
                    AVUndo::RemoveElement(values, Pick(values->Count()), stack);
                } else {
                    DiscEditor::kLanguages.SetCount(disc.AsTree(), Pick(4), disc.GetUndoAccessor());
                    AVTreeNode item("", static_cast<int32_t>(Pick(9)));
                    AVUndo::InsertNode(values, "", Pick(values->Count() + 1), &item, stack);
                }
                break;
            case 9: {  // rename a child of a tree by letter case alone
                if (props->Count() == 0) break;
                const std::string from = props->GetChild(Pick(props->Count()))->Name();
                AVTreeNodeRef kept(props->Get(from)->Clone());
                AVUndo::RemoveChild(props, from, nullptr, stack);
                AVUndo::RemoveChild(props, OtherCase(from), kept.Get(), stack);
                break;
            }
            case 10: {  // replace, remove and add again one container under case variants
                const std::string name = Pick(2) ? "k" : "K";
                AVUndo::AddArray(props, name, stack);
                AVTreeArray copy;
                copy.AppendInt(static_cast<int32_t>(Pick(5)));
                AVUndo::RemoveChild(props, OtherCase(name), &copy, stack);
                if (Pick(2)) AVUndo::RemoveChild(props, name, nullptr, stack);
                if (Pick(2)) AVUndo::AddArray(props, OtherCase(name), stack);
                break;
            }
            case 11:
                if (count > 0) {  // rename a track by letter case alone
                    const size_t index = Pick(count);
                    const std::string name = tracks.GetNode()->GetChild(index)->Name();
                    AVTreeNodeRef kept(tracks.GetNode()->GetChild(index)->Clone());
                    tracks.RemoveAt(index);
                    AVUndo::InsertNode(tracks.GetNode(), OtherCase(name), index, kept.Get(), stack);
                }
                break;
            case 12:  // write keys of unnamed entries, as a palette or stream-control write does
                for (size_t writes = Pick(3) + 1; writes > 0 && colours->Count() > 0; --writes) {
                    AVTree* entry = AsTree(colours->GetChild(Pick(colours->Count())));
                    TrackEditor::kNumber.Set(entry, Pick(3), doc_.Undo());
                    TrackEditor::kTitle.Set(entry, Pick(2) ? "untitled" : "t", doc_.Undo());
                }
                break;
            case 13: {  // give the entries other indices
                const size_t entries = colours->Count();
                if (Pick(3) == 0 && entries > 0) {
                    AVUndo::RemoveElement(colours, Pick(entries), stack);
                } else if (Pick(2) == 0 && entries > 0) {
                    AVUndo::MoveElement(colours, Pick(entries), Pick(entries + 1), stack);
                } else {
                    AVTree entry;
                    entry.SetInt("number", static_cast<int32_t>(Pick(4)));
                    AVUndo::InsertNode(colours, "", Pick(entries + 1), &entry, stack);
                }
                break;
            }
        }
    }

  private:
    size_t Pick(size_t bound) { return bound == 0 ? 0 : random_() % bound; }

    Document& doc_;
    std::mt19937 random_;
    int names_ = 0;
};

TEST(UndoProperty, UndoRestoresAndRedoReplaysRandomEditSequences) {
    testing::RegisterTestPrototypes();
    for (uint32_t seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Document doc(seed % 2 == 0 ? kDoc : kDocOtherCase);
        // Every container's ledger knows the names of the stored document.
        AVUndo::IndexSubtree(doc.Root());
        const std::string before = TextWithoutCounters(*doc.Root());
        AVUndo::AVUndoAccessor undo = doc.Undo();
        RandomEdits edits(doc, seed);

        uint32_t action = undo.BeginAction(1, false);
        for (int step = 0; step < 40; ++step) edits.Step();
        undo.EndAction(action);
        const std::string after = TextWithoutCounters(*doc.Root());

        undo.UndoLastAction(doc.Root(), true);
        ASSERT_EQ(TextWithoutCounters(*doc.Root()), before);
        undo.RedoLastAction(doc.Root());
        ASSERT_EQ(TextWithoutCounters(*doc.Root()), after);
        undo.UndoLastAction(doc.Root(), true);
        ASSERT_EQ(TextWithoutCounters(*doc.Root()), before);
    }
}

}  // namespace
}  // namespace lumora
