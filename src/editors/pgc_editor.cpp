/*
 * Edits one program chain of the authoring tree: its domain and title, tracks, entry points,
 * stream controls, palette, pre- and post-commands, navigation links and the overview data kept
 * for it. Each accessor builds a local editor array over a child of the chain, uses it and lets it
 * go, so no array is held between calls. The seamless tests combine an entry point's own flags,
 * the entry point before it, and EdgesAt. EdgesAt scans the video tracks after the first to see
 * how their streams meet the entry time. Macros generate the get/set pairs that pass navigation,
 * overview and location fields through to child editors.
 */
#include "editors/pgc_editor.h"

#include <cmath>

#include "editors/editor_arrays.h"
#include "editors/lm_editor.h"
#include "editors/record_without_history.h"
#include "runtime/errors.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

// One three-hundredth of a frame at 10 frames a second: times closer than this are the same.
constexpr double kEdgeTolerance = 1.0 / 3000.0;
// A palette holds at most this many entries; SetPaletteEntry refuses index 16 and above.
constexpr uint32_t kPaletteSize = 16;
// The error number carried by each refusal in SetPaletteEntry.
constexpr int32_t kIllegalPaletteIndex = -53000;

// How the video tracks after the first meet a time: each track's streams either continue
// through it, end at it, or start at it.
struct VideoTrackEdges {
    // Counts of tracks, not streams; each scanned track adds to at most one of the three.
    int continuing = 0;
    int ending = 0;
    int starting = 0;

    // Mixed means some tracks start while others end at the time, or some track continues through
    // it while another starts or ends. For example, continuing 1 and ending 1 is mixed; ending 2
    // is not.
    bool Mixed() const {
        return (starting != 0 && ending != 0) ||
               (continuing != 0 && (starting != 0 || ending != 0));
    }
    // Uniform means not mixed and at least one track starts or ends. All tracks continuing, or no
    // tracks at all, is neither mixed nor uniform.
    bool Uniform() const { return !Mixed() && (starting != 0 || ending != 0); }
};

VideoTrackEdges EdgesAt(PGCEditor& pgc, double time) {
    VideoTrackEdges edges;
    TrackEditorArray tracks;
    pgc.GetTrackArray(tracks);
    // Scanning starts at index 1, so the first track is never counted. It stops at the first track
    // that is not video, so only the video tracks directly after the first are read.
    for (size_t t = 1, count = tracks.GetCount(); t < count; ++t) {
        TrackEditor track = tracks.At(t);
        if (track.GetTrackTypeIndex() != kTrackVideo) break;
        bool ends = false;
        bool starts = false;
        StreamEditorArray streams;
        for (StreamEditor stream : track.GetStreamArray(streams)) {
            const double start = stream.GetPgcRelativeStartTime();
            const double end = stream.GetPgcRelativeEndTime();
            const bool near_start = std::fabs(start - time) < kEdgeTolerance;
            const bool near_end = std::fabs(end - time) < kEdgeTolerance;
            // The end test comes before the start test. With stream A from 0 to 5 and stream B
            // from 5 to 9 at time 5, A sets ends and B sets starts, so the track counts as
            // continuing. A stream that spans the time sets both at once.
            if (near_end) {
                ends = true;
            } else if (near_start) {
                starts = true;
            } else if (start < time && time < end) {
                ends = starts = true;
            }
            // Reading stops at the first stream that starts at or after the time; later streams of
            // the track are not read.
            if (near_start || time < start) break;
        }
        if (ends && starts) {
            ++edges.continuing;
        } else if (ends) {
            ++edges.ending;
        } else if (starts) {
            ++edges.starting;
        }
    }
    return edges;
}

// The path runs from the chain node up to its array node and then to the script root. A chain that
// lacks either parent throws BadEditorExcept.
AVTree* ScriptRootOf(const EditorBase& pgc) {
    pgc.CheckValid();
    AVTreeMultiNode* array = pgc.GetNode()->GetParent();
    AVTreeMultiNode* root = array ? array->GetParent() : nullptr;
    if (!root) throw BadEditorExcept("PGC not in a script");
    return AsTree(root);
}

}  // namespace

PGCEditor::PGCEditor(const CAVTreeArrayAccessor& pgcAccessor)
    : ElementEditor(RecordWithoutHistory(pgcAccessor)) {}

// ---- root, domain, title set and title ----

LMEditor PGCEditor::GetLMEditor() const {
    // The manager is built with a default-constructed undo accessor, unlike GetTitle, which passes
    // this editor's own.
    return LMEditor(ScriptRootOf(*this), AVUndo::AVUndoAccessor());
}

// Any domain text not listed here, including empty text, maps to kDomainOther.
int32_t PGCEditor::GetDomainCode() const {
    const std::string domain = GetDomain();
    if (domain == "FP") return kDomainFirstPlay;
    if (domain == "VMGM") return kDomainVMGMenu;
    if (domain == "VTSM") return kDomainVTSMenu;
    if (domain == "VTS") return kDomainTitle;
    if (domain == "AMGM") return kDomainAMGMenu;
    return kDomainOther;
}

bool PGCEditor::IsVMGMenu() const {
    return GetDomainCode() == kDomainVMGMenu;
}

void PGCEditor::GetDomainAndVTS(int32_t& code, std::string& vts) const {
    code = GetDomainCode();
    // Only title-set menus and titles carry a title set; every other domain gets an empty vts.
    vts = (code == kDomainVTSMenu || code == kDomainTitle) ? GetVtsIDReference() : std::string();
}

void PGCEditor::GetDomainVTSAndTitle(int32_t& code, std::string& vts, std::string& title) const {
    GetDomainAndVTS(code, vts);
    title = GetTtIDReference();
}

TTEditor& PGCEditor::GetTitle(TTEditor& editor) const {
    // Looked up with this editor's history, so changes made through the title are recorded.
    LMEditor root(ScriptRootOf(*this), GetUndoAccessor());
    VTSEditor vts;
    return root.FindVTS(GetVtsIDReference(), vts).FindTitle(GetTtIDReference(), editor);
}

// ---- tracks ----

TrackEditorArray& PGCEditor::GetTrackArray(TrackEditorArray& array) {
    // Each array accessor below fills the caller's array from a child handle of the chain. The
    // single-element helpers use a local array that lasts only for the call and assign the element
    // to the caller's editor.
    return FillArray(array, GetTrack());
}

uint32_t PGCEditor::GetTrackCount() {
    TrackEditorArray tracks;
    return static_cast<uint32_t>(GetTrackArray(tracks).GetCount());
}

TrackEditor& PGCEditor::GetTrack(uint32_t index, TrackEditor& editor) {
    TrackEditorArray tracks;
    return editor = GetTrackArray(tracks).At(index);
}

TrackEditor& PGCEditor::FindTrackOfType(int32_t typeCode, TrackEditor& editor) {
    TrackEditorArray tracks;
    return editor = GetTrackArray(tracks).FindByType(typeCode);
}

uint32_t PGCEditor::CountTracksOfType(int32_t typeCode) {
    TrackEditorArray tracks;
    // Counts the tracks whose type index equals typeCode, in any position.
    return static_cast<uint32_t>(GetTrackArray(tracks).CountIf(
        [typeCode](const TrackEditor& track) { return track.GetTrackTypeIndex() == typeCode; }));
}

TrackEditor& PGCEditor::InsertTrack(uint32_t index, TrackEditor& editor) {
    TrackEditorArray tracks;
    return editor = GetTrackArray(tracks).Insert(index);
}

bool PGCEditor::HasLine21Data(int32_t field) {
    TrackEditorArray tracks;
    for (TrackEditor track : GetTrackArray(tracks)) {
        if (track.GetTrackTypeIndex() == kTrackVideo && track.HasLine21Data(field)) return true;
    }
    return false;
}

// ---- entry points ----

uint32_t PGCEditor::GetEntryPointCount() {
    EntryPointEditorArray entries;
    return static_cast<uint32_t>(GetEntryPointArray(entries).GetCount());
}

uint32_t PGCEditor::GetProgramEntryCount() {
    EntryPointEditorArray entries;
    // Counts the entry points whose point type is "PGENTRY".
    return static_cast<uint32_t>(GetEntryPointArray(entries).CountIf(
        [](const EntryPointEditor& entry) { return entry.GetBPointType() == "PGENTRY"; }));
}

EntryPointEditorArray& PGCEditor::GetEntryPointArray(EntryPointEditorArray& array) {
    return FillArray(array, GetEntryPoint());
}

EntryPointEditor& PGCEditor::InsertEntryPoint(uint32_t index, EntryPointEditor& editor) {
    EntryPointEditorArray entries;
    return editor = GetEntryPointArray(entries).Insert(index);
}

EntryPointEditor& PGCEditor::GetEntryPointAt(uint32_t index, EntryPointEditor& editor) {
    EntryPointEditorArray entries;
    return editor = GetEntryPointArray(entries).At(index);
}

// Numbering is one-based. With 3 entry points, n = 3 reads At(2), while n = 0 or n = 4 returns an
// invalid editor instead of failing.
EntryPointEditor& PGCEditor::GetEntryPoint(uint32_t n, EntryPointEditor& editor) {
    EntryPointEditorArray entries;
    GetEntryPointArray(entries);
    if (n == 0 || n > entries.GetCount()) return editor = EntryPointEditor();
    return editor = entries.At(n - 1);
}

std::string PGCEditor::GetEntryPointName(uint32_t n) {
    EntryPointEditor entry;
    // An n that is out of range gives an empty name.
    return GetEntryPoint(n, entry).IsValid() ? entry.GetName() : std::string();
}

EntryPointEditor& PGCEditor::GetProgramEntry(uint32_t n, EntryPointEditor& editor) {
    EntryPointEditorArray entries;
    uint32_t seen = 0;
    for (EntryPointEditor entry : GetEntryPointArray(entries)) {
        // Only program entries are counted, one-based. n = 2 returns the second program entry even
        // when other entry points lie between; n = 0 never matches, because seen is at least 1
        // after the increment.
        if (entry.IsProgramEntry() && ++seen == n) return editor = entry;
    }
    return editor = EntryPointEditor();
}

std::string PGCEditor::GetProgramEntryName(uint32_t n) {
    EntryPointEditor entry;
    return GetProgramEntry(n, entry).IsValid() ? entry.GetName() : std::string();
}

EntryPointEditor& PGCEditor::GetEntryPointByKey(std::string_view key, EntryPointEditor& editor) {
    EntryPointEditorArray entries;
    // The key goes straight to Find, unlike FindEntryPoint, which first checks that the key is
    // non-empty and present.
    return editor = GetEntryPointArray(entries).Find(key);
}

EntryPointEditor& PGCEditor::FindEntryPoint(std::string_view key, EntryPointEditor& editor) {
    EntryPointEditorArray entries;
    GetEntryPointArray(entries);
    // An empty or absent key gives an invalid editor without calling Find.
    if (key.empty() || !entries.HasChild(key)) return editor = EntryPointEditor();
    return editor = entries.Find(key);
}

int32_t PGCEditor::GetEntryPointNumberByKey(std::string_view key) {
    EntryPointEditor entry;
    // 0 stands for an entry point that was not found.
    return FindEntryPoint(key, entry).IsValid() ? entry.GetNumber() : 0;
}

// ---- seamless playback and stills ----

bool PGCEditor::IsEntryPointSeamless(EntryPointEditor& entryPoint) {
    // An entry point is seamless only when the user flag is set and it is neither at time 0 nor
    // first in the list.
    if (!entryPoint.GetUserSeamlessFlag()) return false;
    const double time = entryPoint.GetPgcRelativeTime();
    const size_t index = entryPoint.GetIndexInParent();
    if (time == 0 || index == 0) return false;
    EntryPointEditor previous;
    // A still or cell commands on the entry point just before this one breaks seamless playback
    // into it.
    if (EntryPointHasStillOrCommands(GetEntryPointAt(static_cast<uint32_t>(index - 1), previous))) {
        return false;
    }
    // Video tracks whose streams start and end in a mixed way at this time also rule out seamless
    // playback.
    return !HasMixedVideoTrackEdgesAt(time);
}

bool PGCEditor::FindNonSeamlessEntryPointBetween(double from, double to, double* time) {
    EntryPointEditorArray entries;
    for (EntryPointEditor entry : GetEntryPointArray(entries)) {
        const double t = entry.GetPgcRelativeTime();
        // Both ends of the range are inclusive, and a time within kEdgeTolerance of either end
        // counts too, even when it lies just outside.
        const bool within = (from <= t && t <= to) || std::fabs(t - from) < kEdgeTolerance ||
                            std::fabs(t - to) < kEdgeTolerance;
        // The first non-seamless entry point in list order is returned, which is the earliest only
        // when entries are in time order.
        if (within && !IsEntryPointSeamless(entry)) {
            // time may be null when only the yes/no answer is wanted.
            if (time) *time = t;
            return true;
        }
    }
    return false;
}

bool PGCEditor::HasMixedVideoTrackEdgesAt(double time) {
    return EdgesAt(*this, time).Mixed();
}

bool PGCEditor::HasUniformVideoTrackEdgesAt(double time) {
    return EdgesAt(*this, time).Uniform();
}

bool PGCEditor::EntryPointHasStillOrCommands(EntryPointEditor& entryPoint) {
    return entryPoint.GetStillTime() != 0 || entryPoint.HasCellCommands();
}

uint32_t PGCEditor::GetNonSequentialStillTime() {
    // Only a title-domain chain with a non-zero playback mode reports its still time here; every
    // other chain reports 0.
    if (GetDomainCode() != kDomainTitle || GetPGPlaybackMode() == 0) return 0;
    return GetStillTime();
}

bool PGCEditor::IsEntryPointFreeOfPGCStill(EntryPointEditor& entryPoint) {
    // Only the last entry point can be held by the chain's non-sequential still.
    const bool last = entryPoint.GetIndexInParent() + 1 == GetEntryPointCount();
    return !(last && GetNonSequentialStillTime() != 0);
}

bool PGCEditor::LastEntryPointIsPlain() {
    const uint32_t count = GetEntryPointCount();
    // A chain with no entry points, or with a non-sequential still, has no plain last entry point.
    if (count == 0 || GetNonSequentialStillTime() != 0) return false;
    EntryPointEditor last;
    return !EntryPointHasStillOrCommands(GetEntryPointAt(count - 1, last));
}

// ---- stream controls and palette ----

EditorArray<AudioStreamControlEditor>& PGCEditor::GetAudioStreamControlArray(
    EditorArray<AudioStreamControlEditor>& array) {
    return FillArray(array, GetPGC_AST_CTLT());
}

EditorArray<SPStreamControlEditor>& PGCEditor::GetSubpictureStreamControlArray(
    EditorArray<SPStreamControlEditor>& array) {
    return FillArray(array, GetPGC_SPST_CTLT());
}

AudioStreamControlEditor& PGCEditor::InsertAudioStreamControl(uint32_t index,
                                                              AudioStreamControlEditor& editor) {
    EditorArray<AudioStreamControlEditor> controls;
    return editor = GetAudioStreamControlArray(controls).Insert(index);
}

SPStreamControlEditor& PGCEditor::InsertSubpictureStreamControl(uint32_t index,
                                                                SPStreamControlEditor& editor) {
    EditorArray<SPStreamControlEditor> controls;
    return editor = GetSubpictureStreamControlArray(controls).Insert(index);
}

void PGCEditor::GetAudioStreamControl(uint32_t index, bool& available, uint32_t& number) {
    EditorArray<AudioStreamControlEditor> controls;
    const AudioStreamControlEditor control = GetAudioStreamControlArray(controls).At(index);
    available = control.GetAvailabilityFlag();
    // The stream number is read only for an available control; an unavailable one reports 0.
    number = available ? control.GetDecodingAudioStreamNumber() : 0;
}

void PGCEditor::SetAudioStreamControl(uint32_t index, bool available, uint32_t number) {
    EditorArray<AudioStreamControlEditor> controls;
    AudioStreamControlEditor control = GetAudioStreamControlArray(controls).At(index);
    control.SetAvailabilityFlag(available);
    // An unavailable control is stored with stream number 0, whatever number was passed.
    control.SetDecodingAudioStreamNumber(available ? number : 0);
}

void PGCEditor::GetSubpictureStreamControl(uint32_t index, bool& available, uint32_t& fourThree,
                                           uint32_t& wide, uint32_t& letterbox, uint32_t& panScan) {
    EditorArray<SPStreamControlEditor> controls;
    const SPStreamControlEditor control = GetSubpictureStreamControlArray(controls).At(index);
    available = control.GetAvailabilityFlag();
    fourThree = available ? control.GetDecodingSPStream4To3() : 0;
    wide = available ? control.GetDecodingSPStreamWide() : 0;
    letterbox = available ? control.GetDecodingSPStreamLetterbox() : 0;
    // All four decoding numbers read as 0 when the control is unavailable.
    panScan = available ? control.GetDecodingSPStreamPanScan() : 0;
}

void PGCEditor::SetSubpictureStreamControl(uint32_t index, bool available, uint32_t fourThree,
                                           uint32_t wide, uint32_t letterbox, uint32_t panScan) {
    EditorArray<SPStreamControlEditor> controls;
    SPStreamControlEditor control = GetSubpictureStreamControlArray(controls).At(index);
    control.SetAvailabilityFlag(available);
    control.SetDecodingSPStream4To3(available ? fourThree : 0);
    control.SetDecodingSPStreamWide(available ? wide : 0);
    control.SetDecodingSPStreamLetterbox(available ? letterbox : 0);
    control.SetDecodingSPStreamPanScan(available ? panScan : 0);
}

EditorArray<ColorPaletteEditor>& PGCEditor::GetColorPaletteArray(
    EditorArray<ColorPaletteEditor>& array) {
    return FillArray(array, GetPGC_PLT());
}

ColorPaletteEditor& PGCEditor::GetColorPaletteEntry(uint32_t index, ColorPaletteEditor& editor) {
    EditorArray<ColorPaletteEditor> palette;
    return editor = GetColorPaletteArray(palette).At(index);
}

ColorPaletteEditor& PGCEditor::InsertColorPaletteEntry(uint32_t index, ColorPaletteEditor& editor) {
    EditorArray<ColorPaletteEditor> palette;
    return editor = GetColorPaletteArray(palette).Insert(index);
}

void PGCEditor::GetPaletteEntry(uint32_t index, uint32_t& luminance, uint32_t& cr, uint32_t& cb) {
    ColorPaletteEditor entry;
    GetColorPaletteEntry(index, entry);
    luminance = entry.GetLuminance();
    cr = entry.GetCr();
    cb = entry.GetCb();
}

void PGCEditor::SetPaletteEntry(uint32_t index, uint32_t luminance, uint32_t cr, uint32_t cb) {
    const auto illegal = [] {
        return BR_X(kDomainED, kIllegalPaletteIndex, "SetPaletteEntry() - Illegal index value");
    };
    // Three checks raise the same error: the index against the fixed size, then that the palette
    // exists, then the index against the palette's actual count.
    if (index >= kPaletteSize) throw illegal();
    // An absent palette is refused without being created, so a failure changes nothing.
    if (!HasChild("PGC_PLT")) throw illegal();
    EditorArray<ColorPaletteEditor> palette;
    if (index >= GetColorPaletteArray(palette).GetCount()) throw illegal();
    // The array was filled by the count check just above, so At reads the same palette.
    ColorPaletteEditor entry = palette.At(index);
    entry.SetLuminance(luminance);
    entry.SetCr(cr);
    entry.SetCb(cb);
}

// ---- commands ----

CommandArray& PGCEditor::GetPreCommands(CommandArray& array) {
    const EditorArrayHandle handle = GetPreCommand();
    // The command array is built from the handle together with the handle's class key.
    return array = CommandArray(handle, handle.GetClassKey());
}

CommandArray& PGCEditor::GetPostCommands(CommandArray& array) {
    const EditorArrayHandle handle = GetPostCommand();
    return array = CommandArray(handle, handle.GetClassKey());
}

// ---- navigation control ----

NavigationControlEditor& PGCEditor::GetNavigationControl(NavigationControlEditor& editor) {
    return editor = NavigationControlEditor(GetPGC_NV_CTL());
}

// Generates a get/set pair that passes a field through to the navigation control. Name is this
// editor's method name and Key is the control's accessor; each call builds its own control editor.
#define LUMORA_NAVIGATION_KEY(Name, Key, Type)              \
    Type PGCEditor::Get##Name() {                           \
        NavigationControlEditor navigation;                 \
        return GetNavigationControl(navigation).Get##Key(); \
    }                                                       \
    void PGCEditor::Set##Name(Type value) {                 \
        NavigationControlEditor navigation;                 \
        GetNavigationControl(navigation).Set##Key(value);   \
    }

#define LUMORA_NAVIGATION_TEXT(Name, Key)                   \
    std::string PGCEditor::Get##Name() {                    \
        NavigationControlEditor navigation;                 \
        return GetNavigationControl(navigation).Get##Key(); \
    }                                                       \
    void PGCEditor::Set##Name(const std::string& value) {   \
        NavigationControlEditor navigation;                 \
        GetNavigationControl(navigation).Set##Key(value);   \
    }

// The three links are kept as text keys of search pointers, not as indices.
LUMORA_NAVIGATION_TEXT(NextPGCReference, SrpIDReferenceNextPGCN)
LUMORA_NAVIGATION_TEXT(PreviousPGCReference, SrpIDReferencePreviousPGCN)
LUMORA_NAVIGATION_TEXT(GoUpPGCReference, SrpIDReferenceGoUpPGCN)
LUMORA_NAVIGATION_KEY(StillTime, StillTime, uint32_t)
LUMORA_NAVIGATION_KEY(PGPlaybackMode, PGPlaybackMode, uint32_t)

#undef LUMORA_NAVIGATION_TEXT
#undef LUMORA_NAVIGATION_KEY

// ---- overview ----

OverviewEditor& PGCEditor::GetOverview(OverviewEditor& editor) {
    return editor = OverviewEditor(GetOverview());
}

// Generates a get/set pair that passes a field of the same name through to the overview editor.
#define LUMORA_OVERVIEW_KEY(Name, Type)           \
    Type PGCEditor::Get##Name() {                 \
        OverviewEditor overview;                  \
        return GetOverview(overview).Get##Name(); \
    }                                             \
    void PGCEditor::Set##Name(Type value) {       \
        OverviewEditor overview;                  \
        GetOverview(overview).Set##Name(value);   \
    }

LUMORA_OVERVIEW_KEY(NeedsRefresh, bool)
LUMORA_OVERVIEW_KEY(PTLBlockOpDone, bool)
LUMORA_OVERVIEW_KEY(Selected, bool)
LUMORA_OVERVIEW_KEY(Marked, bool)
LUMORA_OVERVIEW_KEY(Filtered, bool)
LUMORA_OVERVIEW_KEY(Decluttered, bool)
LUMORA_OVERVIEW_KEY(PtlCountryCode, uint32_t)

#undef LUMORA_OVERVIEW_KEY

std::string PGCEditor::GetUserName() {
    OverviewEditor overview;
    return GetOverview(overview).GetUserName();
}

void PGCEditor::SetUserName(const std::string& name) {
    OverviewEditor overview;
    GetOverview(overview).SetUserName(name);
}

void PGCEditor::GetOverviewPosition(uint32_t& left, uint32_t& top) {
    OverviewEditor overview;
    GetOverview(overview);
    // The position is read through the overview's location editor, which is built once for each
    // field.
    left = overview.GetLeft();
    top = overview.GetTop();
}

void PGCEditor::SetOverviewPosition(uint32_t left, uint32_t top) {
    OverviewEditor overview;
    GetOverview(overview);
    overview.SetLeft(left);
    overview.SetTop(top);
}

void PGCEditor::GetOverviewSize(uint32_t& height, uint32_t& width) {
    OverviewEditor overview;
    GetOverview(overview);
    // The parameter order is height then width, the same as SetOverviewSize.
    height = overview.GetHeight();
    width = overview.GetWidth();
}

void PGCEditor::SetOverviewSize(uint32_t height, uint32_t width) {
    OverviewEditor overview;
    GetOverview(overview);
    overview.SetHeight(height);
    overview.SetWidth(width);
}

// ---- overview location ----

LocationEditor& OverviewEditor::GetLocation(LocationEditor& editor) {
    return editor = LocationEditor(GetLocation());
}

// Generates the uint32_t get/set pairs of the overview's location, each passing through a fresh
// LocationEditor.
#define LUMORA_LOCATION_KEY(Name)                    \
    uint32_t OverviewEditor::Get##Name() {           \
        LocationEditor location;                     \
        return GetLocation(location).Get##Name();    \
    }                                                \
    void OverviewEditor::Set##Name(uint32_t value) { \
        LocationEditor location;                     \
        GetLocation(location).Set##Name(value);      \
    }

LUMORA_LOCATION_KEY(Left)
LUMORA_LOCATION_KEY(Top)
LUMORA_LOCATION_KEY(Height)
LUMORA_LOCATION_KEY(Width)

#undef LUMORA_LOCATION_KEY

}  // namespace lumora
