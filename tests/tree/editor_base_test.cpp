// The editor framework over the two-class test schema: container editing through the
// recorders, unique names, validity, class editors found through the schema resolver, and
// the node caches behind them.
#include "tree/editor_base.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_test_support.h"
#include "tree/node_cache.h"

namespace lumora {
namespace {

using testing::DiscEditor;
using testing::Document;
using testing::TrackArray;
using testing::TrackEditor;

// Each fixture parses its own root "Disc" tree, with a label and an empty Tracks array, so no test
// sees another's edits.
constexpr char kDisc[] = "Disc = { label = \"demo\"; Tracks = []; }";

class EditorTest : public ::testing::Test {
  protected:
    // Resets the disc, track and track-array prototypes before every test; parent lookup and
    // unique names go through them.
    void SetUp() override { testing::RegisterTestPrototypes(); }

    Document doc{kDisc};
    // Members start up in declaration order, so doc exists before disc takes a record of its root
    // and history.
    DiscEditor disc{doc.Record(doc.Root())};
};

// The array's key tag is "sf". Its counter is kept on the root under uniqueCounts.sf, so two calls
// give sf1, sf2 and leave 2 stored. Without a key the tag is "unknown". Without a root no counter
// is kept and the bare tag comes back.
TEST_F(EditorTest, UniqueNamesCountPerTagInTheRoot) {
    TrackArray tracks = disc.Tracks();
    EXPECT_EQ(tracks.MakeUniqueName(), "sf1");
    EXPECT_EQ(tracks.MakeUniqueName(), "sf2");
    EXPECT_EQ(doc.Root()->Get("uniqueCounts.sf")->GetInt(), 2);

    EditorArray<TrackEditor> keyless(doc.Record(tracks.GetNode()), nullptr);
    EXPECT_EQ(keyless.MakeUniqueName(), "unknown1");
    EditorArray<TrackEditor> rootless(EditorRecord(tracks.GetNode(), nullptr, doc.Undo()),
                                      &testing::TrackArrayKey());
    EXPECT_EQ(rootless.MakeUniqueName(), "sf");
}

// Each insertion at index 0 goes in front, so the second one (sf2) comes first and sf1 is at 1.
// Moving index 0 to 2 in two elements lands at 1.
TEST_F(EditorTest, ContainerEditsGoThroughTheHistory) {
    TrackArray tracks = disc.Tracks();
    AVTree empty;
    tracks.EditChild(&empty, 0);
    tracks.EditChild(&empty, 0);
    TrackEditor first = tracks.At(0);
    EXPECT_EQ(first.GetName(), "sf2");
    EXPECT_EQ(first.GetIndexInParent(), 0u);
    EXPECT_EQ(tracks.IndexOf("sf1"), 1u);
    tracks.MoveElement(0, 2);
    EXPECT_EQ(tracks.At(1).GetName(), "sf2");
    tracks.RemoveNamed("sf1");
    EXPECT_EQ(tracks.GetCount(), 1u);
    // Two insertions, one move, one removal.
    EXPECT_EQ(doc.Stack().GetChangeCount(), 4u);

    // Clearing counts as one recorded change; clearing an empty array records nothing, so the
    // count stays 5.
    tracks.ClearElements();
    EXPECT_EQ(tracks.GetCount(), 0u);
    EXPECT_EQ(doc.Stack().GetChangeCount(), 5u);
    tracks.ClearElements();
    EXPECT_EQ(doc.Stack().GetChangeCount(), 5u);
}

TEST_F(EditorTest, LookupErrorsNameWhatIsMissing) {
    TrackArray tracks = disc.Tracks();
    try {
        tracks.IndexOf("nope");
        FAIL();
    } catch (const NamedItemNotFound& e) {
        EXPECT_STREQ(e.what(), "Item nope not found in array.");
    }
    // An unnamed int value in the array makes the element at 0 something other than a container,
    // which the element editor refuses.
    tracks.GetNode()->AddIntC("", 5);
    try {
        tracks.GetElementAt(0);
        FAIL();
    } catch (const BadEditorExcept& e) {
        EXPECT_STREQ(e.what(), "Use of invalid editor : Not multi-node in container.");
    }
    try {
        tracks.AsTree();
        FAIL();
    } catch (const BadEditorExcept& e) {
        EXPECT_STREQ(e.what(), "Use of invalid editor : Using an array as a tree.");
    }
}

// Removing the element invalidates the editor and its copy. After Tracks itself is gone, the
// read-only calls GetCount and HasChild give 0 and false, while RemoveAt throws. The message ends
// with the key tag, "sf", or with nothing for the keyless array.
TEST_F(EditorTest, DestroyingTheNodeInvalidatesEveryEditorOnIt) {
    TrackArray tracks = disc.Tracks();
    AVTree empty;
    TrackEditor track(tracks.EditChild(&empty, 0));
    TrackEditor copy = track;
    EditorArray<TrackEditor> keyless(doc.Record(tracks.GetNode()), nullptr);
    tracks.RemoveAt(0);
    for (const TrackEditor* editor : {&track, &copy}) {
        EXPECT_FALSE(editor->IsValid());
        try {
            editor->GetName();
            FAIL();
        } catch (const BadEditorExcept& e) {
            EXPECT_STREQ(e.what(), "Use of invalid editor : editor");
        }
    }
    doc.Root()->Remove("Tracks");
    EXPECT_EQ(tracks.GetCount(), 0u);
    EXPECT_FALSE(keyless.HasChild("x"));
    try {
        tracks.RemoveAt(0);
        FAIL();
    } catch (const BadEditorExcept& e) {
        EXPECT_STREQ(e.what(), "Use of invalid editor : sf");
    }
    try {
        keyless.RemoveAt(0);
        FAIL();
    } catch (const BadEditorExcept& e) {
        EXPECT_STREQ(e.what(), "Use of invalid editor : ");
    }
}

// Making an editor registers it once; registering it again adds nothing. A copy and an assignment
// each add one entry. Unregistering keeps the order of the rest, a second unregister throws, and
// leaving scope drops the remaining copy.
TEST_F(EditorTest, RegistryHoldsEachEditorOnceAndRefusesStrangers) {
    TrackArray tracks = disc.Tracks();
    AVUndo::AVTreeCache* cache = AVUndo::GetTreeCache(tracks.GetNode());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->Registry().Editors().size(), 1u);
    AVUndo::RegisterEditor(tracks.GetNode(), tracks);
    EXPECT_EQ(cache->Registry().Editors().size(), 1u);
    {
        TrackArray copy = tracks;
        TrackArray assigned;
        assigned = tracks;
        EXPECT_EQ(cache->Registry().Editors().size(), 3u);
        AVUndo::UnregisterEditor(tracks.GetNode(), copy);
        EXPECT_EQ(cache->Registry().Editors().size(), 2u);
        EXPECT_EQ(cache->Registry().Editors()[1], &assigned);
        try {
            AVUndo::UnregisterEditor(tracks.GetNode(), copy);
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unregistered a unknown notifier.");
        }
    }
    EXPECT_EQ(cache->Registry().Editors().size(), 1u);
}

// The track's parent editor comes from the resolver set on the root, by the array's path. The
// second call returns the same pointer, so the parent editor is kept. The Disc editor is at the
// root and has no parent.
TEST_F(EditorTest, ParentEditorComesFromTheSchemaOfTheRoot) {
    TrackArray tracks = disc.Tracks();
    AVTree empty;
    TrackEditor track(tracks.EditChild(&empty, 0));
    auto* parent = dynamic_cast<TrackArray*>(track.GetParentRecord());
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetNode(), tracks.GetNode());
    EXPECT_EQ(parent->GetClassKey(), &testing::TrackArrayKey());
    EXPECT_EQ(parent, track.GetParentRecord());
    auto* root_editor = dynamic_cast<DiscEditor*>(parent->GetParentRecord());
    ASSERT_NE(root_editor, nullptr);
    try {
        root_editor->GetParentRecord();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Tree has no parent.");
    }
}

// The resolver gets the path "Other" and returns nullptr for it, since only "Tracks" is known. On
// the bare document no editor ever set a resolver on the root, so resolving a child fails there.
TEST_F(EditorTest, ParentEditorNeedsAKnownClass) {
    AVTree* other = AVUndo::AddTree(doc.Root(), "Other", doc.Stack());
    AVTree* inner = AVUndo::AddTree(other, "Inner", doc.Stack());
    TrackEditor stranger(doc.Record(inner));
    try {
        stranger.GetParentRecord();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Parent class is unregistered.");
    }

    Document bare(kDisc);
    AVTree* child = bare.Root()->AddTree("child");
    AVUndo::EnsureTreeCache(child);
    try {
        AVUndo::GetNodeEditor(bare.Record(child));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Root node uninitialized.");
    }
}

// Add without a name takes the next unique name; Add with the name of an existing member returns
// that member and changes nothing. AddCopyNamed replaces it with one recorded change, which
// invalidates the old editor. The empty copy reads the default title.
TEST_F(EditorTest, SetsAddCopiesUnderUniqueOrGivenNames) {
    AVTree* set_node = AVUndo::AddTree(doc.Root(), "Tracks2", doc.Stack());
    EditorSet<TrackEditor> set(doc.Record(set_node), &testing::TrackArrayKey());
    TrackEditor added = set.Add();
    EXPECT_EQ(added.GetName(), "sf1");
    TrackEditor::kTitle.Set(added.AsTree(), "intro", added.GetUndoAccessor());
    doc.Undo().BeginAction(1, false);
    size_t before = doc.Stack().GetChangeCount();
    TrackEditor same = set.Add("sf1");
    EXPECT_EQ(same.GetNode(), added.GetNode());
    AVTree replacement;
    set.AddCopyNamed(&replacement, "sf1");
    EXPECT_EQ(doc.Stack().GetChangeCount(), before + 1);
    EXPECT_FALSE(added.IsValid());
    EXPECT_EQ(TrackEditor::kTitle.Get(set.Find("sf1").AsTree()), "untitled");
}

// The source is a child of the target, yet the result holds exactly its content; the target keeps
// its own name.
TEST_F(EditorTest, CopyChildrenReplacesTheContentAndSurvivesCopyingFromInside) {
    AVTree* a = AVUndo::AddTree(doc.Root(), "A", doc.Stack());
    DiscEditor editor(doc.Record(a));
    DiscEditor::kLabel.Set(a, "x", editor.GetUndoAccessor());
    AVTree* inner = AVUndo::AddTree(a, "inner", doc.Stack());
    DiscEditor::kRegion.Set(inner, 4, editor.GetUndoAccessor());
    editor.CopyChildrenFrom(inner);
    EXPECT_EQ(testing::Text(*a), testing::Text(*testing::Parse("A = { region = 4; }")));
}

// A client cache that copies itself only when asked to; a Clone that returns nullptr means a
// cloned node gets no client cache.
class CountingCache : public AVUndo::ClientCache {
  public:
    explicit CountingCache(bool copyable) : copyable_(copyable) {}
    ClientCache* Clone() const override { return copyable_ ? new CountingCache(true) : nullptr; }

  private:
    bool copyable_;
};

// A clone of the node keeps its tree cache and schema resolver but starts with an empty editor
// registry. The client cache follows only when it clones itself.
TEST_F(EditorTest, ClientCachesFollowCopiesOnlyWhenTheyCopyThemselves) {
    for (bool copyable : {false, true}) {
        AVTree* node = AVUndo::AddTree(doc.Root(), copyable ? "c1" : "c0", doc.Stack());
        DiscEditor editor(doc.Record(node));
        auto* cache = new CountingCache(copyable);
        editor.SetClientCache(cache);
        EXPECT_EQ(editor.GetClientCache(), cache);
        AVTreeNodeRef copy(node->Clone());
        EXPECT_EQ(AVUndo::GetCache(copy.Get()) != nullptr, copyable);
        AVUndo::AVTreeCache* copied = AVUndo::GetTreeCache(copy.Get());
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->GetSchemaResolver(), &DiscEditor::Resolve);
        EXPECT_TRUE(copied->Registry().Editors().empty());
    }
    // A node that was never set up by AVUndo refuses a client cache.
    AVTreeNodeRef plain(new AVTree("plain"));
    try {
        AVUndo::SetCache(plain.Get(), new CountingCache(false));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "AVUndo::SetCache failed: AVTreeMultiNode contains a cache not managed by "
                     "AVUndo.");
    }
}

// Adds the name of each removed node, followed by ';', in the order of the calls.
class RecordingListener : public AVUndo::NodeListener {
  public:
    void NodeRemoved(const ConstEditorBase& node) override { names += node.AsTree()->Name() + ";"; }
    std::string names;
};

TEST_F(EditorTest, ListenersHearAboutRemovedSubtrees) {
    AVTree* outer = AVUndo::AddTree(doc.Root(), "outer", doc.Stack());
    AVTree* inner = AVUndo::AddTree(outer, "inner", doc.Stack());
    RecordingListener listener;
    AVUndo::GetTreeCache(outer)->Registry().AddListener(listener);
    AVUndo::GetTreeCache(inner)->Registry().AddListener(listener);
    // Removing outer reaches outer's listener before inner's.
    AVUndo::RemoveChild(doc.Root(), "outer", nullptr, doc.Stack());
    EXPECT_EQ(listener.names, "outer;inner;");
}

}  // namespace
}  // namespace lumora
