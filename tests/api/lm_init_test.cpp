/*
 * Checks what LM_Init sets up for the rest of the library. Covered: the stream classes that let a
 * session import MPEG video and AC-3 and create a subpicture stream, a second call that leaves the
 * registry as it is, the multiplexer's planning services, and the main UI's script-analysis stage.
 * Each test gets a fresh temporary folder from the fixture, and Make shells out to ffmpeg to write
 * its media there.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../build/recording_feedback.h"
#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"
#include "build/main_ui.h"
#include "lumora/lumora.h"
#include "mux/mux_services.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/session_handle.h"
#include "sessions/stream_classes.h"
#include "sessions/stream_handle.h"
#include "sessions/stream_types.h"
#include "support/temp_folder.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Session import types of raw MPEG video and of AC-3 audio.
constexpr int32_t kImportVideo = 2;
constexpr int32_t kImportAc3 = 4;

class LmInitTest : public ::testing::Test {
  protected:
    // The folder is emplaced per test so each test writes into its own root; TearDown destroys it
    // by resetting the optional.
    void SetUp() override { root_ = folder_.emplace().Path(); }
    void TearDown() override { folder_.reset(); }

    // Makes a one-second media file with ffmpeg from a lavfi source.
    std::string Make(const std::string& name, const std::string& arguments) {
        // The path is single-quoted in the shell command, and ffmpeg's output is discarded.
        const std::string path = (root_ / name).string();
        const std::string command =
            "ffmpeg -v error -y -threads 1 " + arguments + " '" + path + "' >/dev/null 2>&1";
        // EXPECT rather than ASSERT, so the path is returned even when ffmpeg fails and the import
        // below reports the error.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    std::optional<testing::TempFolder> folder_;
    fs::path root_;
};

TEST_F(LmInitTest, AfterItAStreamOfEachKindOpens) {
    ASSERT_EQ(LM_Init(), 0);
    const std::string video = Make("v.m2v",
                                   "-f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=1 "
                                   "-c:v mpeg2video -g 12 -f mpeg2video");
    const std::string audio =
        Make("a.ac3", "-f lavfi -i sine=frequency=440:duration=1 -ac 2 -ar 48000 -c:a ac3");

    DVDSession session;
    ASSERT_EQ(session.Create((root_ / "all.ses").string()), 0);
    std::vector<DVDStream> videos;
    // Import fills the vector with the streams it made; one raw video file is expected to yield
    // exactly one.
    EXPECT_EQ(session.Import(video, kImportVideo, videos), 0);
    EXPECT_EQ(videos.size(), 1u);
    std::vector<DVDStream> audios;
    EXPECT_EQ(session.Import(audio, kImportAc3, audios), 0);
    EXPECT_EQ(audios.size(), 1u);
    DVDStream subpicture;
    EXPECT_EQ(session.NewStream(eSPUStream, subpicture, false), 0);
    // Three streams: the imported video, the imported AC-3 audio and the new subpicture stream.
    EXPECT_EQ(session.GetStreamCount(), 3u);
    // Every stream handle the test holds is released before the session is closed.
    videos.clear();
    audios.clear();
    subpicture = DVDStream();
    EXPECT_EQ(session.Close(), 0);
}

TEST_F(LmInitTest, ARepeatedCallRegistersNothingAgain) {
    ASSERT_EQ(LM_Init(), 0);
    // Confirms the first call registered a class before the registry is changed.
    ASSERT_TRUE(FindStreamClass(kMPEGVideoAVTreeSessionType).has_value());
    // A class taken away after the first call stays away: the second call does nothing.
    UnregisterStreamClass(eAC3AudioStream);
    EXPECT_EQ(LM_Init(), 0);
    EXPECT_FALSE(FindStreamClass(eAC3AudioStream).has_value());
    EXPECT_TRUE(FindStreamClass(eSPUStream).has_value());
    // The registry is shared by every test of the program: the class goes back.
    RegisterAudioStreamClasses();
    EXPECT_TRUE(FindStreamClass(eAC3AudioStream).has_value());
}

TEST_F(LmInitTest, ThePlanningDriverMultiplexesWithTheMultiplexersServices) {
    ASSERT_EQ(LM_Init(), 0);
    PlanningMuxServices* services = RegisteredPlanningMuxServices();
    EXPECT_NE(dynamic_cast<MuxPlanningServices*>(services), nullptr);
    // The multiplexer plans audio zones too.
    ASSERT_NE(services, nullptr);
    EXPECT_TRUE(services->HasAudioZonePlanner());
}

TEST_F(LmInitTest, TheStageObjectCountsTheScriptsProgramChains) {
    AVTreeNodeRef script(new AVTree("DVDTitle"));
    CLumoraAccessor accessor(script.AsTree());
    accessor.InitDefaultScript();
    // Two PGCs are added after the default script, and the stage is expected to report two.
    accessor.AddPGC();
    accessor.AddPGC();
    CMainUI& ui = CMainUI::Instance();
    // CMainUI is a process-wide instance, so it is reset before use and again at the end for later
    // tests.
    ui.Reset();
    ASSERT_EQ(LM_Init(), 0);
    testing::RecordingFeedback feedback;
    ui.SetFeedback(&feedback);
    ui.HandleStage(kStageAnalysingScript, script.AsTree(), nullptr);
    EXPECT_EQ(ui.GetScriptPGCCount(), 2);
    ui.Reset();
}

}  // namespace
}  // namespace lumora
