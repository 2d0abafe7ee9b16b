/*
 * Registers the editor type of every element class and every child list of the authoring script. A
 * fold expression sets a default-constructed instance of each listed class as that class's
 * prototype. Then fifteen keys on the editor base classes each get an array prototype, which fixes
 * the array editor that the list under that key is read through.
 */
#include "editors/register_prototypes.h"

#include "editors/lm_editor.h"

namespace lumora {
namespace {

// The comma fold calls SetPrototype once per class, from left to right in the order the classes
// are listed.
template <class... Editors>
void RegisterClasses() {
    (Editors::SetPrototype(Editors()), ...);
}

}  // namespace

void RegisterEditorPrototypes() {
    using namespace AuthorCore;
    RegisterClasses<CMDEditor, LMEditor, AutoDVDEditor, EntryPointEditor, EncodeClipEditor,
                    LocationEditor, OverviewEditor, AudioStreamControlEditor, SPStreamControlEditor,
                    ColorPaletteEditor, NavigationControlEditor, PGCEditor, StreamEditor,
                    TrackEditor, VolumeInformationEditor, VMGEditor, VTSEditor, VTSMEditor,
                    StreamAttributesEditor, VMGIEditor, CommandEditor, ComponentsEditor,
                    ButtonActionEditor, NetdiscEventEditor>();
    // Each keyed list gets its array type separately from its element class. For example, the
    // encode-clip list uses EditorArray<EncodeClipEditor>, while the class EncodeClipEditor itself
    // was registered above.
    AutoDVDEditorBase::EncodeClipsKey().SetPrototype(EditorArray<EncodeClipEditor>());
    TrackEditorBase::StreamKey().SetPrototype(StreamEditorArray());
    PGCEditorBase::EntryPointKey().SetPrototype(EntryPointEditorArray());
    PGCEditorBase::PGC_AST_CTLTKey().SetPrototype(EditorArray<AudioStreamControlEditor>());
    PGCEditorBase::PGC_PLTKey().SetPrototype(EditorArray<ColorPaletteEditor>());
    PGCEditorBase::PGC_SPST_CTLTKey().SetPrototype(EditorArray<SPStreamControlEditor>());
    // Pre- and post-commands share the CommandArray type, as do cell commands and button commands
    // below.
    PGCEditorBase::PostCommandKey().SetPrototype(CommandArray());
    PGCEditorBase::PreCommandKey().SetPrototype(CommandArray());
    PGCEditorBase::TrackKey().SetPrototype(TrackEditorArray());
    EntryPointEditorBase::CellCommandKey().SetPrototype(CommandArray());
    StreamEditorBase::ButtonsKey().SetPrototype(ButtonActionEditorArray());
    ButtonActionEditorBase::CommandKey().SetPrototype(CommandArray());
    ButtonActionEditorBase::NetdiscEventKey().SetPrototype(EditorArray<NetdiscEventEditor>());
    // The root editor's own lists of program chains and title sets.
    LumoraEditorBase::PGCKey().SetPrototype(PGCArray());
    LumoraEditorBase::VTSKey().SetPrototype(VTSEditorArray());
}

}  // namespace lumora
