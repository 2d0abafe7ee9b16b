// The track editor (type and display-mode codes, number, streams kept in time order unless
// locked) and the web-link time-marker editor.
#pragma once

#include <cstdint>
#include <string>

#include "editors/element_editor.h"
#include "editors/track_types.h"
#include "schema/generated/element_bases.h"

namespace lumora {

class CAVTreeArrayAccessor;
class StreamEditor;
class StreamEditorArray;

/// One track of a program chain's timeline.
class TrackEditor : public ElementEditor<TrackEditor, AuthorCore::TrackEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    using TrackEditorBase::GetStream;

    /// An editor over the element the cursor stands on; its changes are not recorded for undo.
    explicit TrackEditor(const CAVTreeArrayAccessor& trackAccessor);

    /// The TrackTypeCode of "trackType"; a text outside the table gives kTrackNone.
    int32_t GetTrackTypeIndex() const;
    /// Writes the text of the code; an unknown code writes "" (the default: the key goes).
    void SetTrackTypeCode(int32_t code);
    /// The DecodeTypeCode of "decodeType"; -1 for a text outside the table.
    int32_t GetDecodeTypeCode() const;
    void SetDecodeTypeCode(int32_t code);
    /// "Track", "Video", "Audio", "Subpicture", "Action", "Bit Rate" for 0..5; "" otherwise.
    static std::string GetTrackTypeLabel(int32_t code);
    /// "Pan & Scan", "Wide", "Letterbox" for 0..2; "" otherwise.
    static std::string GetDecodeTypeLabel(int32_t code);
    /// The number after the three-letter tag of the node name ("trk12" gives 12); 0 when there
    /// is none or it does not fit.
    int32_t GetTrackNumber() const;

    StreamEditorArray& GetStreamArray(StreamEditorArray& array);
    uint32_t GetStreamCount();
    StreamEditor& GetStream(uint32_t index, StreamEditor& editor);
    StreamEditor& InsertStream(uint32_t index, StreamEditor& editor);
    /// A new stream starting at the time, before the first that starts at or after it.
    StreamEditor& InsertStreamAtTime(double time, StreamEditor& editor);
    /// A new stream at the time, with its source, identity, type, source start and play time.
    StreamEditor& AddStream(const std::string& sfReference, int32_t streamID,
                            const std::string& streamName, int32_t streamType, double streamStart,
                            double time, double playTime, StreamEditor& editor);

    // While "lock" is set these change nothing and answer false.
    bool ShiftStreamsAfter(double time, double delta);
    bool RepositionStream(const StreamEditor& stream);
    bool ResolveOverlaps(double minimumPlayTime);

    /// Whether a stream of the track has closed-caption data for the field (1, else 2).
    bool HasLine21Data(int32_t field);
};

/// One web-link time marker of a program chain.
class TimeMarkerEditor : public ElementEditor<TimeMarkerEditor, AuthorCore::TimeMarkerEditorBase> {
  public:
    using ElementEditor::ElementEditor;
};

}  // namespace lumora
