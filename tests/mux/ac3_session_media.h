// An ffmpeg-made AC-3 tone imported into a session file of its own, for the tests that multiplex
// real audio beside their video.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "support/session_media.h"

namespace lumora::testing {

/// Encodes seconds of a 440 Hz stereo tone as 192 kbit/s AC-3 at the path (kept in the media's
/// m2v field), imports it into "<path>.ses" and records the stream's id.
inline SessionMedia MakeAC3SessionMedia(const std::string& path, int seconds) {
    SessionMedia media;
    media.m2v = path;
    media.ses = path + ".ses";
    RunOrFail(
        "ffmpeg -v error -y -threads 1 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" +
        std::to_string(seconds) + " -ac 2 -c:a ac3 -b:a 192k -f ac3 '" + path + "' 2>&1");
    RegisterAudioStreamClasses();
    DVDSession session;
    EXPECT_EQ(session.Create(media.ses), 0);
    std::vector<DVDStream> streams;
    EXPECT_EQ(session.Import(path, 4, streams), 0);
    EXPECT_EQ(streams.size(), 1u);
    if (!streams.empty()) media.id = streams.front().GetUniqueID();
    streams.clear();
    EXPECT_EQ(session.Save(), 0);
    EXPECT_EQ(session.Close(), 0);
    return media;
}

}  // namespace lumora::testing
