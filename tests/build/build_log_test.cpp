/*
 * Checks the build log, the debug log and the dump files through scoped writer objects. A
 * BuildLogSession opens the logs in a folder, with its preferences deciding which files exist, and
 * its Close writes the job end and reports whether the log was written. BuildLog, DebugLog and
 * DebugDumpFile each select a level, category or dump choice for their lifetime, write only when a
 * log is open and their selection is on, and restore the previous selection when destroyed. The
 * fixture's now_ drives every time the logs print, so tests advance it to get exact timestamps and
 * elapsed times.
 */
#include "build/build_log.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "build/build_log_session.h"
#include "build/preferences.h"
#include "log_fixture.h"
#include "runtime/debug_output.h"
#include "runtime/diagnostics_sink.h"

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;

class BuildLogTest : public LogFixture {
  protected:
    /// The names in the output folder, sorted.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(BuildLogTest, AJobWritesTheGoldenBuildLog) {
    {
        BuildLogSession session(Folder());
        // One second after the start the entry is stamped 09:05:04. 64 more seconds give an end of
        // 09:06:08 and an elapsed time of 65 seconds, printed as 00:01:05.
        now_ += 1;
        { BuildLog entry(kBuildLogJob, true, "ENTERING PLANNING PHASE\n"); }
        now_ += 64;
        EXPECT_TRUE(session.Close());
    }
    EXPECT_EQ(ReadFile(root_ / "build.log"),
              "Log opened...\n"
              "STARTING JOB at Tue Dec  1 09:05:03 2026\n"
              "\n"
              "\n"
              "  Building project to:  \t" +
                  Folder() +
                  "/\n"
                  "\n"
                  "09:05:04 ENTERING PLANNING PHASE\n"
                  "\n"
                  "END OF JOB at Tue Dec  1 09:06:08 2026\n"
                  "Job elapsed Time = 00:01:05\n"
                  "\n"
                  "Log closed...\n");
}

TEST_F(BuildLogTest, TheElapsedTimeIsTheSameInEveryZone) {
    struct ZoneCase {
        const char* zone;
        const char* start;
    };
    // These zones sit 45 and 30 minutes away from a whole-hour offset, so the start text shifts by
    // uneven amounts. The 65-second elapsed time must still print the same.
    const ZoneCase cases[] = {
        {"UTC", "STARTING JOB at Tue Dec  1 09:05:03 2026\n"},
        {"Asia/Kathmandu", "STARTING JOB at Tue Dec  1 14:50:03 2026\n"},
        {"America/St_Johns", "STARTING JOB at Tue Dec  1 05:35:03 2026\n"},
    };
    for (const ZoneCase& c : cases) {
        SetZone(c.zone);
        now_ = 1796115903;
        EXPECT_EQ(BuildLog::StartJob(), c.start) << c.zone;
        now_ += 65;
        const std::string end = BuildLog::EndJob();
        EXPECT_NE(end.find("\nJob elapsed Time = 00:01:05\n"), std::string::npos) << c.zone << end;
    }
}

TEST_F(BuildLogTest, TimeTextsIgnoreTheLocaleAndWrapAtADay) {
    // Elapsed time wraps at a day: 86400 + 3661 seconds is one day plus 1 h 1 min 1 s and prints
    // 01:01:01, and -1 wraps back to 23:59:59.
    EXPECT_EQ(FormatElapsed(0), "00:00:00");
    EXPECT_EQ(FormatElapsed(86400 + 3661), "01:01:01");
    EXPECT_EQ(FormatElapsed(-1), "23:59:59");
    now_ = 1796115903 + 9 * 86400 + 3600 * 14;  // Thu Dec 10 23:05:03 2026
    // The timestamp carries a trailing space, so an entry reads as the time followed by its text.
    EXPECT_EQ(BuildLog::TimeStamp(), "23:05:03 ");
    EXPECT_EQ(FormatDateTime(LocalTimeOf(now_)), "Thu Dec 10 23:05:03 2026");
}

TEST_F(BuildLogTest, DefaultPreferencesWriteOnlyTheBuildLog) {
    {
        BuildLogSession session(Folder());
        DebugLog any(kDebugAny, "planning\n");
        DebugDumpFile dump(3, "After execution of BlockPlanner");
        // With default preferences neither the debug category nor the dump choice is enabled, so
        // build.log is the only file made.
        EXPECT_FALSE(any.IsEnabled());
        EXPECT_FALSE(dump.IsEnabled());
        session.Close();
    }
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"build.log"});
}

TEST_F(BuildLogTest, TheLogLevelChoosesTheEntriesAndZeroMakesNoLog) {
    struct LevelCase {
        uint32_t log_level;
        bool has_log;
        bool has_writer_entry;
    };
    // Level 0 creates no build.log at all, level 1 creates it without writer entries, and level 3
    // includes them.
    const LevelCase cases[] = {{0, false, false}, {1, true, false}, {3, true, true}};
    for (const LevelCase& c : cases) {
        FormatServerPrefs prefs;
        prefs.SetLogLevel(c.log_level);
        {
            BuildLogSession session(Folder(), prefs);
            BuildLog writer(kBuildLogWriter, true, "Writing VIDEO_TS.IFO\n");
            EXPECT_EQ(writer.IsEnabled(), c.has_writer_entry);
            session.Close();
        }
        ASSERT_EQ(fs::exists(root_ / "build.log"), c.has_log) << c.log_level;
        if (c.has_log) {
            const std::string text = ReadFile(root_ / "build.log");
            EXPECT_EQ(text.find("Writing VIDEO_TS.IFO") != std::string::npos, c.has_writer_entry)
                << c.log_level;
        }
        // Removing the log keeps one case's file from satisfying the next case's existence check.
        fs::remove(root_ / "build.log");
    }
}

TEST_F(BuildLogTest, TheSilentLevelWritesNothingAtAnyLogLevel) {
    FormatServerPrefs prefs;
    prefs.SetLogLevel(9);
    BuildLogSession session(Folder(), prefs);
    // kBuildLogSilent stays disabled even at log level 9.
    BuildLog silent(kBuildLogSilent, false, "hidden\n");
    EXPECT_FALSE(silent.IsEnabled());
    session.Close();
    EXPECT_EQ(ReadFile(root_ / "build.log").find("hidden"), std::string::npos);
}

TEST_F(BuildLogTest, DebugCategoriesSixtyEightNeverAndSixtyNineWithAny) {
    FormatServerPrefs prefs;
    prefs.SetDebugChoice(5, true);
    {
        BuildLogSession session(Folder(), prefs);
        ASSERT_TRUE(DebugLog::IsOpen());
        { DebugLog log(kDebugAny, "any line\n"); }
        { DebugLog log(kDebugSilent, "silent line\n"); }
        { DebugLog log(5, "five line\n"); }
        { DebugLog log(6, "six line\n"); }
        {
            DebugLog log(5);
            log.Stream() << "streamed " << 42 << '\n';
            // An indent of 3 gives six spaces, two per level.
            DebugLog::Indent(log.Stream(), 3);
            log.WriteLine("indented\n");
        }
        session.Close();
    }
    EXPECT_FALSE(DebugLog::IsOpen());
    // debug.log ends after its last entry; unlike build.log, no closing line is expected.
    EXPECT_EQ(ReadFile(root_ / "debug.log"),
              "Debug Log opened...\n"
              "any line\n"
              "five line\n"
              "streamed 42\n"
              "      indented\n");
}

TEST_F(BuildLogTest, CategoryTestsWithoutAnOpenLog) {
    FormatServerPrefs prefs;
    // Before categories are loaded, even kDebugAny is off.
    EXPECT_FALSE(DebugLog::IsCategoryOn(kDebugAny));
    prefs.SetDebugChoice(67, true);
    DebugLog::LoadCategories(prefs);
    EXPECT_TRUE(DebugLog::IsCategoryOn(67));
    // Turning on any one category also turns on kDebugAny. kDebugSilent stays off, and
    // out-of-range values such as -1 and 70 are off.
    EXPECT_TRUE(DebugLog::IsCategoryOn(kDebugAny));
    EXPECT_FALSE(DebugLog::IsCategoryOn(kDebugSilent));
    EXPECT_FALSE(DebugLog::IsCategoryOn(-1));
    EXPECT_FALSE(DebugLog::IsCategoryOn(70));
    DebugLog log(67);
    // A category that is on still gives a disabled DebugLog while no log is open.
    EXPECT_FALSE(log.IsEnabled());
}

TEST_F(BuildLogTest, WithoutALogTheStreamsDiscardInsteadOfPrinting) {
    ::testing::internal::CaptureStdout();
    BuildLog build(kBuildLogJob);
    DebugLog debug(kDebugAny);
    DebugDumpFile dump(5);
    build.Stream() << "build " << 1 << '\n';
    debug.Stream() << "debug " << 2 << '\n';
    dump.Stream() << "dump " << 3 << '\n';
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(BuildLogTest, AFolderOfThreeHundredCharactersWorks) {
    // Three 100-character folder names under root_ push the path past 300 characters. The build
    // log, debug.log and the dump file must all open with the full path.
    fs::path deep = root_ / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c');
    fs::create_directories(deep);
    ASSERT_GT(deep.string().size(), 300u);
    {
        FormatServerPrefs prefs;
        // Debug choice 0 makes debug.log appear. Plan choice 0 enables dump 0, whose file
        // SessionFileMgr_1.out holds just its title line.
        prefs.SetDebugChoice(0, true);
        prefs.SetPlanChoice(0, true);
        // The folder already ends in a slash, and the log header must still show exactly one.
        BuildLogSession session(deep.string() + "/", prefs);
        DebugDumpFile dump(0, "title");
        session.Close();
    }
    EXPECT_NE(ReadFile(deep / "build.log").find("\t" + deep.string() + "/\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(deep / "debug.log"));
    EXPECT_EQ(ReadFile(deep / "SessionFileMgr_1.out"), "title\n");
}

TEST_F(BuildLogTest, ScopesRestoreLevelCategoryAndChoiceWhenAnExceptionPasses) {
    // Outside any scope, the level, category and choice hold the silent and no-dump values.
    EXPECT_EQ(BuildLog::CurrentLevel(), kBuildLogSilent);
    EXPECT_EQ(DebugLog::CurrentCategory(), kDebugSilent);
    EXPECT_EQ(DebugDumpFile::CurrentChoice(), kNoDumpChoice);
    {
        BuildLog level(kBuildLogJob);
        DebugLog category(5);
        DebugDumpFile choice(3);
        try {
            BuildLog inner_level(kBuildLogWriter);
            // '<' and '>' are ordinary category values here. Select changes the current value
            // without opening a new scope.
            DebugLog inner_category('<');
            DebugDumpFile inner_choice(14);
            inner_level.Select(2);
            inner_category.Select('>');
            inner_choice.Select(9);
            EXPECT_EQ(BuildLog::CurrentLevel(), 2);
            EXPECT_EQ(DebugLog::CurrentCategory(), '>');
            EXPECT_EQ(DebugDumpFile::CurrentChoice(), 9);
            throw std::runtime_error("planning failed");
        } catch (const std::runtime_error&) {
        }
        // Unwinding destroyed the inner scopes, which restored the outer values even though Select
        // had changed them after construction.
        EXPECT_EQ(BuildLog::CurrentLevel(), kBuildLogJob);
        EXPECT_EQ(DebugLog::CurrentCategory(), 5);
        EXPECT_EQ(DebugDumpFile::CurrentChoice(), 3);
    }
    EXPECT_EQ(BuildLog::CurrentLevel(), kBuildLogSilent);
    EXPECT_EQ(DebugLog::CurrentCategory(), kDebugSilent);
    EXPECT_EQ(DebugDumpFile::CurrentChoice(), kNoDumpChoice);
}

TEST_F(BuildLogTest, DiagnosticsLandInTheBuildLogOnlyDuringABuild) {
    DebugOutputCapture debug;
    {
        BuildLogSession session(Folder());
        // During a session, diagnostics go into build.log; after Close they go back to the debug
        // output.
        WriteDiagnostics("   Error: bad wipe\n");
        session.Close();
    }
    WriteDiagnostics("after the build\n");
    const std::string log = ReadFile(root_ / "build.log");
    EXPECT_NE(log.find("\n   Error: bad wipe\n"), std::string::npos);
    EXPECT_EQ(log.find("after the build"), std::string::npos);
    EXPECT_EQ(debug.Text(), "after the build\n");
}

TEST_F(BuildLogTest, ABuildEndedByAnExceptionClosesItsLogsWithoutTheJobEnd) {
    FormatServerPrefs prefs;
    prefs.SetDebugChoice(5, true);
    DebugOutputCapture debug;
    try {
        // Leaving the try block by the exception destroys the session without Close. That closes
        // both logs and writes "Log closed..." but no job end.
        BuildLogSession session(Folder(), prefs);
        throw std::runtime_error("planning failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(BuildLog::IsOpen());
    EXPECT_FALSE(DebugLog::IsOpen());
    WriteDiagnostics("later\n");
    EXPECT_EQ(debug.Text(), "later\n");
    const std::string log = ReadFile(root_ / "build.log");
    EXPECT_EQ(log.find("END OF JOB"), std::string::npos);
    EXPECT_NE(log.find("Log closed...\n"), std::string::npos);
}

TEST_F(BuildLogTest, ALogThatCannotBeCreatedLosesItsWritesQuietly) {
    const std::string missing = (root_ / "missing").string();
    // The folder does not exist and is not created, so writes are dropped and Close reports false.
    BuildLogSession session(missing);
    BuildLog entry(kBuildLogJob, true, "ENTERING PLANNING PHASE\n");
    EXPECT_FALSE(session.Close());
    EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST_F(BuildLogTest, ADumpChoiceCreatesItsFileAnewEachTime) {
    FormatServerPrefs prefs;
    prefs.SetPlanChoice(13, true);
    DebugDumpFile::LoadChoices(prefs);
    DebugDumpFile::SetFolder(Folder() + "/");
    // An older file under the name shared by choices 12 and 13 shows whether a dump recreates it.
    std::ofstream(root_ / "PackList_2.out") << "an older snapshot\n";
    {
        // Choice 12 is off, so the shared file is left untouched.
        DebugDumpFile off(12, "not on");
        EXPECT_FALSE(off.IsEnabled());
    }
    EXPECT_EQ(ReadFile(root_ / "PackList_2.out"), "an older snapshot\n");
    {
        // An enabled dump truncates the file and writes its title line before the streamed text.
        DebugDumpFile dump(13, "After execution of MuxPlanner");
        ASSERT_TRUE(dump.IsEnabled());
        dump.Stream() << "  pack 1\n";
    }
    EXPECT_EQ(ReadFile(root_ / "PackList_2.out"), "After execution of MuxPlanner\n  pack 1\n");
}

TEST(DebugDumpFileNames, TheSixteenChoices) {
    // Choices 12 and 13 share PackList_2.out. Valid choices run from 0 to 15, and anything outside
    // gives null.
    EXPECT_STREQ(DebugDumpFile::FileName(0), "SessionFileMgr_1.out");
    EXPECT_STREQ(DebugDumpFile::FileName(6), "VolumePlan_4.out");
    EXPECT_STREQ(DebugDumpFile::FileName(12), "PackList_2.out");
    EXPECT_STREQ(DebugDumpFile::FileName(13), "PackList_2.out");
    EXPECT_STREQ(DebugDumpFile::FileName(15), "NavStructure_1.out");
    EXPECT_EQ(DebugDumpFile::FileName(16), nullptr);
    EXPECT_EQ(DebugDumpFile::FileName(-1), nullptr);
}

TEST(LogFolderOf, AddsOneSlashAndNamesTheCurrentFolderForNone) {
    // A slash is added only when missing, and an empty folder becomes the current folder, "./".
    EXPECT_EQ(LogFolderOf("/out"), "/out/");
    EXPECT_EQ(LogFolderOf("/out/"), "/out/");
    EXPECT_EQ(LogFolderOf(""), "./");
}

}  // namespace
}  // namespace lumora::testing
