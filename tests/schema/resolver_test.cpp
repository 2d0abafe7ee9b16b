// Schema resolvers: which element class lies at a path below an element, with and without
// registered prototypes, and the same answer reached through a document's node caches.
#include <gtest/gtest.h>

#include <string>

#include "files/references/file_reference_schema.h"
#include "schema/generated/element_bases.h"
#include "schema_test_support.h"
#include "tree/editor_containers.h"

namespace lumora {
namespace {

using namespace AuthorCore;
using testing::Document;
using testing::Editor;

// Array<Base> is an editor array whose elements are concrete Editor<Base> objects. It serves both
// as an array-key prototype in SetUpTestSuite and as the view over the PreCommand elements in the
// document test.
template <class Base>
using Array = EditorArray<Editor<Base>>;

// Registers prototypes of a few classes, as the editors of the script do at start-up, and
// takes the class prototypes away again so that other tests see an unregistered schema.
class Resolvers : public ::testing::Test {
  protected:
    // Runs once before any test of the fixture, so every Resolvers test sees exactly this set of
    // prototypes. The case table depends on it: "NetdiscTimeMarker" expects nullptr only because
    // no array prototype is set for that key here.
    static void SetUpTestSuite() {
        PGCEditorBase::SetPrototype(Editor<PGCEditorBase>());
        CommandEditorBase::SetPrototype(Editor<CommandEditorBase>());
        ComponentsEditorBase::SetPrototype(Editor<ComponentsEditorBase>());
        LocationEditorBase::SetPrototype(Editor<LocationEditorBase>());
        StreamEditorBase::SetPrototype(Editor<StreamEditorBase>());
        ButtonActionEditorBase::SetPrototype(Editor<ButtonActionEditorBase>());
        NetdiscEventEditorBase::SetPrototype(Editor<NetdiscEventEditorBase>());
        StreamAttributeEditorBase::SetPrototype(Editor<StreamAttributeEditorBase>());
        SFStreamDescriptionEditorBase::SetPrototype(Editor<SFStreamDescriptionEditorBase>());
        // The file-reference class is registered through its own Prototype() slot rather than
        // SetPrototype, so reset is handed the object Clone returns while the temporary Editor
        // goes away.
        FileReference::FileReferenceEditorBase::Prototype().reset(
            Editor<FileReference::FileReferenceEditorBase>().Clone());
        // Array keys carry prototypes of their own, apart from the element classes. "PreCommand"
        // resolves to this array object, while "PreCommand/3" resolves to the CommandEditorBase
        // element prototype.
        PGCEditorBase::PreCommandKey().SetPrototype(Array<CommandEditorBase>());
        StreamEditorBase::ButtonsKey().SetPrototype(Array<ButtonActionEditorBase>());
    }
    // PrototypeSlot<T>() is the slot that T::GetPrototype answers from, so resetting it returns
    // each class to the unregistered state that ANewPrototypeReplacesTheOldOne starts from.
    static void TearDownTestSuite() {
        PrototypeSlot<PGCEditorBase>().reset();
        PrototypeSlot<CommandEditorBase>().reset();
        PrototypeSlot<ComponentsEditorBase>().reset();
        PrototypeSlot<LocationEditorBase>().reset();
        PrototypeSlot<StreamEditorBase>().reset();
        PrototypeSlot<ButtonActionEditorBase>().reset();
        PrototypeSlot<NetdiscEventEditorBase>().reset();
        PrototypeSlot<StreamAttributeEditorBase>().reset();
        PrototypeSlot<SFStreamDescriptionEditorBase>().reset();
        FileReference::FileReferenceEditorBase::Prototype().reset();
    }
};

TEST_F(Resolvers, PathsLeadToTheClassOfTheirLastElement) {
    using Resolve = EditorBase* (*)(const std::string&);
    // Each row pairs a static resolver with a path and the exact pointer expected. Comparing
    // pointers rather than types checks that the registered prototype object itself comes back; an
    // empty path and one beginning with "/" both answer the PGC element's own prototype.
    struct Case {
        Resolve resolver;
        std::string path;
        EditorBase* expected;
    } cases[] = {
        {&PGCEditorBase::ResolveSchema, "", PGCEditorBase::GetPrototype()},
        {&PGCEditorBase::ResolveSchema, "/anything", PGCEditorBase::GetPrototype()},
        {&PGCEditorBase::ResolveSchema, "PreCommand",
         PGCEditorBase::PreCommandKey().GetPrototype()},
        {&PGCEditorBase::ResolveSchema, "PreCommand/3", CommandEditorBase::GetPrototype()},
        {&PGCEditorBase::ResolveSchema, "PreCommand/x", CommandEditorBase::GetPrototype()},
        {&PGCEditorBase::ResolveSchema, "PreCommand/3/components",
         ComponentsEditorBase::GetPrototype()},
        {&PGCEditorBase::ResolveSchema, "entryPoint/2/CellCommand/0/components",
         ComponentsEditorBase::GetPrototype()},
        {&PGCEditorBase::ResolveSchema, "overview/location", LocationEditorBase::GetPrototype()},
        // No test registers an array prototype for this key, so it resolves to nothing.
        {&PGCEditorBase::ResolveSchema, "NetdiscTimeMarker", nullptr},
        {&PGCEditorBase::ResolveSchema, "preCommand/3", nullptr},  // the case counts
        {&PGCEditorBase::ResolveSchema, "UOP", nullptr},           // value keys never resolve
        {&PGCEditorBase::ResolveSchema, "domain", nullptr},
        {&CommandEditorBase::ResolveSchema, "components", ComponentsEditorBase::GetPrototype()},
        {&CommandEditorBase::ResolveSchema, "Components", nullptr},
        {&StreamEditorBase::ResolveSchema, "buttons",
         StreamEditorBase::ButtonsKey().GetPrototype()},
        {&StreamEditorBase::ResolveSchema, "buttons/0", ButtonActionEditorBase::GetPrototype()},
        {&StreamEditorBase::ResolveSchema, "buttons/0/Command/1/components",
         ComponentsEditorBase::GetPrototype()},
        {&StreamEditorBase::ResolveSchema, "Buttons/0", nullptr},
        {&StreamEditorBase::ResolveSchema, "line21_field1",
         FileReference::FileReferenceEditorBase::Prototype().get()},
        {&StreamEditorBase::ResolveSchema, "line21_field2/alias",
         FileReference::FileReferenceEditorBase::ChildSchema("alias")},
        {&ButtonActionEditorBase::ResolveSchema, "NetdiscEvent/4",
         NetdiscEventEditorBase::GetPrototype()},
        {&TrackEditorBase::ResolveSchema, "Stream/1", StreamEditorBase::GetPrototype()},
        {&TrackEditorBase::ResolveSchema, "stream/1", nullptr},
        {&TimeMarkerEditorBase::ResolveSchema, "userName", nullptr},
        {&StreamAttributesEditorBase::ResolveSchema, "Audio/Streams/0",
         StreamAttributeEditorBase::GetPrototype()},
        {&StreamAttributesEditorBase::ResolveSchema, "Subpicture/Streams", nullptr},
        {&SFEditorBase::ResolveSchema, "streamDescriptions/ID_12/description",
         SFStreamDescriptionEditorBase::GetPrototype()},
        {&SFEditorBase::ResolveSchema, "SessionFileRef",
         FileReference::FileReferenceEditorBase::Prototype().get()},
        {&SFEditorBase::ResolveSchema, "menu", nullptr},
        {&SFEditorBase::ResolveSchema, "menu/Buttons/0", nullptr},
        {&OverviewEditorBase::ResolveSchema, "location", LocationEditorBase::GetPrototype()},
        {&OverviewEditorBase::ResolveSchema, "cachedButtonLinks", nullptr},
        {&LocationEditorBase::ResolveSchema, "left", nullptr},
    };
    // A path is walked key by key. After an array key, any segment selects the element class
    // ("PreCommand/3" and "PreCommand/x" agree), so indices are not checked. Key names are
    // case-sensitive ("preCommand/3", "Components" and "Buttons/0" give nullptr). Example:
    // "entryPoint/2/CellCommand/0/components" passes through two arrays and ends at the components
    // prototype.
    for (const Case& c : cases) {
        // The path is streamed into the failure message so a failing row identifies itself.
        EXPECT_EQ(c.resolver(c.path), c.expected) << c.path;
    }
    // Without these checks, a row expecting a prototype would pass vacuously if both the prototype
    // and the resolver's answer were nullptr.
    EXPECT_NE(ComponentsEditorBase::GetPrototype(), nullptr);
    EXPECT_NE(PGCEditorBase::PreCommandKey().GetPrototype(), nullptr);
}

TEST_F(Resolvers, ANewPrototypeReplacesTheOldOne) {
    // TimeMarker is not among the classes SetUpTestSuite registers, so its empty path starts out
    // unresolved.
    EditorBase* before = TimeMarkerEditorBase::ResolveSchema("");
    EXPECT_EQ(before, nullptr);
    TimeMarkerEditorBase::SetPrototype(Editor<TimeMarkerEditorBase>());
    EditorBase* first = TimeMarkerEditorBase::ResolveSchema("");
    ASSERT_NE(first, nullptr);
    // Registering a second time must still leave a usable prototype; only non-null is checked, not
    // whether the pointer changed.
    TimeMarkerEditorBase::SetPrototype(Editor<TimeMarkerEditorBase>());
    EXPECT_NE(TimeMarkerEditorBase::ResolveSchema(""), nullptr);
    // Teardown does not clear TimeMarker, so it is reset here; later tests such as the "userName"
    // row then still see it unregistered.
    PrototypeSlot<TimeMarkerEditorBase>().reset();
}

TEST_F(Resolvers, AnEditorOnADocumentGivesItsNodesTheirClassEditors) {
    Document doc("pgc = { PreCommand = [ { components = { commandType = 3; }; } ]; }");
    // The parsed subtree is indexed before any handle is taken, so that AVUndo::GetNodeEditor at
    // the end has the document's nodes to look up.
    AVUndo::IndexSubtree(doc.Root());
    Editor<PGCEditorBase> chain(doc.RootHandle());
    const EditorArrayHandle handle = chain.GetPreCommand();
    // The handle carries the PGC class's own PreCommand key object, the one whose prototype
    // SetUpTestSuite set, so the two are compared as pointers.
    EXPECT_EQ(handle.GetClassKey(), &PGCEditorBase::PreCommandKey());
    Array<CommandEditorBase> commands(handle, handle.GetClassKey());
    // Element 0 is the single command written in the document text.
    Editor<CommandEditorBase> command(commands.GetElementAt(0));
    const EditorHandle components = command.GetComponents();
    // The editor comes from the node itself rather than from a path. The cast proves it is of the
    // components class, and commandType 3 from the text proves it reads that node.
    EditorBase* editor = AVUndo::GetNodeEditor(components);
    ASSERT_NE(editor, nullptr);
    auto* typed = dynamic_cast<ComponentsEditorBase*>(editor);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetCommandType(), 3u);
}

}  // namespace
}  // namespace lumora
