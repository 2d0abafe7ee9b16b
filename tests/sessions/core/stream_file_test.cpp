/*
 * Tests stream files: where a stream's file is placed and how its name is cut, when the file is
 * written, and how stored versions and types are checked. They also cover the backup of old files
 * and how raw files, proxies and clones behave. Most tests use the StreamFileTest fixture. It
 * writes a session file listing one stream with ID 1, writes that stream's file in CRLF when text
 * is given, and opens the session. Tests then open the stream and check the codes and files that
 * EnsureOpen, Save and the other calls produce.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/errors.h"
#include "session_fixture.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "tree/avtree.h"
#include "write_failure.h"

namespace lumora::testing {
namespace {

namespace code = session_code;

// A session "s.ses" with one stream "s_1" of the session type whose stream file text is given.
class StreamFileTest : public SessionFolderTest {
  protected:
    // An empty streamText writes no stream file, which the missing-file test relies on. streamPath
    // sets the Path stored in the session entry.
    void makeSession(int sessionType, const std::string& streamText,
                     const std::string& streamPath = "./s_1.str/s_1.str") {
        writeFile("s.ses",
                  "SessionFile = { CurrentVersion = 4; LastUniqueID = 1; StreamInfoArray = [ { "
                  "Name = \"s_1\"; StartTime = 0.0; StreamType = " +
                      std::to_string(sessionType) +
                      "; SuggestedIndex = 1; UniqueID = 1; StreamFile = { Path = \"" + streamPath +
                      "\"; version = 2; }; } ]; Version = 0.4; }");
        if (!streamText.empty()) writeFile("s_1.str/s_1.str", CrLf(streamText));
        ASSERT_EQ(session.Open(pathOf("s.ses")), 0);
    }
    // An empty current leaves out the CurrentVersion line; type "5", version "0.4" and an empty
    // current give the old version 4 file.
    std::string streamText(const std::string& type, const std::string& version,
                           const std::string& current = "11") const {
        std::string text = "Stream = \n{\n";
        if (!current.empty()) text += "\tCurrentVersion = " + current + ";\n";
        return text + "\tStreamType = " + type + ";\n\tVersion = " + version + ";\n}\n";
    }

    DVDSession session;
};

TEST_F(StreamFileTest, ANewStreamGetsAFolderNamedAfterIt) {
    ASSERT_EQ(session.Create(pathOf("a.b.ses")), 0);
    DVDStream stream;
    ASSERT_EQ(session.NewStream(eSPUStream, stream, false), 0);
    // Dots in the name become underscores in both the folder and the file name, so a.b.c gives
    // a_b_c.str/a_b_c.str.
    ASSERT_EQ(stream.SetName("a.b.c"), 0);
    EXPECT_EQ(stream.GetStreamFilePath(), pathOf("a_b_c.str/a_b_c.str"));
    // Naming the stream creates its folder.
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "a_b_c.str"));

    DVDStream longer;
    ASSERT_EQ(session.NewStream(eSPUStream, longer, false), 0);
    ASSERT_EQ(longer.SetName(std::string(300, 'n')), 0);
    // The 300-character name is cut to 251 characters, and 251 plus .str makes 255 for each path
    // part.
    const std::string cut(251, 'n');
    EXPECT_EQ(longer.GetStreamFilePath(), pathOf(cut + ".str/" + cut + ".str"));

    DVDStream sneaky;
    ASSERT_EQ(session.NewStream(eSPUStream, sneaky, false), 0);
    ASSERT_EQ(sneaky.SetName("../../up"), 0);
    // Each of the six dots and slashes becomes an underscore, so the folder lands directly in the
    // session folder.
    EXPECT_EQ(sneaky.GetStreamFilePath(), pathOf("______up.str/______up.str"));
}

TEST_F(StreamFileTest, TheFirstSaveRecordsTheStreamFileAndSavesTheSession) {
    ASSERT_EQ(session.Create(pathOf("new.ses")), 0);
    DVDStream stream;
    ASSERT_EQ(session.NewStream(eSPUStream, stream, false), 0);
    // Setting a value marks the tree modified, so Save has to write it.
    TreeOf(stream)->SetInt("AUInfoSize", 10);
    ASSERT_EQ(stream.Save(), 0);
    EXPECT_TRUE(exists("new_1.str/new_1.str"));
    // The session file now records the stream file by a path relative to the session.
    EXPECT_NE(readFile("new.ses").find("Path = \"./new_1.str/new_1.str\";"), std::string::npos);
    EXPECT_NE(readFile("new_1.str/new_1.str").find("\tAUInfoSize = 10;\r\n"), std::string::npos);

    writeFile("new_1.str/new_1.str", "untouched");
    // With no change since, Save leaves the file as it is.
    EXPECT_EQ(stream.Save(), 0);
    EXPECT_EQ(readFile("new_1.str/new_1.str"), "untouched");
}

TEST_F(StreamFileTest, VersionsOfStreamFiles) {
    struct Case {
        const char* version;
        const char* current;
        int32_t expected;
    };
    // Version 1.2 answers kNewerVersion with or without CurrentVersion, and 1.1 opens either way.
    const Case cases[] = {{"1.2", "", code::kNewerVersion},
                          {"1.2", "11", code::kNewerVersion},
                          {"1.1", "11", 0},
                          {"1.1", "", 0}};
    int number = 0;
    for (const Case& c : cases) {
        // Each case gets its own folder so that sessions and backups of different cases cannot
        // mix.
        const std::string folder = "case" + std::to_string(++number) + "/";
        writeFile(folder + "s_1.str/s_1.str", CrLf(streamText("5", c.version, c.current)));
        writeFile(folder + "s.ses",
                  "SessionFile = { CurrentVersion = 4; LastUniqueID = 1; StreamInfoArray = [ { "
                  "Name = \"s_1\"; StartTime = 0.0; StreamType = 5; SuggestedIndex = 1; "
                  "UniqueID = 1; StreamFile = { Path = \"./s_1.str/s_1.str\"; version = 2; }; } "
                  "]; Version = 0.4; }");
        DVDSession local;
        ASSERT_EQ(local.Open(pathOf(folder + "s.ses")), 0);
        DVDStream stream;
        ASSERT_EQ(local.OpenStream(1, stream), 0);
        EXPECT_EQ(stream.Get()->EnsureOpen(), c.expected) << c.version << "/" << c.current;
        // Only the stream file is in its folder, so no case made a .v4 backup.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / folder / "s_1.str"),
                                std::filesystem::directory_iterator()),
                  1)
            << "no backup copy for " << c.version;
    }
}

TEST_F(StreamFileTest, AVersion4FileIsBackedUpUpgradedOnceAndSaved) {
    const std::string old = streamText("5", "0.4", "");
    makeSession(eSPUStream, old);
    DVDStream stream;
    ASSERT_EQ(session.OpenStream(1, stream), 0);
    ASSERT_EQ(stream.Get()->EnsureOpen(), 0);
    // The backup is a byte copy of the version 4 file, under a name ending in .v4.
    EXPECT_EQ(readFile("s_1.str/s_1.str.v4"), CrLf(old));
    const std::string saved = readFile("s_1.str/s_1.str");
    // The upgraded file is saved at once, with CurrentVersion 11, Version 1.1 and a ParamsUpgraded
    // mark.
    EXPECT_NE(saved.find("\tCurrentVersion = 11;\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\tVersion = 1.1000000000000000888;\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\tParamsUpgraded = 1;\r\n"), std::string::npos) << saved;
}

TEST_F(StreamFileTest, TheStoredTypeMustMatchTheClass) {
    // The stream file stores type 9, while the session entry names eSPUStream.
    makeSession(eSPUStream, streamText("9", "1.1"));
    DVDStream wrong;
    ASSERT_EQ(session.OpenStream(1, wrong), 0);
    EXPECT_EQ(wrong.Get()->EnsureOpen(), code::kTypeMismatch);
    // The failure is answered again, never passed off as an open stream.
    EXPECT_EQ(wrong.Get()->EnsureOpen(), code::kTypeMismatch);
    // After the mismatch the handle has no parameter manager and no data.
    EXPECT_EQ(wrong.GetParamManager(), nullptr);
    EXPECT_FALSE(wrong.HasData());

    DVDSession video;
    // The same stream file, listed here with type 9, matches and opens as MPEG video.
    writeFile("v.ses",
              "SessionFile = { CurrentVersion = 4; LastUniqueID = 1; StreamInfoArray = [ { "
              "Name = \"s_1\"; StartTime = 0.0; StreamType = 9; SuggestedIndex = 1; "
              "UniqueID = 1; StreamFile = { Path = \"./s_1.str/s_1.str\"; version = 2; }; } ]; "
              "Version = 0.4; }");
    ASSERT_EQ(video.Open(pathOf("v.ses")), 0);
    DVDStream right;
    ASSERT_EQ(video.OpenStream(1, right), 0);
    EXPECT_EQ(right.Get()->EnsureOpen(), 0);
    EXPECT_EQ(right.GetStreamType(), eMPEGVideoStream);
}

TEST_F(StreamFileTest, AMissingStreamFileIsReportedEveryTime) {
    // Because the text is empty, the session lists a stream whose file was never written.
    makeSession(eSPUStream, "");
    DVDStream stream;
    ASSERT_EQ(session.OpenStream(1, stream), 0);
    EXPECT_EQ(stream.Get()->EnsureOpen(), code::kFileNotFound);
    // A second call reports the missing file again.
    EXPECT_EQ(stream.Get()->EnsureOpen(), code::kFileNotFound);
}

TEST_F(StreamFileTest, RawFileReferenceAndTheDerivedName) {
    ASSERT_EQ(session.Create(pathOf("raw.ses")), 0);
    DVDStream stream;
    ASSERT_EQ(session.NewStream(eSPUStream, stream, false), 0);
    writeFile("media.bin", "data");
    ASSERT_EQ(stream.SetRawFile(pathOf("media.bin")), 0);
    EXPECT_EQ(stream.GetRawFilePath(), pathOf("media.bin"));
    // The raw file exists, so a modification date is found.
    EXPECT_NE(stream.GetModDate(), 0);
    ASSERT_EQ(stream.SetRawFile(""), 0);
    // Clearing the raw file removes the RawFile node, and the path falls back to one built from
    // the stream name: raw_1.str/raw_1.tst.
    EXPECT_EQ(TreeOf(stream)->FindChild("RawFile"), nullptr);
    EXPECT_EQ(stream.GetRawFilePath(), pathOf("raw_1.str/raw_1.tst"));
}

TEST_F(StreamFileTest, AStoredStreamFileOutsideTheSessionIsNeverWritten) {
    writeFile("outside/evil.str", CrLf(streamText("5", "1.1")));
    const std::string before = readFile("outside/evil.str");
    std::filesystem::create_directories(root_ / "session");
    // The stored Path leads from the session folder up into outside/.
    writeFile("session/s.ses",
              "SessionFile = { CurrentVersion = 4; LastUniqueID = 1; StreamInfoArray = [ { "
              "Name = \"s_1\"; StartTime = 0.0; StreamType = 5; SuggestedIndex = 1; "
              "UniqueID = 1; StreamFile = { Path = \"../outside/evil.str\"; version = 2; }; } ]; "
              "Version = 0.4; }");
    ASSERT_EQ(session.Open(pathOf("session/s.ses")), 0);
    DVDStream stream;
    // The stream opens; only writing it is refused.
    ASSERT_EQ(session.OpenStream(1, stream), 0);
    TreeOf(stream)->SetInt("AUInfoSize", 1);
    // Save answers kCannotOpen, and the file outside keeps its bytes.
    EXPECT_EQ(stream.Save(), code::kCannotOpen);
    EXPECT_EQ(readFile("outside/evil.str"), before);
    // CheckWritablePath raises a BR_X for a path outside the session folder.
    EXPECT_THROW(stream.Get()->CheckWritablePath(pathOf("outside/x.spu")), BR_X);
}

TEST_F(StreamFileTest, AFailedStreamWriteKeepsTheOldFile) {
    makeSession(eSPUStream, streamText("5", "1.1"));
    const std::string before = readFile("s_1.str/s_1.str");
    DVDStream stream;
    ASSERT_EQ(session.OpenStream(1, stream), 0);
    TreeOf(stream)->SetInt("AUInfoSize", 1);
    {
        // Under FileSizeLimit(8) a stream save answers kCannotOpen, where a session save answers
        // kNotWritable.
        FileSizeLimit full(8);
        EXPECT_EQ(stream.Save(), code::kCannotOpen);
    }
    EXPECT_EQ(readFile("s_1.str/s_1.str"), before);
    // The change is still pending, so Save writes it once the limit is gone.
    EXPECT_EQ(stream.Save(), 0);
    EXPECT_NE(readFile("s_1.str/s_1.str"), before);
}

TEST_F(StreamFileTest, AGoldenStreamFileSavesBackByteForByte) {
    const std::string golden =
        "Stream = \n"
        "{\n"
        "\tAUInfoSize = 694;\n"
        "\tCurrentVersion = 11;\n"
        "\tRawFile = \n"
        "\t{\n"
        "\t\talias = \n"
        "\t\t{};\n"
        "\t\tentryInformation = \n"
        "\t\t{};\n"
        "\t\tPath = \"./s_1.str/s_1.hli\";\n"
        "\t\tversion = 2;\n"
        "\t};\n"
        "\tStreamType = 5;\n"
        "\tTestParams = \n"
        "\t{\n"
        "\t\tTracks = \n"
        "\t\t{\n"
        "\t\t\tAspect = \n"
        "\t\t\t[\n"
        "/*0*/\t\t\t{\n"
        "\t\t\t\t\tdata = \n"
        "\t\t\t\t\t{\n"
        "\t\t\t\t\t\tdata = 3;\n"
        "\t\t\t\t\t};\n"
        "\t\t\t\t\ttime = 2.5000000000000000000;\n"
        "\t\t\t\t}\n"
        "\t\t\t];\n"
        "\t\t};\n"
        "\t\tVideo_Format = 2;\n"
        "\t};\n"
        "\tVersion = 1.1000000000000000888;\n"
        "}\n";
    makeSession(eSPUStream, golden);
    // The raw file is given 694 bytes, the same number as the AUInfoSize stored above.
    writeFile("s_1.str/s_1.hli", std::string(694, '\0'));
    DVDStream stream;
    ASSERT_EQ(session.OpenStream(1, stream), 0);
    DVDStreamParamManager* params = stream.GetParamManager();
    ASSERT_NE(params, nullptr);
    int32_t value = 0;
    double time = 2.5;
    // Reads the Aspect track at 2.5 s, where the stored point holds 3.
    EXPECT_EQ(params->GetParamValue("Aspect", value, time, kParamNearest), 0);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(stream.GetRawFilePath(), pathOf("s_1.str/s_1.hli"));
    // Save skips an unchanged tree, so the tree is marked modified to force the rewrite.
    TreeOf(stream)->MarkModified();
    ASSERT_EQ(stream.Save(), 0);
    EXPECT_EQ(readFile("s_1.str/s_1.str"), CrLf(golden));
}

TEST_F(StreamFileTest, ProxiesStandInWithoutData) {
    ASSERT_EQ(session.Create(pathOf("p.ses")), 0);
    DVDStream real;
    ASSERT_EQ(session.NewStream(eSPUStream, real, false), 0);
    TableStream* table = static_cast<TableStream*>(real.Get());
    // Two units of 10 and 20 bytes, each lasting 0.5 s.
    table->SetTable({10, 20}, 0.5);
    AVTreeNodeRef descriptor(new AVTree("SFStreamDescription"));
    // The descriptor gets a StreamInfoTree without a StreamFile, and a StreamTree.
    ASSERT_EQ(real.UpdateProxyDescriptor(descriptor.AsTree()), 0);
    const AVTree* info = AsTree(descriptor.AsTree()->FindChild("StreamInfoTree"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->FindChild("StreamFile"), nullptr);
    ASSERT_NE(descriptor.AsTree()->FindChild("StreamTree"), nullptr);

    DVDStream proxy;
    // While real still holds the live stream, replacing it answers kProxyOverLive.
    EXPECT_EQ(session.ReplaceWithProxy(1, descriptor.AsTree(), proxy), code::kProxyOverLive);
    // Dropping the last live handle lets the replacement go ahead.
    real = DVDStream();
    ASSERT_EQ(session.ReplaceWithProxy(1, descriptor.AsTree(), proxy), 0);
    EXPECT_TRUE(proxy.IsProxy());
    // A proxy has no units: seeking answers kProxyStream, and there is no current unit.
    EXPECT_EQ(proxy.SeekToTime(0.0), code::kProxyStream);
    EXPECT_EQ(proxy.GetCurrentAU(), nullptr);
    EXPECT_EQ(proxy.GetModDate(), 0);
    EXPECT_EQ(proxy.GetOpenCost(), 0);
    // The proxy's stream file path is only its name.
    EXPECT_EQ(proxy.GetStreamFilePath(), "p_1");
    // The range from 0 to 1.0 s covers both 0.5 s units, 10 + 20 = 30 bytes.
    EXPECT_EQ(proxy.GetRangeSize(0.0, 1.0, false), 30);

    DVDStream again;
    // Reopening ID 1 gives back the proxy.
    ASSERT_EQ(session.OpenStream(1, again), 0);
    EXPECT_TRUE(again.IsProxy());
    AVTreeNodeRef empty(new AVTree("Nothing"));
    // A descriptor without the trees made above answers 1, not 0.
    EXPECT_EQ(session.AddProxyStream(empty.AsTree(), again), 1);
}

TEST_F(StreamFileTest, ClonesGetAFreeName) {
    ASSERT_EQ(session.Create(pathOf("c.ses")), 0);
    DVDStream original;
    ASSERT_EQ(session.NewStream(eSPUStream, original, false), 0);
    static_cast<TableStream*>(original.Get())->SetTable({4}, 1.0);
    ASSERT_EQ(original.Save(), 0);
    // A stream cannot be cloned from itself.
    EXPECT_EQ(original.Get()->CloneFrom(*original.Get()), code::kCloneOfSelf);

    DVDStream copy;
    ASSERT_EQ(session.NewStream(eSPUStream, copy, false), 0);
    // Before cloning, the copy takes the original's name, c_1.
    ASSERT_EQ(copy.SetName("c_1"), 0);
    ASSERT_EQ(copy.Get()->CloneFrom(*original.Get()), 0);
    // Cloning gave the copy a free name, c_1_1, with its own folder and file.
    EXPECT_EQ(copy.GetName(), "c_1_1");
    EXPECT_TRUE(exists("c_1_1.str/c_1_1.str"));
    // The copy has the original's 4 bytes.
    EXPECT_EQ(copy.GetSize(false), 4);
}

}  // namespace
}  // namespace lumora::testing
