/*
 * Reads and writes a track's type and subpicture display mode as codes, through the text tables in
 * track_types. Streams are reached through a StreamEditorArray filled afresh on each call.
 * Time-ordered insertion and the shifting, repositioning and overlap work are done by that array,
 * behind the lock check made here. TrackEditorArray answers questions across a chain's tracks: the
 * first track of a type, and which subpicture display modes are present.
 */
#include "editors/track_editor.h"

#include <iterator>
#include <set>
#include <sstream>

#include "editors/editor_arrays.h"
#include "editors/record_without_history.h"

namespace lumora {

TrackEditor::TrackEditor(const CAVTreeArrayAccessor& trackAccessor)
    : ElementEditor(RecordWithoutHistory(trackAccessor)) {}

int32_t TrackEditor::GetTrackTypeIndex() const {
    // Matching is exact, so "AUDIO" gives 2 while "audio" or an empty text gives -1, which becomes
    // kTrackNone.
    const int32_t code =
        LookupCodeByName(GetTrackType(), kTrackTypeNames, std::size(kTrackTypeNames));
    return code < 0 ? kTrackNone : code;
}

void TrackEditor::SetTrackTypeCode(int32_t code) {
    SetTrackType(LookupNameByCode(code, kTrackTypeNames, std::size(kTrackTypeNames)));
}

int32_t TrackEditor::GetDecodeTypeCode() const {
    // Unlike the track type, an unknown text is not mapped to a default and reaches callers as -1.
    return LookupCodeByName(GetDecodeType(), kDecodeTypeNames, std::size(kDecodeTypeNames));
}

void TrackEditor::SetDecodeTypeCode(int32_t code) {
    SetDecodeType(LookupNameByCode(code, kDecodeTypeNames, std::size(kDecodeTypeNames)));
}

std::string TrackEditor::GetTrackTypeLabel(int32_t code) {
    // The table is indexed by TrackTypeCode, so code 4, kTrackHilite, reads "Action".
    static constexpr const char* kLabels[] = {"Track",      "Video",  "Audio",
                                              "Subpicture", "Action", "Bit Rate"};
    if (code < 0 || code >= static_cast<int32_t>(std::size(kLabels))) return "";
    return kLabels[code];
}

std::string TrackEditor::GetDecodeTypeLabel(int32_t code) {
    switch (code) {
        case kDecodePanScan:
            return "Pan & Scan";
        case kDecodeWide:
            return "Wide";
        case kDecodeLetterbox:
            return "Letterbox";
        default:
            return "";
    }
}

int32_t TrackEditor::GetTrackNumber() const {
    // The name is the item tag "trk" and a number; white space before either is skipped.
    std::istringstream name(GetName());
    char tag[3];
    int32_t number = 0;
    // Each char extraction skips white space and takes one character, and the three are not
    // checked against any tag. "abc5" therefore gives 5, while "trk" with no digits, or a number
    // too large for int32_t, fails and gives 0.
    if (!(name >> tag[0] >> tag[1] >> tag[2] >> number)) return 0;
    return number;
}

StreamEditorArray& TrackEditor::GetStreamArray(StreamEditorArray& array) {
    return FillArray(array, GetStream());
}

uint32_t TrackEditor::GetStreamCount() {
    StreamEditorArray streams;
    // The count is that of a freshly filled array, so it reflects the children at the time of the
    // call.
    return static_cast<uint32_t>(GetStreamArray(streams).GetCount());
}

StreamEditor& TrackEditor::GetStream(uint32_t index, StreamEditor& editor) {
    StreamEditorArray streams;
    return editor = GetStreamArray(streams).At(index);
}

StreamEditor& TrackEditor::InsertStream(uint32_t index, StreamEditor& editor) {
    StreamEditorArray streams;
    return editor = GetStreamArray(streams).Insert(index);
}

StreamEditor& TrackEditor::InsertStreamAtTime(double time, StreamEditor& editor) {
    StreamEditorArray streams;
    return editor = GetStreamArray(streams).InsertStreamAtTime(time);
}

StreamEditor& TrackEditor::AddStream(const std::string& sfReference, int32_t streamID,
                                     const std::string& streamName, int32_t streamType,
                                     double streamStart, double time, double playTime,
                                     StreamEditor& editor) {
    // The stream is placed by the timeline time first. The fields are then written on the editor
    // that insertion returned, so streamStart, the source start, plays no part in the placement.
    InsertStreamAtTime(time, editor);
    editor.SetSfReference(sfReference);
    editor.SetStreamID(streamID);
    editor.SetStreamName(streamName);
    editor.SetStreamType(streamType);
    editor.SetStreamStart(streamStart);
    editor.SetPgcRelativePlayTime(playTime);
    return editor;
}

bool TrackEditor::ShiftStreamsAfter(double time, double delta) {
    if (GetLock()) return false;
    StreamEditorArray streams;
    return GetStreamArray(streams).ShiftStreamsAfter(time, delta);
}

bool TrackEditor::RepositionStream(const StreamEditor& stream) {
    if (GetLock()) return false;
    StreamEditorArray streams;
    return GetStreamArray(streams).RepositionStream(stream);
}

bool TrackEditor::ResolveOverlaps(double minimumPlayTime) {
    if (GetLock()) return false;
    // True only for a video track that is also the first child of its parent. The array receives
    // it as a flag.
    const bool first_is_video = GetTrackTypeIndex() == kTrackVideo && GetIndexInParent() == 0;
    StreamEditorArray streams;
    return GetStreamArray(streams).ResolveOverlaps(first_is_video, minimumPlayTime);
}

bool TrackEditor::HasLine21Data(int32_t field) {
    StreamEditorArray streams;
    for (StreamEditor stream : GetStreamArray(streams)) {
        // The answer comes from the first stream that has data; streams other than video or still
        // streams answer false.
        if (stream.HasLine21Data(field)) return true;
    }
    return false;
}

// ---- track array ----

TrackEditor TrackEditorArray::FindByType(int32_t code) const {
    for (TrackEditor track : *this) {
        if (track.GetTrackTypeIndex() == code) return track;
    }
    return TrackEditor();
}

// Counts distinct codes among subpicture tracks. WIDE, WIDE and LETTERBOX give 2, and an unknown
// text adds -1 as a value of its own.
int32_t TrackEditorArray::CountSubpictureDecodeTypes() const {
    std::set<int32_t> codes;
    for (TrackEditor track : *this) {
        if (track.GetTrackTypeIndex() == kTrackSubpicture) codes.insert(track.GetDecodeTypeCode());
    }
    return static_cast<int32_t>(codes.size());
}

void TrackEditorArray::GetSubpictureDecodeTypes(uint32_t logicalSequence, bool& panScan, bool& wide,
                                                bool& letterbox) const {
    // All three are cleared first, so a sequence without subpicture tracks reports none.
    panScan = wide = letterbox = false;
    for (TrackEditor track : *this) {
        if (track.GetTrackTypeIndex() != kTrackSubpicture ||
            track.GetLogicalSequence() != logicalSequence) {
            continue;
        }
        switch (track.GetDecodeTypeCode()) {
            case kDecodeWide:
                wide = true;
                break;
            case kDecodeLetterbox:
                letterbox = true;
                break;
            // Besides PANSCAN, kDecodeNone and the -1 of an unknown text also set panScan.
            default:
                panScan = true;
                break;
        }
    }
}

}  // namespace lumora
