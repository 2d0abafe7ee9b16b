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
class PGCArray;
class LMEditor;
class VTSEditorArray;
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
LUMORA_PLAIN_EDITOR(PTLLevelEditor, ParentalManagementTableEditorBase);
LUMORA_PLAIN_EDITOR(PTTEditor, PTTEditorBase);
LUMORA_PLAIN_EDITOR(SRPEditor, SRPEditorBase);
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
LUMORA_PLAIN_EDITOR(PrimaryVolumeDescriptorEditor, PrimaryVolumeDescriptorEditorBase);

#undef LUMORA_PLAIN_EDITOR

/// The video manager's information: its categories and region flags.
class VMGIEditor : public ElementEditor<VMGIEditor, AuthorCore::VMGIEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    /// Whether region r (1 to 8) is excluded: item r - 1 of "VMG_CAT"; false for any other r.
    bool GetRegionRMA(uint32_t region) const;
};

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
    /// The descriptor item "PrimaryVolumeDescripter" of "ISO9660", created when absent: the
    /// one the default skeleton makes and the image builder reads.
    PrimaryVolumeDescriptorEditor& GetPrimaryVolumeDescriptor(
        PrimaryVolumeDescriptorEditor& editor);
    /// That descriptor's "PublisherIdentifier".
    std::string GetPublisherIdentifier();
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

/// The video manager's view of the front end: its starting choices and the parental countries.
class VMGOverviewEditor
    : public ElementEditor<VMGOverviewEditor, AuthorCore::VMGOverviewEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using VMGOverviewEditorBase::SetParentalCountry;

    /// Writes item index of the countries as the code's two letters, high byte first.
    void SetParentalCountry(uint32_t index, uint16_t countryCode);
    /// Item index of the countries read back as a code: first letter × 256 + second letter.
    uint16_t GetParentalCountryCode(uint32_t index) const;
};

/// The kind of title set an audio title entry plays ("ATTType").
enum TitleSetTypeCode : int32_t {
    kTitleSetTypeNone = 0,
    kTitleSetTypeAudioOnly = 1,     ///< "AOTT"
    kTitleSetTypeAudioVideo = 2,    ///< "AVTT"
    kTitleSetTypeAudioAndBoth = 3,  ///< "AOTT/AVTT"
};

/// One audio title entry of the audio manager.
class ATTEditor : public ElementEditor<ATTEditor, AuthorCore::ATTEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    /// The TitleSetTypeCode of "ATTType" (compared exactly); kTitleSetTypeNone for other text.
    int32_t GetTitleSetType() const;
    /// Writes the text of the code; any other code writes "" (the default: the key goes).
    void SetTitleSetType(int32_t code);
};

class LUEditor : public ElementEditor<LUEditor, AuthorCore::LanguageUnitEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    uint32_t GetSRPCount();
    SRPEditor& FindSRP(std::string_view key, SRPEditor& editor);
    MenuSRPEditorArray& GetSRPArray(MenuSRPEditorArray& array);
    SRPEditor& GetSRP(uint32_t index, SRPEditor& editor);
    /// Sorts the unit's menu search pointers (MenuSRPLess).
    void SortSearchPointers(const PGCArray& pgcs);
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

    // Parental levels. A country is a 16-bit code of two letters, the first in the high byte;
    // its table in "PTL_MAI" is named by the low byte's letter, then the high byte's.
    /// Whether "PTL_MAI" holds a table for the country; creates nothing.
    bool HasParentalCountry(uint16_t countryCode) const;
    /// Removes every country of "PTL_MAI", last first.
    void ClearParentalTable();
    /// The 16-bit mask of the level (1..8; 'EDer' -1 otherwise) in the country: computed for
    /// the default country ZZ, read from the table for the others. A country without a table
    /// reports the failed check and answers 0.
    uint16_t GetParentalLevelMask(uint16_t countryCode, int32_t level);
    /// The mask and country of the program chains of a menu of the language unit: the group's
    /// levels for a chain of a parental block, else its own; mask 0 and country ZZ when no
    /// search pointer carries the menu.
    void GetMenuParentalInfo(uint32_t& mask, uint16_t& countryCode, uint16_t languageCode,
                             uint32_t menuID, const PGCArray& pgcs);
    /// Gives the menu's program chains the mask and country; a parental block is assigned once.
    void SetMenuParentalInfo(uint32_t mask, uint16_t countryCode, uint16_t languageCode,
                             uint32_t menuID, const PGCArray& pgcs);

    // Menus.
    /// The "MenuID" and language code of the menu search pointer of the key; 'EDer' -1 when
    /// none has it.
    void FindMenuPGCSRP(std::string_view srpKey, uint32_t& menuID, uint16_t& languageCode);
    /// Whether a menu program chain has closed-caption data for the field (1, else 2).
    bool MenusHaveLine21Data(int32_t field, const PGCArray& pgcs);
    /// Whether a menu program chain is not marked filtered in the overview.
    bool MenusHaveUnfilteredPGC(const PGCArray& pgcs);
    /// Removes every menu language unit without search pointers.
    void RemoveEmptyLanguageUnits();
    /// The video format of the first menu language unit whose search pointers lead to a video
    /// stream (see SRPEditorArray::GetVideoFormat); false, flags untouched, when none does.
    bool GetMenuVideoFormat(bool& aspectNotTwo, bool& ntsc, const PGCArray& pgcs) const;

    // Children, created when absent.
    using VMGEditorBase::GetMenuStreamAttributes;
    using VMGEditorBase::GetVMGI;
    VMGIEditor& GetVMGI(VMGIEditor& editor);
    StreamAttributesEditor& GetMenuStreamAttributes(StreamAttributesEditor& editor);
};

class AMGEditor : public ElementEditor<AMGEditor, AuthorCore::AMGEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    /// The language unit with the code; an editor without a node when none has it.
    LUEditor& FindLanguageUnit(uint16_t code, LUEditor& editor);
    LUEditorArray& GetLUArray(LUEditorArray& array);
    LUEditor& GetLanguageUnit(uint32_t index, LUEditor& editor);
    /// Whether a menu program chain has closed-caption data for the field (1, else 2).
    bool MenusHaveLine21Data(int32_t field, const PGCArray& pgcs);
    /// Removes every menu language unit without search pointers.
    void RemoveEmptyLanguageUnits();
    /// As VMGEditor::GetMenuVideoFormat, over the audio manager's menus.
    bool GetMenuVideoFormat(bool& aspectNotTwo, bool& ntsc, const PGCArray& pgcs) const;

    // Children, created when absent.
    using AMGEditorBase::GetMenuStreamAttributes;
    StreamAttributesEditor& GetMenuStreamAttributes(StreamAttributesEditor& editor);
};

/// The playback type of a title: four playback-type bits and the title type "TT_TY".
class TT_PB_TYEditor : public ElementEditor<TT_PB_TYEditor, AuthorCore::TT_PB_TYEditorBase> {
  public:
    using ElementEditor::ElementEditor;
};

class TTEditor : public ElementEditor<TTEditor, AuthorCore::TTEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    EditorArray<PTTEditor>& GetPTTArray(EditorArray<PTTEditor>& array);
    uint32_t GetPTTCount();
    PTTEditor& FindPTT(std::string_view key, PTTEditor& editor);
    /// The part of title at the index.
    PTTEditor& GetPTT(uint32_t index, PTTEditor& editor);

    // Playback type and title type.
    /// The "TT_PB_TY" child, created with an undo record when absent.
    TT_PB_TYEditor& GetPlaybackType(TT_PB_TYEditor& editor);
    /// "TT_PB_TY1" to "TT_PB_TY4" for bit 1 to 4; std::out_of_range for any other bit, with
    /// nothing changed.
    uint32_t GetTT_PB_TYBit(uint32_t bit);
    void SetTT_PB_TYBit(uint32_t bit, uint32_t value);
    void SetTitleType(uint32_t value);
    /// True when at most one title-domain program chain of the array names this title and it
    /// is sequential and linked to no other chain; creates nothing.
    bool IsOneSequentialPGCTitle(const PGCArray& pgcs);
    /// "TT_TY" 0 for a title of one sequential program chain, else 1.
    void UpdateTitleType(const PGCArray& pgcs);
    /// A new part of title naming the search pointer and entry point: appended with an empty
    /// beforeKey, else inserted before the part of that key (the tree's not-found error when
    /// there is none).
    PTTEditor AddPTT(const std::string& srpKey, const std::string& entryName,
                     std::string_view beforeKey);
};

class VTSMEditor : public ElementEditor<VTSMEditor, AuthorCore::VTSMEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    LUEditorArray& GetLUArray(LUEditorArray& array);
    /// Sorts the menu search pointers of every language unit, each unit by itself.
    void SortSearchPointers(const PGCArray& pgcs);
};

class VTSEditor : public ElementEditor<VTSEditor, AuthorCore::VTSEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using VTSEditorBase::GetMenuStreamAttributes;
    using VTSEditorBase::GetTitleStreamAttributes;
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
    /// The program chain ("bpIDReference") of the title search pointer of the key.
    std::string GetSRPPGCReference(std::string_view srpKey);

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

    // Search pointers.
    /// The "MenuID" and language code of the menu search pointer of the key ("VTSM" is created
    /// when absent); 'EDer' -1 "Failed to find PGC SRP <key>" when none has it.
    void FindMenuPGCSRP(std::string_view srpKey, uint32_t& menuID, uint16_t& languageCode);
    /// Sorts the menu search pointers of every unit, then the title search pointers, all
    /// planned before the first move.
    void SortSearchPointers(LMEditor& root);

    // Titles and parts of title.
    TTEditor& GetTitle(uint32_t index, TTEditor& editor);
    /// The key of the title's entry program chain (the first title search pointer whose chain
    /// has "entryType" set and names the title), "" when none; creates nothing.
    std::string FindTitleEntryPGC(std::string_view titleKey, const PGCArray& pgcs);
    /// Rebuilds the parts of title of every title from the entry points of its program chains.
    /// Every look-up is made before the first change, so a dangling reference changes nothing.
    void RebuildPTTs(const PGCArray& pgcs);
    void UpdateTitleTypes(const PGCArray& pgcs);

    // Stream attributes, created when absent.
    StreamAttributesEditor& GetMenuStreamAttributes(StreamAttributesEditor& editor);
    StreamAttributesEditor& GetTitleStreamAttributes(StreamAttributesEditor& editor);

    // Video format (see SRPEditorArray::GetVideoFormat); both create nothing.
    /// Over the menu language units in order; false, flags untouched, when none answers.
    bool GetMenuVideoFormat(bool& aspectNotTwo, bool& ntsc, const PGCArray& pgcs) const;
    /// Over the title search pointers.
    bool GetTitleVideoFormat(bool& aspectNotTwo, bool& ntsc, const PGCArray& pgcs) const;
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
