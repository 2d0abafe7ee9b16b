/*
 * Gives the elementary-stream plan its equality, bounds-checked track access and text dumps.
 * Tracks sit in a deque and are appended through AddTrack. CountAudioTracks and DumpESPlan read
 * them through the same checked accessors.
 */
#include "planning/es_plan.h"

#include "runtime/errors.h"
#include "sessions/core/stream_types.h"

namespace lumora {

bool esSEGMENT::operator==(const esSEGMENT& other) const {
    return SFRef == other.SFRef && StreamID == other.StreamID && startTime == other.startTime &&
           duration == other.duration && VOBOffset == other.VOBOffset &&
           line21Field1On == other.line21Field1On && line21Field2On == other.line21Field2On &&
           line21Field1Value == other.line21Field1Value &&
           line21Field2Value == other.line21Field2Value &&
           line21Field1Text == other.line21Field1Text && line21Field2Text == other.line21Field2Text;
}

bool esTRACK::operator==(const esTRACK& other) const {
    return trackNumber == other.trackNumber && decodeNumber == other.decodeNumber &&
           decodeType == other.decodeType && format == other.format && segments == other.segments;
}

CESPlan::CESPlan(bool line21Field1, bool line21Field2)
    : line21Field1_(line21Field1), line21Field2_(line21Field2) {}

esTRACK& CESPlan::GetTrack(uint32_t index) {
    // Bounds are checked here rather than by the deque, so both overloads raise the same error for
    // any index at or past TrackCount.
    if (index >= tracks_.size()) ThrowError("Invalid Track Index");
    return tracks_[index];
}

const esTRACK& CESPlan::GetTrack(uint32_t index) const {
    if (index >= tracks_.size()) ThrowError("Invalid Track Index");
    return tracks_[index];
}

int32_t CESPlan::TrackFormat(uint32_t index) const {
    return GetTrack(index).format;
}

esTRACK& CESPlan::AddTrack() {
    // emplace_back on a deque leaves references to earlier elements valid, so a caller holding a
    // track reference can keep it across later AddTrack calls.
    esTRACK& track = tracks_.emplace_back();
    track.owner = this;
    return track;
}

bool CESPlan::operator==(const CESPlan& other) const {
    return tracks_ == other.tracks_ && line21Field1_ == other.line21Field1_ &&
           line21Field2_ == other.line21Field2_;
}

uint8_t CountAudioTracks(const CESPlan& plan) {
    uint8_t count = 0;
    // Only the four audio stream types are counted; video, subpicture and highlight tracks are
    // passed over. Example: tracks of PCM, MPEG video and AC-3 formats give 2.
    for (uint32_t i = 0; i < plan.TrackCount(); ++i) {
        switch (plan.TrackFormat(i)) {
            case ePCMAudioStream:
            case eAC3AudioStream:
            case eMPEGAudioStream:
            case eDTSAudioStream:
                ++count;
                break;
            default:
                break;
        }
    }
    return count;
}

std::ostream& DumpESSegment(std::ostream& stream, const esSEGMENT& segment) {
    // Only source, times, byte count and offset are written; the closed-caption fields, buttons
    // and PGC name are not.
    stream << "    esSEGMENT:" << std::endl;
    stream << "      SFRef:     \t" << segment.SFRef << std::endl;
    stream << "      StreamID:  \t" << segment.StreamID << std::endl;
    stream << "      startTime: \t" << segment.startTime << std::endl;
    stream << "      duration:  \t" << segment.duration << std::endl;
    stream << "      totalBytes:\t" << segment.totalBytes << std::endl;
    stream << "      VOBOffset: \t" << segment.VOBOffset << std::endl;
    return stream;
}

std::ostream& DumpESPlan(std::ostream& stream, const CESPlan& plan) {
    stream << std::endl << "ESPLAN" << std::endl;
    for (uint32_t i = 0; i < plan.TrackCount(); ++i) {
        const esTRACK& track = plan.GetTrack(i);
        stream << "  esTRACK:" << std::endl;
        stream << "\t   track#: \t" << track.trackNumber << std::endl;
        stream << "    decode#:\t" << track.decodeNumber << std::endl;
        stream << "decode type:\t" << track.decodeType << std::endl;
        // The int format is written as a StreamTypeCode rather than as a plain int.
        stream << "    format: \t" << static_cast<StreamTypeCode>(track.format) << std::endl;
        for (const esSEGMENT& segment : track.segments) DumpESSegment(stream, segment);
    }
    return stream;
}

}  // namespace lumora
