// Streams made by outside tools (ffmpeg's NTSC 4:3 and PAL 16:9 with closed groups of pictures,
// or any other command) imported into session files once per test program, the key frames ffprobe
// finds in them, and an authoring script that names the session files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editors/lm_editor.h"
#include "files/paths/file_location.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/video/video_stream_classes.h"
#include "support/run_command.h"
#include "tree/avtree.h"
#include "tree/text_parser.h"

namespace lumora::testing {

/// One ffmpeg-made video stream imported into its own session file.
struct SessionMedia {
    std::string m2v;
    std::string ses;
    int32_t id = 0;
    /// Display times of the key frames, from the first frame, ascending.
    std::vector<double> keyFrames;
};

/// Runs the command; a nonzero exit fails the test. Answers its standard output.
inline std::string RunOrFail(const std::string& command) {
    int status = 0;
    const std::string output = testing::RunCommand(command, status);
    EXPECT_EQ(status, 0) << command;
    return output;
}

/// Imports the media's stream into a new session file of its own and records the stream's id.
inline void ImportSessionMedia(SessionMedia& media) {
    RegisterVideoStreamClasses();
    DVDSession session;
    EXPECT_EQ(session.Create(media.ses), 0);
    std::vector<DVDStream> list;
    EXPECT_EQ(session.Import(media.m2v, 2, list), 0);
    EXPECT_EQ(list.size(), 1u);
    if (list.empty()) return;
    EXPECT_EQ(list.front().Reparse(nullptr, nullptr), 0);
    media.id = list.front().GetUniqueID();
    list.clear();
    EXPECT_EQ(session.Save(), 0);
    EXPECT_EQ(session.Close(), 0);
}

/// Makes the stream (4 s of test pattern, groups of pictures closed) and its session file.
inline SessionMedia MakeSessionMedia(const std::string& folder, const std::string& name,
                                     const std::string& size, const std::string& rate,
                                     const std::string& aspect) {
    SessionMedia media;
    media.m2v = folder + "/" + name + ".m2v";
    media.ses = folder + "/" + name + ".ses";
    RunOrFail("ffmpeg -v error -y -f lavfi -i 'testsrc=size=" + size + ":rate=" + rate +
              ":duration=4' -c:v mpeg2video -g 12 -bf 2 -flags +cgop -sc_threshold 1000000000 "
              "-threads 1 -aspect " +
              aspect + " -f mpeg2video '" + media.m2v + "' 2>&1");
    std::ofstream(media.m2v, std::ios::binary | std::ios::app) << std::string("\0\0\1\xB7", 4);

    const std::string probe = RunOrFail(
        "ffprobe -v error -show_frames -show_entries "
        "frame=key_frame,best_effort_timestamp_time -of csv=p=0 '" +
        media.m2v + "'");
    std::istringstream lines(probe);
    std::string line;
    double first = -1.0;
    while (std::getline(lines, line)) {
        // Frame lines are "<key_frame>,<time>,..."; side data follows on lines of its own.
        const bool key = line.rfind("1,", 0) == 0;
        if (!key && line.rfind("0,", 0) != 0) continue;
        const double time = std::strtod(line.c_str() + 2, nullptr);
        if (first < 0.0) first = time;
        if (key) media.keyFrames.push_back(time - first);
    }

    ImportSessionMedia(media);
    return media;
}

/// An authoring script in memory; the session files' changes are not recorded for undo.
struct SessionScript {
    explicit SessionScript(const std::string& text = "DVDTitle = { }") {
        std::istringstream in(text);
        root = AVTreeNodeRef(ParseAVTree(in));
    }
    /// Over a script made elsewhere.
    explicit SessionScript(AVTreeNodeRef made) : root(std::move(made)) {}
    AVTree* Tree() const { return root.AsTree(); }
    LMEditor Editor() const { return LMEditor(Tree(), AVUndo::AVUndoAccessor()); }
    /// Names the session file under the key (absolute path).
    void AddSessionFile(const std::string& key, const std::string& path) const {
        Editor().SetSessionFile(FileSpec(path), key, false);
    }

    AVTreeNodeRef root;
};

}  // namespace lumora::testing
