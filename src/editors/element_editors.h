// The concrete editors of the elements of the authoring script, one per element class, with the
// navigation operations the root editor and the numbering use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editors/element_editor.h"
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
LUMORA_PLAIN_EDITOR(LocationEditor, LocationEditorBase);
LUMORA_PLAIN_EDITOR(AudioStreamControlEditor, AudioStreamControlEditorBase);
LUMORA_PLAIN_EDITOR(SPStreamControlEditor, SPStreamControlEditorBase);
LUMORA_PLAIN_EDITOR(ColorPaletteEditor, ColorPaletteEditorBase);
LUMORA_PLAIN_EDITOR(NavigationControlEditor, NavigationControlEditorBase);
LUMORA_PLAIN_EDITOR(TimeMarkerEditor, TimeMarkerEditorBase);
LUMORA_PLAIN_EDITOR(StreamAttributeEditor, StreamAttributeEditorBase);
LUMORA_PLAIN_EDITOR(VideoAttributeEditor, VideoEditorBase);
LUMORA_PLAIN_EDITOR(AudioSPUAttributeEditor, AudioSubpictureStreamAttributeEditorBase);
LUMORA_PLAIN_EDITOR(NetdiscEventEditor, NetdiscEventEditorBase);
LUMORA_PLAIN_EDITOR(ComponentsEditor, ComponentsEditorBase);
LUMORA_PLAIN_EDITOR(TextDataEditor, TextDataEditorBase);
LUMORA_PLAIN_EDITOR(TextDataSRPEditor, TextDataSRPEditorBase);
LUMORA_PLAIN_EDITOR(GroupEditor, GroupEditorBase);
LUMORA_PLAIN_EDITOR(ATTEditor, ATTEditorBase);
LUMORA_PLAIN_EDITOR(PrimaryVolumeDescriptorEditor, PrimaryVolumeDescriptorEditorBase);

#undef LUMORA_PLAIN_EDITOR

/// One entry point of a program chain: a cell start ("JUMPPT") or a program entry ("PGENTRY").
class EntryPointEditor : public ElementEditor<EntryPointEditor, AuthorCore::EntryPointEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    bool IsJumpPoint() const;
    bool IsProgramEntry() const;
    /// A jump point's cell number (its position in the chain's entry points, from 1); for any
    /// other entry point its program number (1 + the program entries before it).
    int32_t GetNumber() const;
    /// "userName (n)" when the entry point has a user name, else "Cell n" or "PG n".
    std::string GetDisplayName() const;
    /// The cell commands ("CellCommand", created with an undo record when absent).
    CommandArray& GetCellCommands(CommandArray& array);
    /// The number of cell commands; creates nothing.
    uint32_t GetCellCommandCount() const;
    bool HasCellCommands() const;
};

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

class OverviewEditor : public ElementEditor<OverviewEditor, AuthorCore::OverviewEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using OverviewEditorBase::GetLocation;
    LocationEditor& GetLocation(LocationEditor& editor);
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

class StreamEditor : public ElementEditor<StreamEditor, AuthorCore::StreamEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    ButtonActionEditorArray& GetButtonArray(ButtonActionEditorArray& array);
};

class StreamAttributesEditor
    : public ElementEditor<StreamAttributesEditor, AuthorCore::StreamAttributesEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    VideoAttributeEditor& GetVideoAttributes(VideoAttributeEditor& editor);
};

class TrackEditor : public ElementEditor<TrackEditor, AuthorCore::TrackEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using TrackEditorBase::GetStream;
    StreamEditorArray& GetStreamArray(StreamEditorArray& array);
    StreamEditor& GetStream(uint32_t index, StreamEditor& editor);
};

class PGCEditor : public ElementEditor<PGCEditor, AuthorCore::PGCEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using PGCEditorBase::GetOverview;
    using PGCEditorBase::GetTrack;

    uint32_t GetEntryPointCount();
    /// The number of entry points of type "PGENTRY".
    uint32_t GetProgramEntryCount();
    EntryPointEditor& GetEntryPointByKey(std::string_view key, EntryPointEditor& editor);

    TrackEditorArray& GetTrackArray(TrackEditorArray& array);
    TrackEditor& GetTrack(uint32_t index, TrackEditor& editor);
    EntryPointEditorArray& GetEntryPointArray(EntryPointEditorArray& array);
    EditorArray<AudioStreamControlEditor>& GetAudioStreamControlArray(
        EditorArray<AudioStreamControlEditor>& array);
    EditorArray<SPStreamControlEditor>& GetSubpictureStreamControlArray(
        EditorArray<SPStreamControlEditor>& array);
    EditorArray<ColorPaletteEditor>& GetColorPaletteArray(EditorArray<ColorPaletteEditor>& array);
    ColorPaletteEditor& GetColorPaletteEntry(uint32_t index, ColorPaletteEditor& editor);
    NavigationControlEditor& GetNavigationControl(NavigationControlEditor& editor);
    OverviewEditor& GetOverview(OverviewEditor& editor);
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
