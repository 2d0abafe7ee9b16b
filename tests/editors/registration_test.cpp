// Prototype registration: 24 element classes and 15 child arrays, each of its concrete class;
// registering again replaces (and frees) the first prototypes. No other test of the editors
// registers, since the class keys keep their prototypes to the end of the process. A key stores a
// clone, so a named array without a clone of its own is held as its template instance.
#include <gtest/gtest.h>

#include <typeinfo>

#include "editor_test_support.h"
#include "editors/register_prototypes.h"

namespace lumora {
namespace {

using namespace AuthorCore;

// The dynamic type of an editor, taken of a plain reference so that typeid evaluates nothing.
const std::type_info& TypeOf(const EditorBase& editor) {
    return typeid(editor);
}

// One table row: a label for failures, a function reading the registered prototype, and the
// concrete type that prototype must have.
struct Registered {
    const char* what;
    EditorBase* (*prototype)();
    const std::type_info& type;
};

// Reads a class's registered prototype through its static getter.
template <class Base>
EditorBase* ClassPrototype() {
    return Base::GetPrototype();
}

// Reads the prototype held by a child-array key; Key is the function that returns that key.
template <EditorClassKey& (*Key)()>
EditorBase* ArrayPrototype() {
    return Key().GetPrototype();
}

// The first 24 rows are element classes and the last 15 are child arrays. The root PGC key is
// checked against PGCArray, and every other array against EditorArray of its element editor.
const Registered kRegistered[] = {
    {"CMD", ClassPrototype<CMDEditorBase>, typeid(CMDEditor)},
    {"Lumora", ClassPrototype<LumoraEditorBase>, typeid(LMEditor)},
    {"AutoDVD", ClassPrototype<AutoDVDEditorBase>, typeid(AutoDVDEditor)},
    {"EntryPoint", ClassPrototype<EntryPointEditorBase>, typeid(EntryPointEditor)},
    {"EncodeClip", ClassPrototype<EncodeClipEditorBase>, typeid(EncodeClipEditor)},
    {"Location", ClassPrototype<LocationEditorBase>, typeid(LocationEditor)},
    {"Overview", ClassPrototype<OverviewEditorBase>, typeid(OverviewEditor)},
    {"AudioStreamControl", ClassPrototype<AudioStreamControlEditorBase>,
     typeid(AudioStreamControlEditor)},
    {"SPStreamControl", ClassPrototype<SPStreamControlEditorBase>, typeid(SPStreamControlEditor)},
    {"ColorPalette", ClassPrototype<ColorPaletteEditorBase>, typeid(ColorPaletteEditor)},
    {"NavigationControl", ClassPrototype<NavigationControlEditorBase>,
     typeid(NavigationControlEditor)},
    {"PGC", ClassPrototype<PGCEditorBase>, typeid(PGCEditor)},
    {"Stream", ClassPrototype<StreamEditorBase>, typeid(StreamEditor)},
    {"Track", ClassPrototype<TrackEditorBase>, typeid(TrackEditor)},
    {"VolumeInformation", ClassPrototype<VolumeInformationEditorBase>,
     typeid(VolumeInformationEditor)},
    {"VMG", ClassPrototype<VMGEditorBase>, typeid(VMGEditor)},
    {"VTS", ClassPrototype<VTSEditorBase>, typeid(VTSEditor)},
    {"VTSM", ClassPrototype<VTSMEditorBase>, typeid(VTSMEditor)},
    {"StreamAttributes", ClassPrototype<StreamAttributesEditorBase>,
     typeid(StreamAttributesEditor)},
    {"VMGI", ClassPrototype<VMGIEditorBase>, typeid(VMGIEditor)},
    {"Command", ClassPrototype<CommandEditorBase>, typeid(CommandEditor)},
    {"Components", ClassPrototype<ComponentsEditorBase>, typeid(ComponentsEditor)},
    {"ButtonAction", ClassPrototype<ButtonActionEditorBase>, typeid(ButtonActionEditor)},
    {"NetdiscEvent", ClassPrototype<NetdiscEventEditorBase>, typeid(NetdiscEventEditor)},
    {"encodeClips", ArrayPrototype<AutoDVDEditorBase::EncodeClipsKey>,
     typeid(EditorArray<EncodeClipEditor>)},
    {"Stream array", ArrayPrototype<TrackEditorBase::StreamKey>, typeid(EditorArray<StreamEditor>)},
    {"entryPoint", ArrayPrototype<PGCEditorBase::EntryPointKey>,
     typeid(EditorArray<EntryPointEditor>)},
    {"PGC_AST_CTLT", ArrayPrototype<PGCEditorBase::PGC_AST_CTLTKey>,
     typeid(EditorArray<AudioStreamControlEditor>)},
    {"PGC_PLT", ArrayPrototype<PGCEditorBase::PGC_PLTKey>, typeid(EditorArray<ColorPaletteEditor>)},
    {"PGC_SPST_CTLT", ArrayPrototype<PGCEditorBase::PGC_SPST_CTLTKey>,
     typeid(EditorArray<SPStreamControlEditor>)},
    {"PostCommand", ArrayPrototype<PGCEditorBase::PostCommandKey>,
     typeid(EditorArray<CommandEditor>)},
    {"PreCommand", ArrayPrototype<PGCEditorBase::PreCommandKey>,
     typeid(EditorArray<CommandEditor>)},
    {"track", ArrayPrototype<PGCEditorBase::TrackKey>, typeid(EditorArray<TrackEditor>)},
    {"CellCommand", ArrayPrototype<EntryPointEditorBase::CellCommandKey>,
     typeid(EditorArray<CommandEditor>)},
    {"buttons", ArrayPrototype<StreamEditorBase::ButtonsKey>,
     typeid(EditorArray<ButtonActionEditor>)},
    {"Command", ArrayPrototype<ButtonActionEditorBase::CommandKey>,
     typeid(EditorArray<CommandEditor>)},
    {"NetdiscEvent array", ArrayPrototype<ButtonActionEditorBase::NetdiscEventKey>,
     typeid(EditorArray<NetdiscEventEditor>)},
    {"root PGC", ArrayPrototype<LumoraEditorBase::PGCKey>, typeid(PGCArray)},
    {"root VTS", ArrayPrototype<LumoraEditorBase::VTSKey>, typeid(EditorArray<VTSEditor>)},
};

TEST(Registration, EveryPrototypeIsOfItsConcreteClass) {
    // Keeps the table at the counts this file states.
    static_assert(std::size(kRegistered) == 24 + 15);
    // Before registration every getter answers null. This holds only while no earlier test in the
    // process has registered.
    for (const Registered& r : kRegistered) EXPECT_EQ(r.prototype(), nullptr) << r.what;
    RegisterEditorPrototypes();
    for (const Registered& r : kRegistered) {
        // ASSERT stops the test before a null prototype is dereferenced below.
        ASSERT_NE(r.prototype(), nullptr) << r.what;
        EXPECT_EQ(TypeOf(*r.prototype()), r.type) << r.what;
    }
    // The second registration frees the first clones; ASan reports any that leak.
    RegisterEditorPrototypes();
    for (const Registered& r : kRegistered) EXPECT_EQ(TypeOf(*r.prototype()), r.type) << r.what;
    // Names that have no registered schema resolve to null.
    for (const char* unregistered : {"sessionFiles", "VTS/0/VTSTT", "AMG"}) {
        EXPECT_EQ(LumoraEditorBase::ResolveSchema(unregistered), nullptr) << unregistered;
    }
}

TEST(Registration, AProgramChainArrayReachesItsRootEditor) {
    // Registering again is allowed and replaces the earlier prototypes.
    RegisterEditorPrototypes();
    testing::Script script("DVDTitle = { PGC = [ pgc1 = { } ]; }");
    // The subtree is indexed before any editors are made on it.
    AVUndo::IndexSubtree(script.Root());
    LMEditor root = script.Editor();
    PGCArray chains;
    root.GetPGCArray(chains);
    // The array's parent record is the root editor itself, checked by its concrete class.
    EXPECT_NE(dynamic_cast<LMEditor*>(chains.GetParentRecord()), nullptr);
    PGCEditor chain = chains.At(0);
    // Each element's parent record is the chain array.
    EXPECT_NE(dynamic_cast<PGCArray*>(chain.GetParentRecord()), nullptr);
}

}  // namespace
}  // namespace lumora
