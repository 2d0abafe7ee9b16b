/*
 * Tests FormatServerPrefs, which holds a version, a log level, a tick count, an image flag and two
 * arrays of boolean debug and plan choices, and writes them as an AVTree text document. A path
 * given to the constructor is written at construction and again at destruction, so a change made
 * in between is what a later reader finds; without a path nothing is written. The readers in the
 * log classes take the defaults rather than any document on disk. PreferencesTest gives each test
 * a fresh temporary folder and releases it in TearDown.
 */
#include "build/preferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "build/build_log.h"
#include "build/debug_dump_file.h"
#include "build/debug_log.h"
#include "support/temp_folder.h"
#include "tree/multi_node.h"
#include "tree/text_parser.h"

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override { root_ = folder_.emplace().Path(); }
    void TearDown() override { folder_.reset(); }

    std::string ReadFile(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::optional<TempFolder> folder_;
    fs::path root_;
};

// The elements of an array of false booleans as the tree writes them, each with its index.
std::string Booleans(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += "/*" + std::to_string(i) + "*/\tfalse";
        text += i + 1 < count ? ",\n" : "\n";
    }
    return text;
}

// A default-built object gives version 8, log level 1, zero ticks per minute and no image, with 68
// debug and 16 plan choices all off.
TEST_F(PreferencesTest, TheDocumentHoldsTheDefaultsInOrder) {
    const FormatServerPrefs prefs;
    const std::unique_ptr<AVTree> document = prefs.MakeDocument();
    EXPECT_EQ(document->Get("Version")->GetUInt32(), 8u);
    EXPECT_EQ(document->Get("TicksPerMinute")->GetUInt32(), 0u);
    EXPECT_EQ(document->Get("LogLevel")->GetUInt32(), 1u);
    EXPECT_FALSE(document->Get("WriteToImage")->GetBool());
    const AVTreeNode* debug = document->Get("DebugChoices");
    const AVTreeNode* plan = document->Get("PlanChoices");
    ASSERT_NE(debug->AsArray(), nullptr);
    ASSERT_NE(plan->AsArray(), nullptr);
    EXPECT_EQ(debug->AsArray()->Count(), 68u);
    EXPECT_EQ(plan->AsArray()->Count(), 16u);
    for (size_t i = 0; i < 68; ++i) EXPECT_FALSE(debug->GetChild(i)->GetBool()) << i;
    for (size_t i = 0; i < 16; ++i) EXPECT_FALSE(plan->GetChild(i)->GetBool()) << i;
}

// Index 67 is the last debug slot. Index 68 is past the end and is ignored without growing the
// array. SetDefaults turns the set choices off again.
TEST_F(PreferencesTest, ChoicesKeepTheirPlacesInTheArrays) {
    FormatServerPrefs prefs;
    prefs.SetDebugChoice(67, true);
    prefs.SetPlanChoice(13, true);
    prefs.SetDebugChoice(68, true);  // no such category: ignored
    const std::unique_ptr<AVTree> document = prefs.MakeDocument();
    EXPECT_TRUE(document->Get("DebugChoices")->GetChild(67)->GetBool());
    EXPECT_FALSE(document->Get("DebugChoices")->GetChild(66)->GetBool());
    EXPECT_TRUE(document->Get("PlanChoices")->GetChild(13)->GetBool());
    EXPECT_EQ(document->Get("DebugChoices")->AsArray()->Count(), 68u);
    prefs.SetDefaults();
    EXPECT_FALSE(prefs.GetDebugChoice(67));
    EXPECT_FALSE(prefs.GetPlanChoice(13));
}

// The keys come out sorted by name rather than in the order the test first reads them, with arrays
// opened on their own line. The log level changed to 3 after construction is found when the file
// is re-read, which shows that the destructor writes it again.
TEST_F(PreferencesTest, WrittenOnConstructionAndDestructionToASetPath) {
    const fs::path path = root_ / "prefs";
    {
        FormatServerPrefs prefs(path.string());
        const std::string first = ReadFile(path);
        EXPECT_EQ(first,
                  "prefs = \n{\n\tDebugChoices = \n\t[\n" + Booleans(68) +
                      "\t];\n\tLogLevel = 1;\n\tPlanChoices = \n\t[\n" + Booleans(16) +
                      "\t];\n\tTicksPerMinute = 0;\n\tVersion = 8;\n\tWriteToImage = false;\n}");
        prefs.SetLogLevel(3);
    }
    std::ifstream in(path);
    std::unique_ptr<AVTreeNode> reread(ParseAVTree(in));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->Get("LogLevel")->GetUInt32(), 3u);
}

// The working folder is moved into the empty temporary folder, so any write that a pathless object
// or the log loaders made relative to it would show up there. The folder must stay empty.
TEST_F(PreferencesTest, NothingIsWrittenWithoutAPath) {
    const fs::path previous = fs::current_path();
    fs::current_path(root_);
    {
        FormatServerPrefs prefs;
        EXPECT_EQ(prefs.GetFilePath(), "");
        BuildLog::LoadLevel();
        DebugLog::LoadCategories();
        DebugDumpFile::LoadChoices();
    }
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_empty(root_));
}

// The parent folder does not exist. Construction must not throw, and no file is created.
TEST_F(PreferencesTest, APathThatCannotBeWrittenIsSkipped) {
    const fs::path path = root_ / "missing" / "prefs";
    EXPECT_NO_THROW({ FormatServerPrefs prefs(path.string()); });
    EXPECT_FALSE(fs::exists(path));
}

// A prefs file in the working folder sets LogLevel 3 but is not read: LoadLevel turns the level 7
// back to the default 1, and the debug categories stay off.
TEST_F(PreferencesTest, TheReadersTakeTheDefaultsWhateverDocumentExists) {
    std::ofstream(root_ / "prefs") << "prefs = {\n\tLogLevel = 3;\n};\n";
    const fs::path previous = fs::current_path();
    fs::current_path(root_);
    BuildLog::SetLogLevel(7);
    BuildLog::LoadLevel();
    fs::current_path(previous);
    EXPECT_EQ(BuildLog::LogLevel(), 1);
    DebugLog::LoadCategories();
    EXPECT_FALSE(DebugLog::IsCategoryOn(kDebugAny));
}

}  // namespace
}  // namespace lumora::testing
