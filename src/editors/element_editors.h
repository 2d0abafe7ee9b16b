// The concrete editors of the elements of the authoring script, one per element class, with the
// navigation operations the root editor and the numbering use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editors/element_editor.h"
#include "editors/pgc_editor.h"
#include "editors/stream_editor.h"
#include "editors/track_editor.h"
#include "schema/generated/element_bases.h"

namespace lumora {

class TTEditorArray;
class TitleSRPEditorArray;
class MenuSRPEditorArray;
class LUEditorArray;
class TrackEditorArray;
class EntryPointEditorArray;
class StreamEditorArray;
class ButtonActionEditorArray;
class CommandArray;
class PGCArray;
class PTTEditor;
class SRPEditor;
class LUEditor;
class TrackEditor;
class StreamEditor;
class EntryPointEditor;
class ColorPaletteEditor;
class AudioStreamControlEditor;
class SPStreamControlEditor;
class SFStreamEditor;
class PTLLevelArray;
class FileRef;
template <class T>
class EditorArray;
template <class T>
class EditorSet;

#define LUMORA_PLAIN_EDITOR(Name, Base)                         \
    class Name : public ElementEditor<Name, AuthorCore::Base> { \
      public:                                                   \
        using ElementEditor::ElementEditor;                     \
    }

LUMORA_PLAIN_EDITOR(AutoDVDEditor, AutoDVDEditorBase);
LUMORA_PLAIN_EDITOR(EncodeClipEditor, EncodeClipEditorBase);
LUMORA_PLAIN_EDITOR(LayerBreakEditor, LayerBreakEditorBase);
LUMORA_PLAIN_EDITOR(SFStreamDescriptionEditor, SFStreamDescriptionEditorBase);
LUMORA_PLAIN_EDITOR(VMGIEditor, VMGIEditorBase);
LUMORA_PLAIN_EDITOR(VMGOverviewEditor, VMGOverviewEditorBase);
LUMORA_PLAIN_EDITOR(PTLLevelEditor, ParentalManagementTableEditorBase);
LUMORA_PLAIN_EDITOR(TT_PB_TYEditor, TT_PB_TYEditorBase);
LUMORA_PLAIN_EDITOR(PTTEditor, PTTEditorBase);
LUMORA_PLAIN_EDITOR(SRPEditor, SRPEditorBase);
LUMORA_PLAIN_EDITOR(EntryPointEditor, EntryPointEditorBase);
LUMORA_PLAIN_EDITOR(LocationEditor, LocationEditorBase);
LUMORA_PLAIN_EDITOR(AudioStreamControlEditor, AudioStreamControlEditorBase);
LUMORA_PLAIN_EDITOR(SPStreamControlEditor, SPStreamControlEditorBase);
LUMORA_PLAIN_EDITOR(ColorPaletteEditor, ColorPaletteEditorBase);
LUMORA_PLAIN_EDITOR(NavigationControlEditor, NavigationControlEditorBase);
LUMORA_PLAIN_EDITOR(VideoAttributeEditor, VideoEditorBase);
LUMORA_PLAIN_EDITOR(NetdiscEventEditor, NetdiscEventEditorBase);
LUMORA_PLAIN_EDITOR(ComponentsEditor, ComponentsEditorBase);
LUMORA_PLAIN_EDITOR(TextDataEditor, TextDataEditorBase);
LUMORA_PLAIN_EDITOR(TextDataSRPEditor, TextDataSRPEditorBase);
LUMORA_PLAIN_EDITOR(GroupEditor, GroupEditorBase);
LUMORA_PLAIN_EDITOR(ATTEditor, ATTEditorBase);
LUMORA_PLAIN_EDITOR(PrimaryVolumeDescriptorEditor, PrimaryVolumeDescriptorEditorBase);

#undef LUMORA_PLAIN_EDITOR

/// The register names of a script.
class CMDEditor : public ElementEditor<CMDEditor, AuthorCore::CMDEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    /// Names general register 0..15 (the "GPRM" array grows to 16 names first); 'EDer' -54000
    /// above 15, with nothing changed.
    void SetGPRMName(uint32_t index, const std::string& name);
};

class VolumeInformationEditor
    : public ElementEditor<VolumeInformationEditor, AuthorCore::VolumeInformationEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using VolumeInformationEditorBase::GetLayerBreak;
    LayerBreakEditor& GetLayerBreak(LayerBreakEditor& editor);
};

class CommandEditor : public ElementEditor<CommandEditor, AuthorCore::CommandEditorBase> {
  public:
    using CommandEditorBase::GetComponents;
    using ElementEditor::ElementEditor;
    ComponentsEditor& GetComponents(ComponentsEditor& editor);
};

class ButtonActionEditor
    : public ElementEditor<ButtonActionEditor, AuthorCore::ButtonActionEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    CommandArray& GetCommandArray(CommandArray& array);
};

class StreamAttributesEditor
    : public ElementEditor<StreamAttributesEditor, AuthorCore::StreamAttributesEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    VideoAttributeEditor& GetVideoAttributes(VideoAttributeEditor& editor);
    /// The "Audio" table, created when absent.
    AudioSPUAttributeEditor& GetAudioAttributes(AudioSPUAttributeEditor& editor);
    /// The "Subpicture" table, created when absent.
    AudioSPUAttributeEditor& GetSubpictureAttributes(AudioSPUAttributeEditor& editor);
};

class LUEditor : public ElementEditor<LUEditor, AuthorCore::LanguageUnitEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    uint32_t GetSRPCount();
    SRPEditor& FindSRP(std::string_view key, SRPEditor& editor);
    MenuSRPEditorArray& GetSRPArray(MenuSRPEditorArray& array);
    SRPEditor& GetSRP(uint32_t index, SRPEditor& editor);
};

class VMGEditor : public ElementEditor<VMGEditor, AuthorCore::VMGEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    /// The menu language unit with the code; an editor without a node when none has it.
    LUEditor& FindMenuLanguageUnit(uint16_t code, LUEditor& editor);
    LUEditorArray& GetLUArray(LUEditorArray& array);
    LUEditor& GetLanguageUnit(uint32_t index, LUEditor& editor);
    /// The parental management table: one level array per country.
    EditorArray<PTLLevelArray>& GetParentalTable(EditorArray<PTLLevelArray>& table);
    /// "initialHasPTL" of the "overview" child (created when absent).
    bool GetInitialHasPTL();
};

class AMGEditor : public ElementEditor<AMGEditor, AuthorCore::AMGEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    /// The language unit with the code; an editor without a node when none has it.
    LUEditor& FindLanguageUnit(uint16_t code, LUEditor& editor);
    LUEditorArray& GetLUArray(LUEditorArray& array);
    LUEditor& GetLanguageUnit(uint32_t index, LUEditor& editor);
};

class TTEditor : public ElementEditor<TTEditor, AuthorCore::TTEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    EditorArray<PTTEditor>& GetPTTArray(EditorArray<PTTEditor>& array);
    uint32_t GetPTTCount();
    PTTEditor& FindPTT(std::string_view key, PTTEditor& editor);
};

class VTSMEditor : public ElementEditor<VTSMEditor, AuthorCore::VTSMEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    LUEditorArray& GetLUArray(LUEditorArray& array);
};

class VTSEditor : public ElementEditor<VTSEditor, AuthorCore::VTSEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using VTSEditorBase::GetVTSM;

    TTEditorArray& GetTitleArray(TTEditorArray& array);
    uint32_t GetTitleCount();
    TTEditor& FindTitle(std::string_view key, TTEditor& editor);
    /// The menu language unit with the code; an editor without a node when none has it.
    LUEditor& FindMenuLanguageUnit(uint16_t code, LUEditor& editor);
    SRPEditor& FindTitleSRP(std::string_view key, SRPEditor& editor);
    VTSMEditor& GetVTSM(VTSMEditor& editor);
    LUEditor& GetMenuLanguageUnit(uint32_t index, LUEditor& editor);
    TitleSRPEditorArray& GetTitleSRPArray(TitleSRPEditorArray& array);
    uint32_t GetTitleSRPCount();

    // Domain checks; search pointers are resolved in the script's program chains. The menu
    // checks create an absent menu domain.
    /// Whether a menu program chain has closed-caption data for the field (1, else 2).
    bool MenusHaveLine21Data(int32_t field, const PGCArray& pgcs);
    bool TitlesHaveLine21Data(int32_t field, const PGCArray& pgcs);
    /// Whether a menu program chain is not marked filtered in the overview.
    bool MenusHaveUnfilteredPGC(const PGCArray& pgcs);
    bool TitlesHaveUnfilteredPGC(const PGCArray& pgcs);
    /// The menus first, then the titles.
    bool HasUnfilteredPGC(const PGCArray& pgcs);
};

/// A session-file entry of the registry.
class SFEditor : public ElementEditor<SFEditor, AuthorCore::SFEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    /// The stored reference of the session file.
    FileRef& GetFileRef(FileRef& ref);
    EditorSet<SFStreamEditor>& GetStreamSet(EditorSet<SFStreamEditor>& set);
    uint32_t GetStreamCount();
    SFStreamEditor& FindStream(std::string_view key, SFStreamEditor& editor);
    SFStreamEditor& GetStreamAt(uint32_t index, SFStreamEditor& editor);
    /// The stream entry of the key, added empty when absent.
    SFStreamEditor& AddStream(std::string_view key, SFStreamEditor& editor);
};

/// A stream entry of a session file.
class SFStreamEditor : public ElementEditor<SFStreamEditor, AuthorCore::SFStreamEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using SFStreamEditorBase::GetDescription;
    SFStreamDescriptionEditor& GetDescription(SFStreamDescriptionEditor& editor);
};

}  // namespace lumora
