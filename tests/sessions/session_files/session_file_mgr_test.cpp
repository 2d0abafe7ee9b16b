// The session-file manager and its accessors over ffmpeg-made streams: shared usage records,
// proxies for a missing and a corrupt session file, proxy stepping, the size cache, and the
// sessions interface of the editors (entry points against ffprobe's key frames, video format and
// aspect through the program-chain stream information).
#include "sessions/session_files/session_file_mgr.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "accessors/bp_accessor.h"
#include "accessors/lumora_accessor.h"
#include "accessors/stream_snapping.h"
#include "accessors/track_accessor.h"
#include "editors/editor_arrays.h"
#include "editors/pgc_stream_info.h"
#include "editors/script_sessions.h"
#include "editors/track_types.h"
#include "runtime/assertion.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "sessions/core/stream_types.h"
#include "sessions/menu/highlight_accessor.h"
#include "sessions/menu/menu_param_managers.h"
#include "sessions/menu/menu_stream_classes.h"
#include "sessions/param_info/stream_param_info.h"
#include "sessions/session_files/script_sessions_service.h"
#include "sessions/session_files/session_file_accessor.h"
#include "support/session_media.h"
#include "support/temp_folder.h"

namespace lumora::testing {
namespace {

// The two media, an NTSC 4:3 and a PAL 16:9 stream, each come with a session file. They are made
// once for the whole suite in a shared temporary folder and reused by every test.
class SessionFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp_ = std::make_unique<TempFolder>();
        folder_ = temp_->Path().string();
        ntsc_ = MakeSessionMedia(folder_, "ntsc", "720x480", "30000/1001", "4:3");
        pal_ = MakeSessionMedia(folder_, "pal", "720x576", "25", "16:9");
    }
    // Releases the folder holder after the last test of the suite.
    static void TearDownTestSuite() { temp_.reset(); }
    // Stream classes are registered before each test. The checks stop a test early if making the
    // media failed. At least five key frames are needed because later tests index the second and
    // third key frames.
    void SetUp() override {
        RegisterVideoStreamClasses();
        ASSERT_NE(ntsc_.id, 0);
        ASSERT_NE(pal_.id, 0);
        ASSERT_GE(ntsc_.keyFrames.size(), 5u);
        ASSERT_GE(pal_.keyFrames.size(), 5u);
    }

    // A key that names a file holding no session, with the proxy description of the media's
    // stream that opening it for real (under the key + "Real") stored in the script.
    static void AddProxyOnly(const SessionScript& script, const SessionMedia& media,
                             const std::string& key, const std::string& path) {
        // The real session is opened under a second key so that its stream description lands in
        // the script.
        const std::string realKey = key + "Real";
        script.AddSessionFile(realKey, media.ses);
        {
            CSessionFileAccessor real(script.Tree(), realKey);
            ASSERT_EQ(real.OpenStream(media.id, false, false), 0);
            ASSERT_FALSE(real.GetStream()->IsProxy());
        }
        // The proxy key points at a path with no usable session. It only receives a copy of the
        // real key's description, from which its proxy is served.
        script.AddSessionFile(key, path);
        LMEditor root = script.Editor();
        AVTree* description = root.GetStreamDescriptionTree(realKey, media.id);
        ASSERT_NE(description, nullptr);
        root.SetStreamDescription(key, media.id, description);
    }

    // These are static members shared by all tests; folder_ keeps the folder path as a string.
    static inline std::unique_ptr<TempFolder> temp_;
    static std::string folder_;
    static SessionMedia ntsc_;
    static SessionMedia pal_;
};

std::string SessionFiles::folder_;
SessionMedia SessionFiles::ntsc_;
SessionMedia SessionFiles::pal_;

// Runs call and returns the code of a BR_X it throws, but only when the error is in the DVD
// domain. A throw from another domain and no throw both give 0. The message is copied into text
// when text is given.
int32_t DVDCodeOf(const std::function<void()>& call, std::string* text = nullptr) {
    try {
        call();
    } catch (const BR_X& error) {
        if (text != nullptr) *text = error.what();
        return error.GetDomain() == kDomainDVD ? error.GetCode() : 0;
    }
    return 0;
}

TEST_F(SessionFiles, AccessorsShareOneRecordWhichClosesOnlyWhenUnused) {
    SessionScript script;
    script.AddSessionFile("sf1", pal_.ses);
    CSessionFileMgr* manager = nullptr;
    {
        CSessionFileAccessor first(script.Tree(), "sf1");
        // Copying an accessor shares its record, so the usage counts both accessors.
        CSessionFileAccessor second(first);
        manager = CSessionFileMgr::FindForTree(script.Tree());
        ASSERT_NE(manager, nullptr);
        SessionInfo* record = manager->FindSession("sf1");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetUsage(), 2u);
        EXPECT_EQ(first.GetSession(), second.GetSession());
        EXPECT_NE(first.GetSession(), nullptr);
        EXPECT_FALSE(first.IsSessionMissing());
        // While the record is in use, closing and removing both refuse and return false.
        EXPECT_FALSE(manager->CloseSession("sf1"));
        EXPECT_FALSE(manager->RemoveSession("sf1"));
        EXPECT_EQ(first.OpenStream(pal_.id, false, false), 0);
        EXPECT_FALSE(first.IsNTSC());
    }
    // Once both accessors are gone, usage drops to 0 but the session stays open until it is closed
    // explicitly.
    SessionInfo* record = manager->FindSession("sf1");
    EXPECT_EQ(record->GetUsage(), 0u);
    EXPECT_NE(record->GetSession(), nullptr);
    std::ostringstream dump;
    DumpSessionUsage(dump, *manager);
    // The dump lists each open file with its path and usage.
    EXPECT_EQ(dump.str(), "There are 1 files open.\n  File:  " + pal_.ses + "\n  Usage: 0\n");
    // Now that it is unused, close releases the session and remove drops the record. A later close
    // of the unknown key returns false.
    EXPECT_TRUE(manager->CloseSession("sf1"));
    EXPECT_EQ(record->GetSession(), nullptr);
    EXPECT_TRUE(manager->RemoveSession("sf1"));
    EXPECT_EQ(manager->FindSession("sf1"), nullptr);
    EXPECT_FALSE(manager->CloseSession("sf1"));
}

TEST_F(SessionFiles, ACopyOfTheScriptServesItsStreamsAfterTheOriginalIsGone) {
    SessionScript script;
    script.AddSessionFile("sf1", pal_.ses);
    { CSessionFileAccessor first(script.Tree(), "sf1"); }
    // The copy is taken after one accessor has opened and released sf1 through the original tree.
    SessionScript copy{AVTreeNodeRef(script.Tree()->Clone())};
    // Resetting root drops the original tree, so everything after this point uses only the clone.
    script.root = AVTreeNodeRef();
    EXPECT_TRUE(RefreshSessionFile(copy.Tree(), "sf1"));
    CSessionFileAccessor accessor(copy.Tree(), "sf1");
    ASSERT_EQ(accessor.OpenStream(pal_.id, false, false), 0);
    EXPECT_NE(copy.Editor().GetStreamDescriptionTree("sf1", pal_.id), nullptr);
}

TEST_F(SessionFiles, OpeningStreamZeroRaisesAndAnUnknownStreamAnswersItsCode) {
    SessionScript script;
    script.AddSessionFile("sf1", ntsc_.ses);
    CSessionFileAccessor accessor(script.Tree(), "sf1");
    // Stream ID 0 throws, which DVDCodeOf catches. An unknown ID returns the same code without
    // throwing.
    EXPECT_EQ(DVDCodeOf([&] { accessor.OpenStream(0, false, false); }), -19803);
    EXPECT_EQ(accessor.OpenStream(ntsc_.id + 100, false, false), -19803);
    DVDStream* stream = nullptr;
    // Index 1 gives the same code. Index 0 gives the session's stream with ntsc_.id.
    EXPECT_EQ(accessor.OpenStreamByIndex(1, stream), -19803);
    ASSERT_EQ(accessor.OpenStreamByIndex(0, stream), 0);
    EXPECT_EQ(stream->GetUniqueID(), ntsc_.id);
    EXPECT_TRUE(accessor.IsNTSC());
}

TEST_F(SessionFiles, MissingAndCorruptSessionFilesAreServedByProxiesAndNamed) {
    const std::string corrupt = folder_ + "/corrupt.ses";
    // The file holds plain text, so it cannot be read as a session.
    std::ofstream(corrupt, std::ios::binary) << "not a session file {{{";
    // Each case gives the text the debug output must contain: the quoted key for a missing file,
    // or the file path for a corrupt one.
    const struct {
        const char* name;
        std::string path;
        std::string named;
    } cases[] = {
        {"missing", folder_ + "/gone.ses", "\"sf2\""},
        {"corrupt", corrupt, corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionScript script;
        AddProxyOnly(script, pal_, "sf2", c.path);
        // Captures the debug output written while the accessor opens and reports the failed
        // session.
        DebugOutputCapture debug;
        CSessionFileAccessor accessor(script.Tree(), "sf2");
        EXPECT_TRUE(accessor.IsSessionMissing());
        EXPECT_NE(debug.Text().find(c.named), std::string::npos) << debug.Text();
        // The stream still opens, served by a proxy built from the script's description.
        ASSERT_EQ(accessor.OpenStream(pal_.id, false, false), 0);
        ASSERT_NE(accessor.GetStream(), nullptr);
        EXPECT_TRUE(accessor.GetStream()->IsProxy());
        // On a proxy, Prepare answers 1, and Read throws the DVD code with the message checked
        // below.
        EXPECT_EQ(accessor.Prepare(), 1);
        char byte = 0;
        std::string text;
        EXPECT_EQ(DVDCodeOf([&] { accessor.Read(&byte, 1); }, &text), -19915);
        EXPECT_NE(text.find("We don't support Read for proxy streams."), std::string::npos);
        // A stream the script does not describe has no proxy.
        EXPECT_NE(accessor.OpenStream(pal_.id + 100, false, false), 0);
    }
}

TEST_F(SessionFiles, ProxyVideoStepsByFramesOfItsStandard) {
    SessionScript script;
    AddProxyOnly(script, pal_, "palProxy", folder_ + "/gone-pal.ses");
    AddProxyOnly(script, ntsc_, "ntscProxy", folder_ + "/gone-ntsc.ses");
    CSessionFileAccessor pal(script.Tree(), "palProxy");
    ASSERT_EQ(pal.OpenStream(pal_.id, false, false), 0);
    ASSERT_TRUE(pal.GetStream()->IsProxy());
    // PAL steps by 1/25 = 0.04 s. 1.03 lies between frame 25 (1.00) and frame 26 (1.04), and the
    // seek lands on 1.04; each NextAU then adds 0.04.
    EXPECT_DOUBLE_EQ(pal.GetAUDuration(), 0.04);
    ASSERT_EQ(pal.SeekToTime(1.03, 0), 0);
    EXPECT_DOUBLE_EQ(pal.GetCurrentTime(), 1.04);
    for (const double expected : {1.08, 1.12, 1.16}) {
        ASSERT_EQ(pal.NextAU(), 0);
        EXPECT_DOUBLE_EQ(pal.GetCurrentTime(), expected);
    }
    // An entry-point seek to 2.011 lands on 2.0.
    ASSERT_EQ(pal.SeekToEntryPoint(2.011), 0);
    EXPECT_DOUBLE_EQ(pal.GetCurrentTime(), 2.0);

    CSessionFileAccessor ntsc(script.Tree(), "ntscProxy");
    ASSERT_EQ(ntsc.OpenStream(ntsc_.id, false, false), 0);
    EXPECT_TRUE(ntsc.IsNTSC());
    // NTSC steps by 1001/30000 s. 1.0 s is 29.97 frames, and the seek lands on frame 30, at 1.001
    // s.
    EXPECT_DOUBLE_EQ(ntsc.GetAUDuration(), 0.03336666666666666);
    ASSERT_EQ(ntsc.SeekToTime(1.0, 0), 0);
    EXPECT_DOUBLE_EQ(ntsc.GetCurrentTime(), 30 / (30000.0 / 1001.0));
}

TEST_F(SessionFiles, RangeSizesOfTheWholeStreamAreNotCachedOthersAreReadFromTheScript) {
    SessionScript script;
    script.AddSessionFile("sf1", pal_.ses);
    CSessionFileAccessor accessor(script.Tree(), "sf1");
    ASSERT_EQ(accessor.OpenStream(pal_.id, false, false), 0);
    DVDStream& stream = *accessor.GetStream();
    const double duration = stream.GetDuration();
    ASSERT_GT(duration, 3.0);
    // A range covering the whole stream answers the stream's full size. That size is not written
    // to the script, so the cached size stays 0.
    EXPECT_EQ(accessor.GetRangeSize(0.0, duration, false), accessor.GetSize(false));
    LMEditor root = script.Editor();
    double start = 0, end = 0;
    bool line21 = false;
    uint64_t size = 0;
    int32_t date = 0;
    ASSERT_TRUE(root.GetStreamInfo("sf1", pal_.id, start, end, line21, size, date));
    EXPECT_EQ(size, 0u) << "the whole stream is not cached";

    // A partial range is measured, and its size is stored in the script's stream info.
    const int64_t measured = accessor.GetRangeSize(1.0, 2.0, false);
    EXPECT_GT(measured, 0);
    ASSERT_TRUE(root.GetStreamInfo("sf1", pal_.id, start, end, line21, size, date));
    EXPECT_EQ(size, static_cast<uint64_t>(measured));
    // The next reader takes what the script holds for the same range.
    root.AddStreamInfo("sf1", pal_.id, 1.0, 2.0, false, 12345, stream.GetModDate());
    EXPECT_EQ(accessor.GetRangeSize(1.0, 2.0, false), 12345);
    EXPECT_NE(accessor.GetRangeSize(1.0, 2.0, true), 12345) << "another line-21 flag is measured";
}

TEST_F(SessionFiles, VideoParameterInfoIsMadeOnce) {
    SessionScript script;
    script.AddSessionFile("sf1", pal_.ses);
    CSessionFileAccessor accessor(script.Tree(), "sf1");
    ASSERT_EQ(accessor.OpenStream(pal_.id, false, false), 0);
    // Index 0 of a video stream gives a CStreamParamVideo filled from the stream, and a second
    // call returns the same object.
    CStreamParamInfoBase* info = accessor.GetParamInfo(0);
    auto* video = dynamic_cast<CStreamParamVideo*>(info);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->Video_Format, 1);
    EXPECT_EQ(video->H_Size, 720);
    EXPECT_EQ(accessor.GetParamInfo(0), info);
}

// The highlight information with the given number of buttons, as the stream's parameter.
void SetHighlightButtons(DVDStream& stream, int buttons) {
    // Builds an HLI tree with default fields plus the given buttons. It is then stored as
    // parameter 0, with a null time, through the stream's HLI manager; any other manager type
    // fails the test.
    AVTree info("HLI");
    CHighlightAccessor highlight(&info);
    highlight.SetDefaults();
    for (int i = 0; i < buttons; ++i) highlight.AddButton();
    auto* manager = dynamic_cast<HLIParamManager*>(stream.GetParamManager());
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->SetParamTreeById(0, &info, nullptr), 0);
}

TEST_F(SessionFiles, HighlightParameterInfoIsReadAgainOnEveryRequest) {
    RegisterMenuStreamClasses();
    const std::string ses = folder_ + "/menu.ses";
    int32_t id = 0;
    {
        // The session is created with one highlight stream holding one button and saved; it goes
        // out of scope before the accessor below opens the file.
        DVDSession session;
        ASSERT_EQ(session.Create(ses), 0);
        DVDStream highlight;
        ASSERT_EQ(session.NewStream(eHLIStream, highlight, false), 0);
        SetHighlightButtons(highlight, 1);
        id = highlight.GetUniqueID();
        ASSERT_EQ(session.Save(), 0);
    }
    SessionScript script;
    script.AddSessionFile("menu", ses);
    CSessionFileAccessor accessor(script.Tree(), "menu");
    ASSERT_EQ(accessor.OpenStream(id, false, false), 0);
    auto* info = dynamic_cast<CStreamParamHLI*>(accessor.GetParamInfo(0));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->highlight.GetButtonCount(), 1u);
    // The new parameters replace the tree the info viewed; only reading again makes it valid.
    SetHighlightButtons(*accessor.GetStream(), 3);
    // The same object comes back, yet its count follows the new tree.
    EXPECT_EQ(accessor.GetParamInfo(0), info);
    EXPECT_EQ(info->highlight.GetButtonCount(), 3u);
}

TEST_F(SessionFiles, OpeningAnotherStreamDropsTheParameterInfoOfTheFormerOne) {
    RegisterMenuStreamClasses();
    const std::string ses = folder_ + "/mixed.ses";
    int32_t highlightId = 0;
    int32_t videoId = 0;
    {
        DVDSession session;
        ASSERT_EQ(session.Create(ses), 0);
        std::vector<DVDStream> list;
        // The PAL elementary stream is imported as one stream and reparsed before its ID is taken.
        ASSERT_EQ(session.Import(pal_.m2v, 2, list), 0);
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(list.front().Reparse(nullptr, nullptr), 0);
        videoId = list.front().GetUniqueID();
        DVDStream highlight;
        ASSERT_EQ(session.NewStream(eHLIStream, highlight, false), 0);
        SetHighlightButtons(highlight, 1);
        highlightId = highlight.GetUniqueID();
        list.clear();
        ASSERT_EQ(session.Save(), 0);
    }
    SessionScript script;
    script.AddSessionFile("mixed", ses);
    CSessionFileAccessor accessor(script.Tree(), "mixed");
    ASSERT_EQ(accessor.OpenStream(highlightId, false, false), 0);
    ASSERT_NE(dynamic_cast<CStreamParamHLI*>(accessor.GetParamInfo(0)), nullptr);
    // The highlight info viewed the former stream's parameters, which went with it.
    ASSERT_EQ(accessor.OpenStream(videoId, false, false), 0);
    // The video info takes the place of the highlight info at index 0.
    auto* video = dynamic_cast<CStreamParamVideo*>(accessor.GetParamInfo(0));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->H_Size, 720);
}

// A session file with one highlight stream whose session, once opened through the key, holds a
// change that closing must save; the file is then replaced by a folder, so the save fails.
void AddUnsavableSession(const SessionScript& script, const std::string& key,
                         const std::string& ses) {
    {
        // A session with one highlight stream is saved to ses first.
        DVDSession session;
        ASSERT_EQ(session.Create(ses), 0);
        DVDStream highlight;
        ASSERT_EQ(session.NewStream(eHLIStream, highlight, false), 0);
        ASSERT_EQ(session.Save(), 0);
    }
    script.AddSessionFile(key, ses);
    // The accessor opens the session through the key, and adding a stream leaves a change that
    // closing must save. When the accessor ends at return, the record stays open but unused.
    CSessionFileAccessor accessor(script.Tree(), key);
    ASSERT_FALSE(accessor.IsSessionMissing());
    DVDStream added;
    ASSERT_EQ(accessor.GetSession()->NewStream(eHLIStream, added, false), 0);
    // Replacing the file with a folder makes the save on close fail.
    std::filesystem::remove(ses);
    std::filesystem::create_directories(ses + "/in-the-way");
}

TEST_F(SessionFiles, AFailedCloseRaisesFromTheManagerButNeverFromTheDestroyedRecords) {
    RegisterMenuStreamClasses();
    SessionScript script;
    const std::string first = folder_ + "/unsavable1.ses";
    const std::string second = folder_ + "/unsavable2.ses";
    AddUnsavableSession(script, "first", first);
    AddUnsavableSession(script, "second", second);
    std::string text;
    CSessionFileMgr* manager = CSessionFileMgr::FindForTree(script.Tree());
    // A failed close through the manager throws a DVD-domain error naming the file.
    EXPECT_NE(DVDCodeOf([&] { manager->CloseSession("first"); }, &text), 0);
    EXPECT_NE(text.find("Failed to close session " + first + " with error "), std::string::npos)
        << text;
    EXPECT_EQ(manager->FindSession("first")->GetSession(), nullptr) << "released all the same";

    // Destroying the tree destroys the remaining records. Their failed closes, for second and
    // third, go to debug output and nothing is thrown.
    AddUnsavableSession(script, "third", folder_ + "/unsavable3.ses");
    DebugOutputCapture debug;
    EXPECT_NO_THROW(script.root = AVTreeNodeRef());
    EXPECT_NE(debug.Text().find("Failed to close session " + second), std::string::npos);
    EXPECT_NE(debug.Text().find("Failed to close session " + folder_ + "/unsavable3.ses"),
              std::string::npos);
}

// Holds the sum of the values passed to CountReload; with 10 registered below, each reload adds
// 10.
int reloads = 0;
void CountReload(const std::string&, int32_t value) {
    reloads += value;
}

TEST_F(SessionFiles, RefreshReloadsOnlyAnUnusedSessionAndTellsTheCallback) {
    SessionScript script;
    script.AddSessionFile("sf1", ntsc_.ses);
    reloads = 0;
    // Registers CountReload with value 10 for the script's sessions.
    SetSessionReloadCallback(script.Tree(), CountReload, 10);
    // An unused session is reloaded, and the callback runs once.
    EXPECT_TRUE(RefreshSessionFile(script.Tree(), "sf1"));
    EXPECT_EQ(reloads, 10);
    {
        CSessionFileAccessor accessor(script.Tree(), "sf1");
        // While an accessor uses the session, refresh refuses. The accessor's own Reopen reloads
        // it, runs the callback and keeps a stream with the same ID.
        EXPECT_FALSE(RefreshSessionFile(script.Tree(), "sf1"));
        ASSERT_EQ(accessor.OpenStream(ntsc_.id, false, false), 0);
        EXPECT_TRUE(accessor.Reopen());
        EXPECT_EQ(reloads, 20);
        ASSERT_NE(accessor.GetStream(), nullptr);
        EXPECT_EQ(accessor.GetStream()->GetUniqueID(), ntsc_.id);
    }
    EXPECT_TRUE(RefreshSessionFile(script.Tree(), "sf1"));
    EXPECT_EQ(reloads, 30);
    // Saves the open sessions, then removes the record for sf1.
    SaveSessionFiles(script.Tree());
    RemoveSessionFile(script.Tree(), "sf1");
    EXPECT_EQ(CSessionFileMgr::FindForTree(script.Tree())->FindSession("sf1"), nullptr);
}

// The largest key frame at or before the time.
double KeyFrameAtOrBefore(const std::vector<double>& keys, double seconds) {
    // keys must be sorted ascending. The 1e-6 slack lets a key frame equal to seconds, up to
    // rounding, count as at or before it. With keys {0, 0.5, 1.0} and seconds 0.9999995, the bound
    // is 1.0000005, so 1.0 is returned. When no key frame is at or before seconds, the result is
    // -1.
    const auto after = std::upper_bound(keys.begin(), keys.end(), seconds + 1e-6);
    return after == keys.begin() ? -1.0 : *(after - 1);
}

TEST_F(SessionFiles, EntryPointsOfTheSessionsInterfaceAreTheKeyFramesAtOrBefore) {
    RegisterScriptSessions();
    for (const SessionMedia* media : {&ntsc_, &pal_}) {
        SCOPED_TRACE(media->m2v);
        SessionScript script;
        script.AddSessionFile("sf1", media->ses);
        // Opens the stream through the sessions interface registered above.
        OpenedScriptStream opened = OpenScriptStreamOrThrow(script.Tree(), "sf1", media->id);
        EXPECT_NEAR(opened->GetDuration(), 4.0, 0.1);
        // Steps of 0.0731 s sample many positions between key frames across the 4 s media.
        for (double t = 0.0; t < 3.9; t += 0.0731) {
            SCOPED_TRACE(t);
            ASSERT_EQ(opened->SeekToEntryPoint(t), 0);
            EXPECT_NEAR(opened->GetEntryPointTime(), KeyFrameAtOrBefore(media->keyFrames, t), 1e-3);
        }
        for (const double key : media->keyFrames) {
            ASSERT_EQ(opened->SeekToEntryPoint(key), 0);
            EXPECT_NEAR(opened->GetEntryPointTime(), key, 1e-3);
        }
        // The accessor keeps the stream's own choice, the nearest entry point, which the
        // interface turns into the one at or before.
        CSessionFileAccessor accessor(script.Tree(), "sf1");
        ASSERT_EQ(accessor.OpenStream(media->id, false, false), 0);
        // At 0.05 s before the third key frame, the accessor chooses that key frame while the
        // interface chooses the second.
        const double justBefore = media->keyFrames[2] - 0.05;
        ASSERT_EQ(accessor.SeekToEntryPoint(justBefore), 0);
        EXPECT_NEAR(accessor.GetCurrentTime(), media->keyFrames[2], 1e-3);
        ASSERT_EQ(opened->SeekToEntryPoint(justBefore), 0);
        EXPECT_NEAR(opened->GetEntryPointTime(), media->keyFrames[1], 1e-3);
    }
    // Sets the sessions interface back to null for later tests.
    SetScriptSessions(nullptr);
}

TEST_F(SessionFiles, EntryPointSearchOnAProxyEndsForTimesNoFrameStepChanges) {
    RegisterScriptSessions();
    SessionScript script;
    AddProxyOnly(script, pal_, "palProxy", folder_ + "/gone-far.ses");
    OpenedScriptStream opened = OpenScriptStreamOrThrow(script.Tree(), "palProxy", pal_.id);
    // At 1e300, adding a frame step leaves the time unchanged, and infinity never changes. The
    // search must still return, and on success it must land at or before the target.
    for (const double far : {1e300, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(far);
        if (opened->SeekToEntryPoint(far) == 0) {
            EXPECT_LE(opened->GetEntryPointTime(), far);
        }
    }
    ASSERT_EQ(opened->SeekToEntryPoint(1.03), 0);
    // On the PAL proxy, the entry point at or before 1.03 is 1.0.
    EXPECT_DOUBLE_EQ(opened->GetEntryPointTime(), 1.0);
    SetScriptSessions(nullptr);
}

TEST_F(SessionFiles, SnappedEntryPointsLandOnTheLargestKeyFrameAtOrBefore) {
    RegisterScriptSessions();
    for (const SessionMedia* media : {&ntsc_, &pal_}) {
        SCOPED_TRACE(media->m2v);
        // Builds a default title script kept alive by held, then adds sf1 to it.
        AVTreeNodeRef held(new AVTree("DVDTitle"));
        CLumoraAccessor script(held.AsTree());
        script.InitDefaultScript();
        SessionScript(held).AddSessionFile("sf1", media->ses);
        CPGCArrayAccessor pgc = script.AddPGC();
        CTrackArrayAccessor video = pgc.GetTrackAt(0);
        video.AddTrack(kTrackVideo, true);
        // The stream plays from 0.5 s of the media at 1 s of the chain.
        const double esStart = 0.5;
        const double pgcStart = 1.0;
        CStreamArrayAccessor stream = video.AddStreamAtTime(pgcStart);
        stream.SetPgcRelativePlayTime(3.0);
        stream.SetEsRelativeStart(esStart);
        stream.SetSfReference("sf1");
        stream.SetStreamID(media->id);
        const std::vector<double> times = {1.2, 1.9, 2.37, 3.05, 3.8};
        CBPArrayAccessor entryPoints = pgc.GetEntryPointArray(0);
        // Each entry point gets a fresh ID from the script.
        for (const double time : times) entryPoints.AddEntryPointAtTime(script.MakeBPID(), time);

        SnapEntryPointsToStreams(pgc);
        // The chain's own entry point at 0 comes first; snapping keeps the order.
        std::vector<double> snapped;
        for (int32_t i = 1; i < pgc.GetEntryPointCount(); ++i) {
            snapped.push_back(pgc.GetEntryPointArray(i).GetPgcRelativeTime());
        }
        ASSERT_EQ(snapped.size(), times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            // Chain time t maps to media time 0.5 + t − 1.0. The expected snap is the key frame k
            // at or before that time, mapped back to the chain as k − 0.5 + 1.0. For example, t =
            // 1.9 gives media time 1.4.
            const double key = KeyFrameAtOrBefore(media->keyFrames, esStart + times[i] - pgcStart);
            EXPECT_NEAR(snapped[i], key - esStart + pgcStart, 1e-3) << times[i];
        }
    }
    SetScriptSessions(nullptr);
}

// A title-set chain and a menu chain whose video tracks play stream `id` of "sf1"; the title
// chain also has subpicture stream 1 for wide and letterbox screens and stream 2 for pan-scan.
std::string ScriptPlaying(int32_t id) {
    // Builds one track entry of the script text with a single stream of sf1 from 0 for 4 s;
    // decodeType is left out when decode is empty.
    auto track = [](const std::string& type, int sequence, int32_t stream,
                    const std::string& decode) {
        return "{ trackType = \"" + type + "\"; logicalSequence = " + std::to_string(sequence) +
               "; " + (decode.empty() ? "" : "decodeType = \"" + decode + "\"; ") +
               "stream = [ { sfReference = \"sf1\"; streamID = " + std::to_string(stream) +
               "; pgcRelativeStartTime = 0; pgcRelativePlayTime = 4; } ]; }";
    };
    const std::string video = track("VIDEO", 1, id, "");
    // The subpicture stream IDs are id + 10, id + 11 and id + 12, decoded as wide, letterbox and
    // pan-scan.
    const std::string subpictures = track("SUBPICTURE", 1, id + 10, "WIDE") + ", " +
                                    track("SUBPICTURE", 1, id + 11, "LETTERBOX") + ", " +
                                    track("SUBPICTURE", 2, id + 12, "PANSCAN");
    return R"(DVDTitle = {
  VTS = [ vts1 = {
      VTSTT = [ tt1 = { } ];
      VTS_PGCI_SRP = [ srp1 = { bpIDReference = "pgc1"; } ];
      VTSM = { VTSM_LU = [ lu1 = { LCD = 25966; LU_PGCI_SRP = [
          srp2 = { bpIDReference = "pgc2"; MenuID = 3; } ]; } ]; }; } ];
  PGC = [
    pgc1 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt1"; track = [ )" +
           video + ", " + subpictures + R"( ]; },
    pgc2 = { domain = "VTSM"; vtsIDReference = "vts1"; track = [ )" +
           video + R"( ]; }
  ];
})";
}

struct SubpictureNumbers {
    bool available = false;
    // Every number starts at 9, so a number the control lookup leaves unwritten shows up as 9 when
    // compared.
    uint32_t fourThree = 9, wide = 9, letterbox = 9, panScan = 9;
    // Defaulted equality lets EXPECT_EQ compare whole structs.
    bool operator==(const SubpictureNumbers&) const = default;
};

// Reads the subpicture stream control at index into a SubpictureNumbers.
SubpictureNumbers SubpictureControl(PGCEditor& pgc, uint32_t index) {
    SubpictureNumbers n;
    pgc.GetSubpictureStreamControl(index, n.available, n.fourThree, n.wide, n.letterbox, n.panScan);
    return n;
}

TEST_F(SessionFiles, ProgramChainStreamInformationFollowsTheRealStreams) {
    RegisterScriptSessions();
    const struct {
        const SessionMedia& media;
        bool ntsc;
        bool aspectNotTwo;
        double frameRate;
        SubpictureNumbers first;
        SubpictureNumbers second;
    } cases[] = {
        // 4:3: only the 4:3 numbers.
        {ntsc_, true, true, 30000.0 / 1001.0, {true, 0, 0, 0, 0}, {true, 2, 0, 0, 0}},
        // 16:9: the wide and letterbox numbers, pan-scan falling back to the wide number.
        {pal_, false, false, 25.0, {true, 0, 0, 1, 0}, {true, 0, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media.m2v);
        SessionScript script(ScriptPlaying(c.media.id));
        script.AddSessionFile("sf1", c.media.ses);
        LMEditor root = script.Editor();
        // Both the title chain and the menu chain play the video stream, so both report its
        // standard, aspect and frame rate.
        for (const char* key : {"pgc1", "pgc2"}) {
            PGCEditor pgc;
            root.FindPGC(key, pgc);
            EXPECT_EQ(PGCIsNTSC(pgc), c.ntsc) << key;
            EXPECT_EQ(PGCHasNonZeroAspect(pgc), c.aspectNotTwo) << key;
            EXPECT_DOUBLE_EQ(PGCFrameRate(pgc), c.frameRate) << key;
        }
        PGCEditor title;
        root.FindPGC("pgc1", title);
        PGCArray pgcs;
        // Stream 1 has no 4:3 track, which the update reports as a failed check.
        const uint32_t modes = SetAssertionModes(0);
        UpdatePGCStreamControls(root.GetPGCArray(pgcs), title);
        SetAssertionModes(modes);
        EXPECT_EQ(SubpictureControl(title, 0), c.first);
        EXPECT_EQ(SubpictureControl(title, 1), c.second);
    }
    SetScriptSessions(nullptr);
}

}  // namespace
}  // namespace lumora::testing
