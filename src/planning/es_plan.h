// The elementary-stream plan of a VOB: one track per elementary stream the VOB carries, each
// track the ordered pieces of session-file streams that feed it, placed in the VOB's time line.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "editors/editor_arrays.h"
#include "editors/lm_editor.h"

namespace lumora {

class CESPlan;

/// One time range of one stream of a session file, placed in the VOB.
struct esSEGMENT {
    /// Button actions of the script element the piece came from (highlight tracks).
    ButtonActionEditorArray buttons;
    /// Key of the session file that holds the stream.
    std::string SFRef;
    /// Unique identifier of the stream in its session file.
    int32_t StreamID = 0;
    /// Where the piece starts in the session stream (ticks).
    int64_t startTime = 0;
    /// Length of the piece (ticks, above 0).
    int64_t duration = 0;
    /// Where the piece starts in the VOB (ticks).
    int64_t VOBOffset = 0;
    /// Elementary-stream bytes of the piece, known after the second access-unit pass.
    uint64_t totalBytes = 0;
    bool line21Field1On = false;
    bool line21Field2On = false;
    double line21Field1Value = 0.0;
    double line21Field2Value = 0.0;
    std::string line21Field1Text;
    std::string line21Field2Text;
    /// Name of the program chain element the piece belongs to.
    std::string PGCName;

    /// Equal in source, times and closed-caption settings (bytes, buttons and PGC name aside).
    bool operator==(const esSEGMENT& other) const;
};

/// The pieces of one elementary stream of a VOB, in cell order.
struct esTRACK {
    /// The stream's number in the cells.
    uint16_t trackNumber = 0;
    /// The decoding stream number of the multiplexed stream.
    uint16_t decodeNumber = 0;
    /// The stream's decode kind (for subpictures the display variant).
    int32_t decodeType = 3;
    /// The session stream type (stills planned as 1, subtitle subpictures as 5).
    int32_t format = 0;
    /// The plan the track belongs to.
    CESPlan* owner = nullptr;
    std::vector<esSEGMENT> segments;

    /// Equal in numbers, type, format and every segment.
    bool operator==(const esTRACK& other) const;
};

/// The tracks of one VOB and the VOB set's closed-caption switches.
class CESPlan {
  public:
    /// No tracks, a default script editor and the two line-21 switches.
    CESPlan(bool line21Field1, bool line21Field2);
    CESPlan(const CESPlan&) = delete;
    CESPlan& operator=(const CESPlan&) = delete;

    uint32_t TrackCount() const { return static_cast<uint32_t>(tracks_.size()); }
    /// The track at the index; "Invalid Track Index" (a runtime error) past the last.
    esTRACK& GetTrack(uint32_t index);
    const esTRACK& GetTrack(uint32_t index) const;
    /// The format of the track at the index, checked as GetTrack checks it.
    int32_t TrackFormat(uint32_t index) const;
    /// Appends a track with default values owned by this plan; earlier tracks stay in place.
    esTRACK& AddTrack();

    /// The editor over the authoring script through which the session files are reached.
    LMEditor& ScriptEditor() { return scriptEditor_; }
    const LMEditor& ScriptEditor() const { return scriptEditor_; }
    void SetScriptEditor(const LMEditor& editor) { scriptEditor_ = editor; }
    bool Line21Field1() const { return line21Field1_; }
    bool Line21Field2() const { return line21Field2_; }

    /// Same tracks in the same order and the same line-21 switches.
    bool operator==(const CESPlan& other) const;

  private:
    LMEditor scriptEditor_;
    std::deque<esTRACK> tracks_;
    bool line21Field1_;
    bool line21Field2_;
};

/// The number of audio tracks (formats 2, 3, 4 and 10).
uint8_t CountAudioTracks(const CESPlan& plan);
/// Writes the plan's text dump.
std::ostream& DumpESPlan(std::ostream& stream, const CESPlan& plan);
/// Writes the text dump of one segment, as the plan dump writes it.
std::ostream& DumpESSegment(std::ostream& stream, const esSEGMENT& segment);

}  // namespace lumora
