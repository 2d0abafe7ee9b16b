// The pattern every base follows, shown on a few elements: child setters copy or remove,
// CopyFrom replaces, names that differ in case meet in the tree but not in the name tests,
// and an editor without a node refuses every access.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "schema/generated/element_bases.h"
#include "schema_test_support.h"

namespace lumora {
namespace {

using namespace AuthorCore;
using testing::Document;
using testing::Editor;

TEST(ElementPattern, ChildSetterCopiesTheSourceOrRemovesTheChild) {
    Document doc("cmd = { components = { linkType = 4; }; }");
    Document other("c = { commandType = 6; }");
    Editor<CommandEditorBase> command(doc.RootHandle());
    Editor<ComponentsEditorBase> source(other.RootHandle());

    // The source lives in a different Document; its root is named c, yet the copy must land under
    // doc's "components" child.
    command.SetComponents(source);
    Editor<ComponentsEditorBase> copy(command.GetComponents());
    EXPECT_EQ(copy.GetCommandType(), 6u);
    EXPECT_EQ(copy.GetLinkType(), 0u) << "the old child is replaced, not merged";
    source.SetCommandType(7);
    EXPECT_EQ(copy.GetCommandType(), 6u) << "later edits of the source do not reach the copy";

    // A default-constructed editor has no node, and passing it is how the child is removed.
    command.SetComponents(Editor<ComponentsEditorBase>());
    EXPECT_EQ(doc.Root()->FindChild("components"), nullptr);
    const size_t before = doc.Changes();
    command.SetComponents(Editor<ComponentsEditorBase>());
    EXPECT_EQ(doc.Changes(), before) << "removing an absent child records nothing";
}

// The action brackets CopyFrom so one UndoLastAction reverts all of it; isCompiled, present in the
// target but absent from the source, must read false afterwards because every child is replaced.
TEST(ElementPattern, CopyFromReplacesEveryChildAndUndoes) {
    Document doc("cmd = { command = 5; isCompiled = true; }");
    Document other("cmd = { command = 9; components = { GPRM = 2; }; }");
    Editor<CommandEditorBase> target(doc.RootHandle());
    AVUndo::AVUndoAccessor undo = doc.Undo();
    const std::string before = testing::Text(*doc.Root());
    const uint32_t action = undo.BeginAction(1, false);
    target.CopyFrom(Editor<CommandEditorBase>(other.RootHandle()));
    undo.EndAction(action);
    EXPECT_EQ(target.GetCommand(), 9u);
    EXPECT_FALSE(target.GetIsCompiled());
    EXPECT_EQ(Editor<ComponentsEditorBase>(target.GetComponents()).GetGPRM(), 2u);
    undo.UndoLastAction(doc.Root(), false);
    EXPECT_EQ(testing::Text(*doc.Root()), before);
}

TEST(ElementPattern, NamesThatDifferInCaseMeetInTheTreeButNotInTheNameTests) {
    // "GPRM" and "gprm": the item operations and CreateChildren reach one array.
    Document cmd("cmd = { }");
    Editor<CMDEditorBase> registers(cmd.RootHandle());
    // CreateChildren makes the lower-case "gprm" array, and SetGPRM(2, ...) grows that same array
    // to three items, so the root still holds one child. The name tests compare case exactly and
    // accept only "gprm".
    registers.CreateChildren();
    registers.SetGPRM(2, "counter");
    EXPECT_EQ(cmd.Root()->Count(), 1u);
    EXPECT_EQ(registers.GetGPRMCount(), 3u);
    EXPECT_TRUE(CMDEditorBase::IsGprmName("gprm"));
    EXPECT_FALSE(CMDEditorBase::IsGprmName("GPRM"));
    EXPECT_FALSE(CMDEditorBase::HasGprm(ChildNames{"GPRM"}));

    // "Stream" and "stream": the accessors' lower-case array is the generated getter's array.
    Document track("trk = { stream = [ { streamType = 1; } ]; }");
    Editor<TrackEditorBase> editor(track.RootHandle());
    const size_t before = track.Changes();
    // The existing lower-case array is found, not created, so no change is recorded; its class key
    // tag is "strm".
    const EditorArrayHandle streams = editor.GetStream();
    EXPECT_EQ(track.Changes(), before);
    EXPECT_EQ(streams.node->Count(), 1u);
    EXPECT_EQ(streams.GetClassKey()->GetTag(), "strm");
    EXPECT_FALSE(TrackEditorBase::IsStreamName("stream"));

    // "CachedButtonLink" and "cachedButtonLinks" are two different children.
    Document view("overview = { }");
    Editor<OverviewEditorBase> overview(view.RootHandle());
    // CreateChildren makes an empty "cachedButtonLinks" array, while the count getter and setter
    // work on another key, so a count of 2 leaves that array empty.
    overview.CreateChildren();
    EXPECT_NE(view.Root()->FindChild("cachedButtonLinks"), nullptr);
    EXPECT_EQ(overview.GetCachedButtonLinkCount(), 0u);
    overview.SetCachedButtonLinkCount(2);
    EXPECT_EQ(overview.GetCachedButtonLinkCount(), 2u);
    EXPECT_EQ(AsArray(view.Root()->FindChild("cachedButtonLinks"))->Count(), 0u);
    EXPECT_TRUE(OverviewEditorBase::HasCachedButtonLinks(ChildNames{"cachedButtonLinks"}));
    EXPECT_FALSE(OverviewEditorBase::HasCachedButtonLinks(ChildNames{"CachedButtonLink"}));

    // "PTLBlockOpDone" reads a flag the accessors store as "PTLblockOpDone".
    Document flags("overview = { PTLblockOpDone = true; }");
    EXPECT_TRUE(Editor<OverviewEditorBase>(flags.RootHandle()).GetPTLBlockOpDone());
}

TEST(ElementPattern, DefaultsThatAreNotZero) {
    Document doc("e = { }");
    // Absent keys read these non-zero defaults.
    EXPECT_EQ(Editor<OverviewEditorBase>(doc.RootHandle()).GetPtlCountryCode(), 23130u);
    EXPECT_TRUE(Editor<EntryPointEditorBase>(doc.RootHandle()).GetIsValidBP());
    Editor<OverviewEditorBase> overview(doc.RootHandle());
    // Setting another value and then the default again must leave the root empty, because storing
    // the default removes the key.
    overview.SetPtlCountryCode(0x5553);
    overview.SetPtlCountryCode(23130);
    EXPECT_EQ(doc.Root()->Count(), 0u);
}

// Each case runs CreateChildren on an empty root and compares the written text: empty trees print
// as {} and arrays as [] on the line after the name, and ComponentsEditorBase creates nothing.
TEST(ElementPattern, CreateChildrenMakesTheDocumentedShapes) {
    struct Case {
        std::string element;
        std::function<void(const EditorHandle&)> create;
        std::string text;
    } cases[] = {
        {"SF", [](const EditorHandle& h) { Editor<SFEditorBase>(h).CreateChildren(); },
         "e = \n{\n\tmenu = \n\t{};\n\tSessionFileRef = \n\t{};\n\tstreamDescriptions = "
         "\n\t{};\n}"},
        {"Stream", [](const EditorHandle& h) { Editor<StreamEditorBase>(h).CreateChildren(); },
         "e = \n{\n\tbuttons = \n\t[];\n\tline21_field1 = \n\t{};\n\tline21_field2 = \n\t{};\n}"},
        {"Components",
         [](const EditorHandle& h) { Editor<ComponentsEditorBase>(h).CreateChildren(); },
         "e = \n{}"},
    };
    for (const Case& c : cases) {
        Document doc("e = { }");
        c.create(doc.RootHandle());
        EXPECT_EQ(testing::Text(*doc.Root()), c.text) << c.element;
    }
}

TEST(ElementPattern, AnEditorWithoutNodeOrOnAnArrayRefusesEveryAccess) {
    // With no node, getters, setters, child getters and CreateChildren all throw BadEditorExcept.
    Editor<CommandEditorBase> none;
    EXPECT_THROW(none.GetCommand(), BadEditorExcept);
    EXPECT_THROW(none.SetIsCompiled(true), BadEditorExcept);
    EXPECT_THROW(none.GetComponents(), BadEditorExcept);
    EXPECT_THROW(none.CreateChildren(), BadEditorExcept);
    Document doc("doc = { list = [ ]; }");
    // The handle points at an array node, which element accessors must refuse with the message
    // checked below.
    Editor<CommandEditorBase> on_array(doc.Handle(AsArray(doc.Root()->FindChild("list"))));
    try {
        on_array.GetCommand();
        FAIL() << "an array is no element";
    } catch (const BadEditorExcept& error) {
        EXPECT_EQ(std::string(error.what()), "Use of invalid editor : Using an array as a tree.");
    }
}

// 3000000000 exceeds INT32_MAX, 0xffffffff is the largest uint32 and -5 is negative; all three
// must survive writing to text and parsing into a new Document.
TEST(ElementPattern, ValuesSurviveASaveAndALoad) {
    Document doc("ID_1 = { }");
    Editor<SFStreamEditorBase> entry(doc.RootHandle());
    entry.SetSize(3000000000u);
    entry.SetAssetModDate(-5);
    entry.SetSizeEnd(0xffffffffu);
    Document reloaded(testing::Text(*doc.Root()));
    Editor<SFStreamEditorBase> again(reloaded.RootHandle());
    EXPECT_EQ(again.GetSize(), 3000000000u);
    EXPECT_EQ(again.GetAssetModDate(), -5);
    EXPECT_EQ(again.GetSizeEnd(), 0xffffffffu);
}

TEST(ElementPattern, ABaseAddsNothingToWhatAnEditorHolds) {
    // An element base adds no data members, so all of its state is what EditorBase holds.
    EXPECT_EQ(sizeof(PGCEditorBase), sizeof(EditorBase));
    EXPECT_EQ(sizeof(ComponentsEditorBase), sizeof(EditorBase));
}

}  // namespace
}  // namespace lumora
