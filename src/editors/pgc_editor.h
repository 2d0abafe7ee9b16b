// The program-chain editor: domain, title set and title, root editor, tracks, entry points,
// seamless-playback tests, stream controls, palette, navigation links and overview keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editors/domain_code.h"
#include "editors/element_editor.h"
#include "schema/generated/element_bases.h"

namespace lumora {

class CAVTreeArrayAccessor;
class LMEditor;
class TTEditor;
class TrackEditor;
class TrackEditorArray;
class TimeMarkerEditorArray;
class EntryPointEditor;
class EntryPointEditorArray;
class AudioStreamControlEditor;
class SPStreamControlEditor;
class ColorPaletteEditor;
class CommandArray;
class NavigationControlEditor;
class LocationEditor;
template <class T>
class EditorArray;

/// The front end's view of a program chain: name, flags and place in the overview.
class OverviewEditor : public ElementEditor<OverviewEditor, AuthorCore::OverviewEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using OverviewEditorBase::GetLocation;
    LocationEditor& GetLocation(LocationEditor& editor);

    uint32_t GetLeft();
    void SetLeft(uint32_t left);
    uint32_t GetTop();
    void SetTop(uint32_t top);
    uint32_t GetHeight();
    void SetHeight(uint32_t height);
    uint32_t GetWidth();
    void SetWidth(uint32_t width);
};

/// One program chain of any domain. Child getters create an absent child with an undo record.
class PGCEditor : public ElementEditor<PGCEditor, AuthorCore::PGCEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using PGCEditorBase::GetEntryPoint;
    using PGCEditorBase::GetOverview;
    using PGCEditorBase::GetTrack;

    /// An editor over the element the cursor stands on; its changes are not recorded for undo.
    explicit PGCEditor(const CAVTreeArrayAccessor& pgcAccessor);

    // Root, domain, title set and title.
    /// A root editor over the script that holds this chain, without history; it shares the
    /// script's cache and stays usable after this editor goes.
    LMEditor GetLMEditor() const;
    /// The code of "domain" (DomainCode); kDomainOther for any other text.
    int32_t GetDomainCode() const;
    bool IsVMGMenu() const;
    /// The code, and "vtsIDReference" for the title-set domains ("" for the others).
    void GetDomainAndVTS(int32_t& code, std::string& vts) const;
    /// As GetDomainAndVTS, with "ttIDReference" whatever the domain.
    void GetDomainVTSAndTitle(int32_t& code, std::string& vts, std::string& title) const;
    /// The title the references name; the tree's not-found error when either is unknown.
    TTEditor& GetTitle(TTEditor& editor) const;

    // Tracks.
    TrackEditorArray& GetTrackArray(TrackEditorArray& array);
    uint32_t GetTrackCount();
    TrackEditor& GetTrack(uint32_t index, TrackEditor& editor);
    /// The first track of the type code; an editor without a node when none.
    TrackEditor& FindTrackOfType(int32_t typeCode, TrackEditor& editor);
    uint32_t CountTracksOfType(int32_t typeCode);
    TrackEditor& InsertTrack(uint32_t index, TrackEditor& editor);
    /// Whether a video track has a stream with closed-caption data for the field (1, else 2).
    bool HasLine21Data(int32_t field);
    /// The web-link time markers ("NetdiscTimeMarker", created when absent).
    TimeMarkerEditorArray& GetTimeMarkers(TimeMarkerEditorArray& array);
    uint32_t GetTimeMarkerCount();

    // Entry points.
    uint32_t GetEntryPointCount();
    /// The number of entry points of type "PGENTRY".
    uint32_t GetProgramEntryCount();
    EntryPointEditorArray& GetEntryPointArray(EntryPointEditorArray& array);
    EntryPointEditor& InsertEntryPoint(uint32_t index, EntryPointEditor& editor);
    /// The entry point at the 0-based index; "index out of range" past the end.
    EntryPointEditor& GetEntryPointAt(uint32_t index, EntryPointEditor& editor);
    /// The n-th entry point, 1-based; an editor without a node for 0 or past the count.
    EntryPointEditor& GetEntryPoint(uint32_t n, EntryPointEditor& editor);
    std::string GetEntryPointName(uint32_t n);
    /// The n-th program entry, 1-based; an editor without a node when there is none.
    EntryPointEditor& GetProgramEntry(uint32_t n, EntryPointEditor& editor);
    std::string GetProgramEntryName(uint32_t n);
    /// The entry point of the key; the tree's not-found error when absent.
    EntryPointEditor& GetEntryPointByKey(std::string_view key, EntryPointEditor& editor);
    /// The entry point of the key; an editor without a node when absent.
    EntryPointEditor& FindEntryPoint(std::string_view key, EntryPointEditor& editor);
    /// The number of the entry point of the key, 0 when absent.
    int32_t GetEntryPointNumberByKey(std::string_view key);

    // Seamless playback and stills.
    bool IsEntryPointSeamless(EntryPointEditor& entryPoint);
    /// The first entry point between the times (inclusive, within 1/3000 s) that is not
    /// seamless; its time goes through the pointer when that is not null.
    bool FindNonSeamlessEntryPointBetween(double from, double to, double* time);
    /// Whether the video tracks after the first both start and end (or continue and change)
    /// at the time.
    bool HasMixedVideoTrackEdgesAt(double time);
    /// Whether the video tracks after the first only start, or only end, at the time.
    bool HasUniformVideoTrackEdgesAt(double time);
    bool EntryPointHasStillOrCommands(EntryPointEditor& entryPoint);
    /// The navigation still time of a title chain played out of sequence, else 0.
    uint32_t GetNonSequentialStillTime();
    bool IsEntryPointFreeOfPGCStill(EntryPointEditor& entryPoint);
    bool LastEntryPointIsPlain();

    // Stream controls and palette (0-based indexes of existing entries).
    EditorArray<AudioStreamControlEditor>& GetAudioStreamControlArray(
        EditorArray<AudioStreamControlEditor>& array);
    EditorArray<SPStreamControlEditor>& GetSubpictureStreamControlArray(
        EditorArray<SPStreamControlEditor>& array);
    AudioStreamControlEditor& InsertAudioStreamControl(uint32_t index,
                                                       AudioStreamControlEditor& editor);
    SPStreamControlEditor& InsertSubpictureStreamControl(uint32_t index,
                                                         SPStreamControlEditor& editor);
    void GetAudioStreamControl(uint32_t index, bool& available, uint32_t& number);
    void SetAudioStreamControl(uint32_t index, bool available, uint32_t number);
    void GetSubpictureStreamControl(uint32_t index, bool& available, uint32_t& fourThree,
                                    uint32_t& wide, uint32_t& letterbox, uint32_t& panScan);
    void SetSubpictureStreamControl(uint32_t index, bool available, uint32_t fourThree,
                                    uint32_t wide, uint32_t letterbox, uint32_t panScan);
    EditorArray<ColorPaletteEditor>& GetColorPaletteArray(EditorArray<ColorPaletteEditor>& array);
    ColorPaletteEditor& GetColorPaletteEntry(uint32_t index, ColorPaletteEditor& editor);
    ColorPaletteEditor& InsertColorPaletteEntry(uint32_t index, ColorPaletteEditor& editor);
    void GetPaletteEntry(uint32_t index, uint32_t& luminance, uint32_t& cr, uint32_t& cb);
    /// Writes an existing entry; 'EDer' -53000 above 15 or past the palette, nothing written.
    void SetPaletteEntry(uint32_t index, uint32_t luminance, uint32_t cr, uint32_t cb);

    // Commands.
    /// The commands run before the chain plays ("PreCommand"), the array created when absent.
    CommandArray& GetPreCommands(CommandArray& array);
    /// The commands run after the chain has played ("PostCommand"), created when absent.
    CommandArray& GetPostCommands(CommandArray& array);

    // Navigation control.
    NavigationControlEditor& GetNavigationControl(NavigationControlEditor& editor);
    std::string GetNextPGCReference();
    void SetNextPGCReference(const std::string& key);
    std::string GetPreviousPGCReference();
    void SetPreviousPGCReference(const std::string& key);
    std::string GetGoUpPGCReference();
    void SetGoUpPGCReference(const std::string& key);
    uint32_t GetStillTime();
    void SetStillTime(uint32_t seconds);
    uint32_t GetPGPlaybackMode();
    void SetPGPlaybackMode(uint32_t mode);

    // Overview.
    OverviewEditor& GetOverview(OverviewEditor& editor);
    std::string GetUserName();
    void SetUserName(const std::string& name);
    bool GetNeedsRefresh();
    void SetNeedsRefresh(bool value);
    bool GetPTLBlockOpDone();
    void SetPTLBlockOpDone(bool value);
    bool GetSelected();
    void SetSelected(bool value);
    bool GetMarked();
    void SetMarked(bool value);
    bool GetFiltered();
    void SetFiltered(bool value);
    bool GetDecluttered();
    void SetDecluttered(bool value);
    uint32_t GetPtlCountryCode();
    void SetPtlCountryCode(uint32_t code);
    void GetOverviewPosition(uint32_t& left, uint32_t& top);
    void SetOverviewPosition(uint32_t left, uint32_t top);
    void GetOverviewSize(uint32_t& height, uint32_t& width);
    void SetOverviewSize(uint32_t height, uint32_t width);

    // Titles.
    /// True when the navigation control's "PGPlaybackMode" is 0; creates nothing.
    bool IsSequential();
};

}  // namespace lumora
