// Prototype registration as the editors of the script do it at start-up (24 element classes and
// 15 item-tag class keys), done here by the test: every path of a script then leads to the
// prototype of its class, and the parent of a node is found through them. Class keys keep their
// prototypes to the end of the process, so other tests never count on a key being empty.
#include <gtest/gtest.h>

#include <string>

#include "schema/generated/element_bases.h"
#include "schema_test_support.h"
#include "tree/editor_containers.h"

namespace lumora {
namespace {

using namespace AuthorCore;
using testing::Document;
using testing::Editor;

template <class Base>
using Array = EditorArray<Editor<Base>>;

// The fold expression calls SetPrototype once for each listed base, from left to right, each time
// with a default-constructed Editor of that base.
template <class... Bases>
void RegisterClasses() {
    (Bases::SetPrototype(Editor<Bases>()), ...);
}

void RegisterTestPrototypes() {
    RegisterClasses<CMDEditorBase, LumoraEditorBase, AutoDVDEditorBase, EntryPointEditorBase,
                    EncodeClipEditorBase, LocationEditorBase, OverviewEditorBase,
                    AudioStreamControlEditorBase, SPStreamControlEditorBase, ColorPaletteEditorBase,
                    NavigationControlEditorBase, PGCEditorBase, StreamEditorBase, TrackEditorBase,
                    VolumeInformationEditorBase, VMGEditorBase, VTSEditorBase, VTSMEditorBase,
                    StreamAttributesEditorBase, VMGIEditorBase, CommandEditorBase,
                    ComponentsEditorBase, ButtonActionEditorBase, NetdiscEventEditorBase>();
    // Keys of item-tag arrays get an Array prototype, not an element prototype. A path that stops
    // at the array, such as "PGC", therefore resolves to the key's prototype, while a path that
    // goes on to an index, such as "PGC/3", resolves to the element class.
    AutoDVDEditorBase::EncodeClipsKey().SetPrototype(Array<EncodeClipEditorBase>());
    TrackEditorBase::StreamKey().SetPrototype(Array<StreamEditorBase>());
    PGCEditorBase::EntryPointKey().SetPrototype(Array<EntryPointEditorBase>());
    PGCEditorBase::PGC_AST_CTLTKey().SetPrototype(Array<AudioStreamControlEditorBase>());
    PGCEditorBase::PGC_PLTKey().SetPrototype(Array<ColorPaletteEditorBase>());
    PGCEditorBase::PGC_SPST_CTLTKey().SetPrototype(Array<SPStreamControlEditorBase>());
    // PostCommand, PreCommand, CellCommand and a button's Command all hold CommandEditorBase
    // items, so each of their keys gets the same kind of Array prototype.
    PGCEditorBase::PostCommandKey().SetPrototype(Array<CommandEditorBase>());
    PGCEditorBase::PreCommandKey().SetPrototype(Array<CommandEditorBase>());
    PGCEditorBase::TrackKey().SetPrototype(Array<TrackEditorBase>());
    EntryPointEditorBase::CellCommandKey().SetPrototype(Array<CommandEditorBase>());
    StreamEditorBase::ButtonsKey().SetPrototype(Array<ButtonActionEditorBase>());
    ButtonActionEditorBase::CommandKey().SetPrototype(Array<CommandEditorBase>());
    ButtonActionEditorBase::NetdiscEventKey().SetPrototype(Array<NetdiscEventEditorBase>());
    LumoraEditorBase::PGCKey().SetPrototype(Array<PGCEditorBase>());
    LumoraEditorBase::VTSKey().SetPrototype(Array<VTSEditorBase>());
}

class Registration : public ::testing::Test {
  protected:
    // This runs once before the first test of the suite. Because the registrations are never
    // undone, both tests see them.
    static void SetUpTestSuite() { RegisterTestPrototypes(); }
};

TEST_F(Registration, PathsFromTheRootReachTheRegisteredClasses) {
    struct Case {
        std::string path;
        EditorBase* expected;
    } cases[] = {
        {"", LumoraEditorBase::GetPrototype()},
        {"PGC", LumoraEditorBase::PGCKey().GetPrototype()},
        {"PGC/3", PGCEditorBase::GetPrototype()},
        {"PGC/0/PreCommand/1/components", ComponentsEditorBase::GetPrototype()},
        {"PGC/0/entryPoint/2/CellCommand", EntryPointEditorBase::CellCommandKey().GetPrototype()},
        {"PGC/0/track/0/Stream/0/buttons/0/NetdiscEvent/0", NetdiscEventEditorBase::GetPrototype()},
        {"PGC/0/overview/location", LocationEditorBase::GetPrototype()},
        {"PGC/0/NetdiscTimeMarker/0", nullptr},
        {"VTS", LumoraEditorBase::VTSKey().GetPrototype()},
        {"VTS/0/VTSM", VTSMEditorBase::GetPrototype()},
        {"VTS/0/TitleStreamAttributes", StreamAttributesEditorBase::GetPrototype()},
        {"VTS/0/VTSTT/0/TT_PB_TY", nullptr},
        {"VTS/0/VTSTT", nullptr},
        {"VMG/VMGI", VMGIEditorBase::GetPrototype()},
        {"VMG/PTL_MAI/0", nullptr},
        {"VMG/TXTDT_LU/2", nullptr},
        {"volInfo", VolumeInformationEditorBase::GetPrototype()},
        {"volInfo/ISO9660/PrimaryVolumeDescripter", nullptr},
        {"autoDVD/encodeClips", AutoDVDEditorBase::EncodeClipsKey().GetPrototype()},
        {"autoDVD/encodeClips/0", EncodeClipEditorBase::GetPrototype()},
        {"cmdEditor", CMDEditorBase::GetPrototype()},
        {"AMG/ATTG/0/ATT/1", nullptr},
        {"sessionFiles", nullptr},
        {"sessionFiles/sf2", nullptr},
        {"pgc", nullptr},
        {"overview", nullptr},
        {"FEVersions", nullptr},
    };
    // Resolution works on the path text alone, with no document. "PGC/3" therefore resolves even
    // with no fourth chain, and matching is case-sensitive, so "pgc" fails where "PGC" succeeds. A
    // path resolves to nullptr once it reaches a name that none of the registrations above covers,
    // such as NetdiscTimeMarker, VTSTT, sessionFiles, or overview at the root.
    for (const Case& c : cases) {
        EXPECT_EQ(LumoraEditorBase::ResolveSchema(c.path), c.expected) << c.path;
    }
    // If a registration had silently failed, GetPrototype could return nullptr, and the table
    // above would then still pass wherever it expects nullptr. This loop rules that out for a
    // sample of paths.
    for (const char* path : {"PGC", "PGC/3", "VTS/0/VTSM", "VMG/VMGI", "volInfo", "cmdEditor"}) {
        EXPECT_NE(LumoraEditorBase::ResolveSchema(path), nullptr) << path;
    }
}

TEST_F(Registration, AnElementFindsTheEditorOfItsParent) {
    Document doc(
        "DVDTitle = { PGC = [ pgc1 = { PreCommand = [ preCommand1 = { components = { }; } ]; } ]; "
        "}");
    // Both documents in this test are indexed with AVUndo::IndexSubtree before any parent lookup.
    AVUndo::IndexSubtree(doc.Root());
    Editor<LumoraEditorBase> root(doc.RootHandle());
    // Here the arrays are built with their class keys, unlike the nullptr keys used when only
    // reading, so that the parent chain can pass through them.
    Array<PGCEditorBase> chains(root.GetPGC(), &LumoraEditorBase::PGCKey());
    Editor<PGCEditorBase> chain(chains.GetElementAt(0));
    Array<CommandEditorBase> commands(chain.GetPreCommand(), &PGCEditorBase::PreCommandKey());
    Editor<CommandEditorBase> command(commands.GetElementAt(0));
    Editor<ComponentsEditorBase> fields(command.GetComponents());
    // The chain runs upward from components to the command, from the command to its enclosing
    // array, from that array to the chain, and from the chain array to the root editor.
    EXPECT_NE(dynamic_cast<CommandEditorBase*>(fields.GetParentRecord()), nullptr);
    EXPECT_NE(dynamic_cast<EditorArrayBase*>(command.GetParentRecord()), nullptr);
    EXPECT_NE(dynamic_cast<PGCEditorBase*>(commands.GetParentRecord()), nullptr);
    EXPECT_NE(dynamic_cast<LumoraEditorBase*>(chains.GetParentRecord()), nullptr);
    EXPECT_THROW(root.GetParentRecord(), std::runtime_error);  // "Tree has no parent."

    // AMG and AMGI were never registered, so looking up the parent from inside AMG has no class to
    // resolve to and throws.
    Document unregistered("DVDTitle = { AMG = { AMGI = { }; }; }");
    AVUndo::IndexSubtree(unregistered.Root());
    Editor<LumoraEditorBase> other(unregistered.RootHandle());
    Editor<AMGEditorBase> amg(other.GetAMG());
    Editor<AMGIEditorBase> amgi(amg.GetAMGI());
    try {
        amgi.GetParentRecord();
        FAIL() << "no prototype is registered for \"AMG\"";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Parent class is unregistered.");
    }
}

}  // namespace
}  // namespace lumora
