// The frame grid of a program chain's domain and the play length of the program chain.
#include <algorithm>
#include <cmath>

#include "editors/editor_arrays.h"
#include "editors/pgc_editor.h"
#include "editors/pgc_stream_info.h"
#include "editors/stream_editor.h"
#include "editors/track_editor.h"

namespace lumora {

namespace {

constexpr double kNTSCFrameRate = 30.0 / 1.001;
constexpr double kPALFrameRate = 25.0;
constexpr double kMinimumSegment = 0.4;
// Times closer than this are the same time.
constexpr double kTimeTolerance = 1.0 / 3000.0;

}  // namespace

// Reads the format through PGCIsNTSC, using the cache when one is given.
double PGCFrameRate(const PGCEditor& pgc, DomainVideoFormatCache* cache) {
    return PGCIsNTSC(pgc, cache) ? kNTSCFrameRate : kPALFrameRate;
}

double PGCFrameDuration(const PGCEditor& pgc, DomainVideoFormatCache* cache) {
    return 1.0 / PGCFrameRate(pgc, cache);
}

// Takes no time argument: it returns the minimum segment on the frame grid, e.g. NTSC 0.4 /
// 0.03337 = 11.99, rounded to 12 frames = 0.4004 s.
double PGCRoundToFrames(const PGCEditor& pgc, DomainVideoFormatCache* cache) {
    const double frame = PGCFrameDuration(pgc, cache);
    return frame * std::floor(kMinimumSegment / frame + 0.5);
}

double PGCPlayDuration(PGCEditor& pgc, DomainVideoFormatCache* cache) {
    const double rate = PGCFrameRate(pgc, cache);
    const double frame = 1.0 / rate;
    const double minimum = frame * std::floor(kMinimumSegment / frame + 0.5);
    double end = 0.0;
    double videoEnd = 0.0;
    bool hasVideo = false;
    if (pgc.HasChild("track")) {
        TrackEditorArray tracks;
        for (TrackEditor track : pgc.GetTrackArray(tracks)) {
            const uint32_t streams = track.HasChild("stream") ? track.GetStreamCount() : 0;
            if (streams > 0) {
                StreamEditor last;
                track.GetStream(streams - 1, last);
                // Only each track's last stream is read, and its play time counts as at least the
                // minimum segment.
                const double playTime = std::max(last.GetPgcRelativePlayTime(), minimum);
                end = std::max(end, last.GetPgcRelativeStartTime() + playTime);
            }
            // videoEnd takes the running end just after a video track, so it covers all tracks up
            // to the last video track, not video alone.
            if (track.GetTrackTypeIndex() == kTrackVideo) {
                videoEnd = end;
                hasVideo = true;
            }
        }
    }
    // A tail after the video shorter than the minimum segment could not be played by itself.
    if (hasVideo && end - videoEnd > kTimeTolerance && end - videoEnd < minimum) {
        // Example, NTSC, video track first: video ends at 10.0 and audio at 10.2, so end becomes
        // 10.4004.
        end = videoEnd + minimum;
    }
    const double userPlayTime = pgc.GetUserPlayTime();
    if (userPlayTime > end) {
        end = userPlayTime;
    } else if (userPlayTime != 0.0) {
        // A user play time that does not lengthen the chain is cleared in the document, so this
        // call changes the script.
        pgc.SetUserPlayTime(0.0);
    }
    const double fieldRate = 2.0 * rate;
    // Rounds to whole fields: NTSC 10.0 s gives floor(599.40 + 0.5) = 599 fields, or 9.9933 s.
    return std::floor(end * fieldRate + 0.5) / fieldRate;
}

}  // namespace lumora
