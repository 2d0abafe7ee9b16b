/*
 * Tests how a session reads, checks, upgrades and writes its session file, and how it names,
 * numbers and finds its streams. Sessions are driven through DVDSession with Create or Open,
 * NewStream, OpenStream, Import and Save, and destroying a session closes and saves it. Saves
 * write keys in order with CRLF endings and skip an unchanged tree. A failed save keeps the old
 * file. Most tests put a file on disk, open it and compare the answered code or the rewritten
 * bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/debug_output.h"
#include "session_fixture.h"
#include "sessions/core/base_session.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_classes.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "tree/avtree.h"
#include "write_failure.h"

namespace lumora::testing {
namespace {

namespace code = session_code;

// The expected text of a new empty session, with LF endings. Tests pass it through CrLf to compare
// it with saved files. The Version line shows the double 0.4 written at full precision.
const char kNewSessionText[] =
    "SessionFile = \n"
    "{\n"
    "\tCurrentVersion = 4;\n"
    "\tLastUniqueID = 0;\n"
    "\tStreamInfoArray = \n"
    "\t[];\n"
    "\tVersion = 0.40000000000000002220;\n"
    "}\n";

// Builds a session text with the given Version and an optional extra line placed first inside the
// braces. For example, version "0.3" with a CurrentVersion 3 line gives the old file used by the
// upgrade test.
std::string SessionText(const std::string& version, const std::string& extra = {}) {
    return "SessionFile = \n{\n" + extra + "\tLastUniqueID = 0;\n\tStreamInfoArray = \n\t[];\n" +
           "\tVersion = " + version + ";\n}\n";
}

// One stream of type 5 with a stream file in its own folder.
const char kGoldenSession[] =
    "SessionFile = \n"
    "{\n"
    "\tCurrentVersion = 4;\n"
    "\tLastUniqueID = 1;\n"
    "\tStreamInfoArray = \n"
    "\t[\n"
    "/*0*/\t{\n"
    "\t\t\tIsPromise = false;\n"
    "\t\t\tName = \"menu_1\";\n"
    "\t\t\tStartTime = 0.0000000000000000000;\n"
    "\t\t\tStreamFile = \n"
    "\t\t\t{\n"
    "\t\t\t\talias = \n"
    "\t\t\t\t{};\n"
    "\t\t\t\tentryInformation = \n"
    "\t\t\t\t{};\n"
    "\t\t\t\tPath = \"./menu_1.str/menu_1.str\";\n"
    "\t\t\t\tversion = 2;\n"
    "\t\t\t};\n"
    "\t\t\tStreamType = 5;\n"
    "\t\t\tSuggestedIndex = 1;\n"
    "\t\t\tUniqueID = 1;\n"
    "\t\t}\n"
    "\t];\n"
    "\tVersion = 0.40000000000000002220;\n"
    "}\n";

using SessionFileTest = SessionFolderTest;

TEST_F(SessionFileTest, ANewSessionIsWrittenInKeyOrderWithCrLf) {
    {
        DVDSession session;
        ASSERT_EQ(session.Create(pathOf("new.ses")), 0);
        ASSERT_EQ(session.Save(), 0);
        // The keys come out in order (CurrentVersion, LastUniqueID, StreamInfoArray, Version) with
        // CRLF line ends.
        EXPECT_EQ(readFile("new.ses"), CrLf(kNewSessionText));
        writeFile("new.ses", "changed");
        // Nothing changed since: the file is not written again.
        ASSERT_EQ(session.Save(), 0);
        EXPECT_EQ(readFile("new.ses"), "changed");
    }
    std::vector<std::string> names;
    // This runs after the session is destroyed, so any temporary file left by either save would
    // show up here.
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"new.ses"}) << "no temporary file left behind";
}

TEST_F(SessionFileTest, FilesWithLfOnlyOpenToo) {
    // The file is written with LF endings only, unlike what Save produces.
    writeFile("lf.ses", kNewSessionText);
    DVDSession session;
    EXPECT_EQ(session.Open(pathOf("lf.ses")), 0);
    EXPECT_EQ(session.GetStreamCount(), 0u);
}

TEST_F(SessionFileTest, VersionFieldDecidesWhetherTheFileOpens) {
    struct Case {
        const char* version;
        int32_t expected;
    };
    // 0.4 and 0.45 open. 0.5, a negative value and a very large one are all answered
    // kNewerVersion, so values above and below the accepted ones are refused.
    const Case cases[] = {{"0.4", 0},
                          {"0.45", 0},
                          {"0.5", code::kNewerVersion},
                          {"-0.1", code::kNewerVersion},
                          {"400000000000.0", code::kNewerVersion}};
    for (const Case& c : cases) {
        // CurrentVersion stays 4 in every case, so only the Version field varies.
        writeFile("v.ses", SessionText(c.version, "\tCurrentVersion = 4;\n"));
        DVDSession session;
        EXPECT_EQ(session.Open(pathOf("v.ses")), c.expected) << c.version;
    }
}

TEST_F(SessionFileTest, AnOlderFileIsCopiedFirstAndUpgradedOnClose) {
    // The version 3 file is given CRLF endings so that the backup can be compared with it byte for
    // byte.
    const std::string old = CrLf(SessionText("0.3", "\tCurrentVersion = 3;\n"));
    writeFile("old.ses", old);
    {
        DVDSession session;
        ASSERT_EQ(session.Open(pathOf("old.ses")), 0);
    }
    // The copy keeps the old bytes under a name ending in the old CurrentVersion, and closing the
    // session rewrote the original in the current format.
    EXPECT_EQ(readFile("old.ses.v3"), old);
    EXPECT_EQ(readFile("old.ses"), CrLf(kNewSessionText));

    // A copy left by an earlier attempt does not stop the upgrade.
    writeFile("old.ses", old);
    DVDSession again;
    // old.ses.v3 already exists from the first open.
    EXPECT_EQ(again.Open(pathOf("old.ses")), 0);
}

TEST_F(SessionFileTest, BadFilesAreRefusedWithTheOpenCode) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Each text fails in a different way: cut short, SessionFile not a tree, StreamInfoArray
    // missing or an integer, or an empty file. All of them answer kCannotOpen.
    const Case cases[] = {
        {"truncated", "SessionFile = \n{\n\tCurrentVersion = 4;\n"},
        {"not_a_tree", "SessionFile = 4;\n"},
        {"no_array",
         "SessionFile = \n{\n\tCurrentVersion = 4;\n\tLastUniqueID = 0;\n"
         "\tVersion = 0.4;\n}\n"},
        {"array_is_int",
         "SessionFile = \n{\n\tCurrentVersion = 4;\n\tLastUniqueID = 0;\n"
         "\tStreamInfoArray = 3;\n\tVersion = 0.4;\n}\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        writeFile(std::string(c.name) + ".ses", c.text);
        DVDSession session;
        EXPECT_EQ(session.Open(pathOf(std::string(c.name) + ".ses")), code::kCannotOpen) << c.name;
    }
    DVDSession missing;
    // A file that does not exist answers the same code.
    EXPECT_EQ(missing.Open(pathOf("missing.ses")), code::kCannotOpen);
    EXPECT_FALSE(exists("missing.ses")) << "a failed open writes nothing when closed";
}

TEST_F(SessionFileTest, ASecondOpenIsRefused) {
    writeFile("a.ses", kNewSessionText);
    DVDSession session;
    ASSERT_EQ(session.Open(pathOf("a.ses")), 0);
    // A session that is already open refuses a second Open, even of the same path.
    EXPECT_EQ(session.Open(pathOf("a.ses")), code::kCannotOpen);
}

TEST_F(SessionFileTest, StreamsAreNamedAndNumberedAfterTheSession) {
    DVDSession session;
    ASSERT_EQ(session.Create(pathOf("SPU_1.ses")), 0);
    DVDStream first;
    DVDStream second;
    ASSERT_EQ(session.NewStream(eSPUStream, first, false), 0);
    ASSERT_EQ(session.NewStream(eSPUStream, second, false), 0);
    // A stream name joins the session file name, without its ending, to the suggested index: SPU_1
    // plus _1 and _2.
    EXPECT_EQ(first.GetName(), "SPU_1_1");
    EXPECT_EQ(second.GetName(), "SPU_1_2");
    EXPECT_EQ(first.GetUniqueID(), 1);
    EXPECT_EQ(second.GetUniqueID(), 2);
    EXPECT_EQ(first.Get()->GetSuggestedIndex(), 1);
    EXPECT_EQ(second.Get()->GetSuggestedIndex(), 2);

    // Removing the second entry frees suggested index 2, but not unique ID 2.
    ASSERT_EQ(session.Get()->RemoveStreamInfo(2), 0);
    EXPECT_EQ(session.GetStreamCount(), 1u);
    DVDStream third;
    ASSERT_EQ(session.NewStream(eSPUStream, third, false), 0);
    // Unique IDs keep counting up from the last one given, so this one is 3, not 2.
    EXPECT_EQ(third.GetUniqueID(), 3);
    // The suggested index reuses the freed 2.
    EXPECT_EQ(third.Get()->GetSuggestedIndex(), 2);

    DVDSession clip;
    ASSERT_EQ(clip.Create(pathOf("clip.m2v.ses")), 0);
    DVDStream video;
    ASSERT_EQ(clip.NewStream(kMPEGVideoAVTreeSessionType, video, false), 0);
    // Both the .ses and .m2v endings are dropped from clip.m2v.ses.
    EXPECT_EQ(video.GetName(), "clip_1");
    // The session type constant becomes the MPEG video stream type.
    EXPECT_EQ(video.GetStreamType(), eMPEGVideoStream);
}

TEST_F(SessionFileTest, SuggestedIndexFillsTheFirstGap) {
    const std::string element =
        "\t{ StreamType = 5; SuggestedIndex = %; UniqueID = %; "
        "Name = \"s\"; StartTime = 0.0; }";
    // Fills both placeholders with the same number, so each entry's SuggestedIndex equals its
    // UniqueID.
    auto entry = [&](int index) {
        std::string text = element;
        text.replace(text.find('%'), 1, std::to_string(index));
        text.replace(text.find('%'), 1, std::to_string(index));
        return text;
    };
    // Entries 1 and 3 leave a gap at index 2, and LastUniqueID is 3.
    writeFile("gaps.ses",
              "SessionFile = { CurrentVersion = 4; LastUniqueID = 3; "
              "StreamInfoArray = [" +
                  entry(1) + "," + entry(3) + "]; Version = 0.4; }");
    DVDSession session;
    ASSERT_EQ(session.Open(pathOf("gaps.ses")), 0);
    DVDStream stream;
    ASSERT_EQ(session.NewStream(eSPUStream, stream, false), 0);
    // The first gap, 2, is taken, while the ID is LastUniqueID plus one, which is 4.
    EXPECT_EQ(stream.Get()->GetSuggestedIndex(), 2);
    EXPECT_EQ(stream.GetUniqueID(), 4);
}

// Sets aside, for its lifetime, the classes that other tests of the same run registered for
// types a test expects to have none.
class StreamClassesSetAside {
  public:
    // Types with no registered class are skipped, so only the classes actually removed are kept
    // for the destructor.
    explicit StreamClassesSetAside(std::initializer_list<int32_t> types) {
        for (const int32_t type : types) {
            if (std::optional<StreamClass> found = FindStreamClass(type)) {
                kept_.emplace_back(type, std::move(*found));
                UnregisterStreamClass(type);
            }
        }
    }
    // Registers the kept classes back, so later tests of the run find them again.
    ~StreamClassesSetAside() {
        for (auto& [type, kept] : kept_) RegisterStreamClass(type, std::move(kept));
    }
    // Copying is deleted so that each kept class is registered back by only one destructor.
    StreamClassesSetAside(const StreamClassesSetAside&) = delete;
    StreamClassesSetAside& operator=(const StreamClassesSetAside&) = delete;

  private:
    std::vector<std::pair<int32_t, StreamClass>> kept_;
};

TEST_F(SessionFileTest, FailedImportsAndStreamsLeaveNoEntryBehind) {
    // Removes the classes for AC3 audio, MPEG still and MPEG video for as long as this test runs.
    const StreamClassesSetAside unregistered{eAC3AudioStream, eMPEGStillStream, eMPEGVideoStream};
    DVDSession session;
    ASSERT_EQ(session.Create(pathOf("media.ses")), 0);
    std::vector<DVDStream> list;
    // Import type 0 has its own refusal code.
    EXPECT_EQ(session.Import(pathOf("media.m2v"), 0, list), code::kImportTypeZero);
    // Type 5 answers 0, yet the checks at the end show the list and the session stay empty.
    EXPECT_EQ(session.Import(pathOf("media.m2v"), 5, list), 0);
    // Type 9 imports make a still (type 7), which has no class here.
    EXPECT_EQ(session.Import(pathOf("media.m2v"), 9, list), code::kNoStreamClass);
    // Type 2 makes MPEG video, whose test class does not import.
    EXPECT_EQ(session.Import(pathOf("media.m2v"), 2, list), code::kNotSupported);
    DVDStream stream;
    // Without a class, NewStream answers kNoStreamClass for both types.
    EXPECT_EQ(session.NewStream(eAC3AudioStream, stream, false), code::kNoStreamClass);
    EXPECT_EQ(session.NewStream(eMPEGVideoStream, stream, false), code::kNoStreamClass);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(session.GetStreamCount(), 0u);
    // The array in the session tree is empty too, so none of the failed calls left a partial
    // entry.
    EXPECT_EQ(session.Get()->GetTree()->Get("StreamInfoArray")->AsArray()->Count(), 0u);
}

TEST_F(SessionFileTest, FindingByFileSkipsStreamsThatCannotBeFound) {
    DVDSession session;
    ASSERT_EQ(session.Create(pathOf("find.ses")), 0);
    DVDStream lost;
    DVDStream kept;
    ASSERT_EQ(session.NewStream(eSPUStream, lost, false), 0);
    ASSERT_EQ(session.NewStream(eSPUStream, kept, false), 0);
    // Setting a value marks each tree modified so that Save writes its stream file; an unchanged
    // tree is not written.
    TreeOf(lost)->SetInt("x", 1);
    TreeOf(kept)->SetInt("x", 1);
    ASSERT_EQ(lost.Save(), 0);
    ASSERT_EQ(kept.Save(), 0);
    // Deletes the first stream's folder, so its stream file can no longer be found.
    std::filesystem::remove_all(root_ / "find_1.str");

    const std::string wanted = kept.GetStreamFilePath();
    // The search skips the first stream, whose file is gone, and goes on to the second.
    const auto found = session.FindStreamInfoByFile(wanted);
    ASSERT_NE(found, session.StreamInfoEnd());
    EXPECT_EQ(found.GetUniqueID(), 2);
    EXPECT_EQ(session.FindStreamInfoByFile(pathOf("other.str")), session.StreamInfoEnd());
    // A lookup by unique ID gives the same position as the lookup by file, and an unknown ID gives
    // the end.
    EXPECT_EQ(session.FindStreamInfo(2), found);
    EXPECT_EQ(session.FindStreamInfo(9), session.StreamInfoEnd());
}

TEST_F(SessionFileTest, OpeningAStreamTwiceSharesItsData) {
    DVDSession session;
    ASSERT_EQ(session.Create(pathOf("share.ses")), 0);
    DVDStream made;
    ASSERT_EQ(session.NewStream(eSPUStream, made, false), 0);
    DVDStream first;
    DVDStream second;
    ASSERT_EQ(session.OpenStream(1, first), 0);
    ASSERT_EQ(session.OpenStream(1, second), 0);
    // Each OpenStream call makes its own stream object over one shared data record.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first.Get()->SharedData(), second.Get()->SharedData());
    // There are three users: made, first and second.
    EXPECT_EQ(first.Get()->SharedData()->useCount, 3);
    // An ID with no entry answers kNoSuchStream.
    EXPECT_EQ(session.OpenStream(7, first), code::kNoSuchStream);
    // While the data is in use, ReleaseResources releases nothing and the record for ID 1 stays.
    EXPECT_FALSE(session.ReleaseResources(0));
    EXPECT_NE(session.Get()->GetStreamData(1), nullptr);
}

TEST_F(SessionFileTest, AGoldenFileSavesBackByteForByte) {
    writeFile("menu.ses", CrLf(kGoldenSession));
    // The stream file has to exist, since FindStreamInfoByFile skips streams whose file cannot be
    // found.
    writeFile("menu_1.str/menu_1.str",
              CrLf("Stream = \n{\n\tCurrentVersion = 11;\n"
                   "\tStreamType = 5;\n\tVersion = 1.1000000000000000888;\n}\n"));
    DVDSession session;
    ASSERT_EQ(session.Open(pathOf("menu.ses")), 0);
    EXPECT_EQ(session.FindStreamInfoByFile(pathOf("menu_1.str/menu_1.str")).GetUniqueID(), 1);
    // Save skips an unchanged session, so the tree is marked modified to force the rewrite.
    session.Get()->GetTree()->MarkModified();
    ASSERT_EQ(session.Save(), 0);
    EXPECT_EQ(readFile("menu.ses"), CrLf(kGoldenSession));
}

TEST_F(SessionFileTest, AFailedWriteKeepsTheOldFile) {
    DVDSession session;
    ASSERT_EQ(session.Create(pathOf("full.ses")), 0);
    ASSERT_EQ(session.Save(), 0);
    const std::string before = readFile("full.ses");
    DVDStream stream;
    // Adding a stream changes the session, so the next Save has something to write.
    ASSERT_EQ(session.NewStream(eSPUStream, stream, false), 0);
    {
        // While FileSizeLimit(16) is in place, the save answers kNotWritable.
        FileSizeLimit full(16);
        EXPECT_EQ(session.Save(), code::kNotWritable);
    }
    EXPECT_EQ(readFile("full.ses"), before);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        // Folders are not counted; only regular files are.
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 1u) << "the partial file is removed";
    // The change is still pending and reaches the disk once writing works again.
    ASSERT_EQ(session.Save(), 0);
    // The file is now written, so it differs from the copy taken before the stream was added.
    EXPECT_NE(readFile("full.ses"), before);
}

TEST_F(SessionFileTest, AnImpliedSaveThatFailsIsLogged) {
    DebugOutputCapture log;
    {
        FileSizeLimit full(16);
        DVDSession session;
        ASSERT_EQ(session.Create(pathOf("implied.ses")), 0);
        // Destruction closes and so saves the session; nobody is there to answer.
    }
    // No session file exists after the failed implied save.
    EXPECT_FALSE(exists("implied.ses"));
    // The log line gives the numeric code and the session path.
    EXPECT_NE(log.Text().find("error -19005 saving session " + pathOf("implied.ses")),
              std::string::npos)
        << log.Text();
}

TEST_F(SessionFileTest, SavingWithoutChangesStillSavesTheStreamData) {
    struct CountingData : DVDStreamData {
        bool OfferRelease(int32_t, bool& busy) override { return busy = false; }
        // The comma expression counts the call and then answers the stored result.
        int32_t SaveData() override { return ++saves, result; }
        int saves = 0;
        int32_t result = 0;
    };
    DVDSession session;
    ASSERT_EQ(session.Create(pathOf("data.ses")), 0);
    ASSERT_EQ(session.Save(), 0);
    auto* data = new CountingData();
    // Stream data is registered for ID 4 only, so ID 3 has none.
    session.Get()->SetStreamData(4, data);
    // The session tree is unchanged since the last save, yet SaveData still runs once.
    ASSERT_EQ(session.Save(), 0);
    EXPECT_EQ(data->saves, 1);
    data->result = -19001;
    // A nonzero SaveData result becomes the result of Save.
    EXPECT_EQ(session.Save(), -19001);
    EXPECT_EQ(session.Get()->GetStreamData(3), nullptr);
}

TEST_F(SessionFileTest, AHugeIdentifierAllocatesNothingBig) {
    // 2147483646 is one below the largest int32_t value.
    writeFile("big.ses",
              "SessionFile = { CurrentVersion = 4; LastUniqueID = 2147483646; StreamInfoArray = "
              "[ { Name = \"big\"; StartTime = 0.0; StreamType = 5; SuggestedIndex = 1; "
              "UniqueID = 2147483646; } ]; Version = 0.4; }");
    DVDSession session;
    ASSERT_EQ(session.Open(pathOf("big.ses")), 0);
    DVDStream stream;
    // The stream with that ID opens, and its data record exists.
    ASSERT_EQ(session.OpenStream(2147483646, stream), 0);
    EXPECT_NE(session.Get()->GetStreamData(2147483646), nullptr);
}

}  // namespace
}  // namespace lumora::testing
