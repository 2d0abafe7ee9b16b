/*
 * Checks how error texts are found in UTF-16 message files under an error strings folder, in its
 * English folder and directly inside it. Each line holds a code, a skipped word and the text.
 * Every test writes into a fresh temporary folder, points the finder there with
 * SetErrorStringsFolder and resets to the default afterwards. Lookups see files written earlier in
 * the same test, even after the finder has already answered once.
 */
#include "runtime/messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/message_file.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

enum class Mark { kLittle, kBig, kNone };

// Writes text (ASCII or UTF-16 units) as a 16-bit message file.
void WriteMessageFile(const fs::path& path, std::u16string_view text, Mark mark) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // Splits each unit into high and low bytes. The byte order follows the mark, and no mark means
    // big-endian.
    auto put = [&](char16_t unit, bool little) {
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        if (little) {
            out.put(low).put(high);
        } else {
            out.put(high).put(low);
        }
    };
    if (mark == Mark::kLittle) put(0xFEFF, true);
    if (mark == Mark::kBig) put(0xFEFF, false);
    for (char16_t unit : text) put(unit, mark == Mark::kLittle);
}

// Gives every test its own "Error Strings" folder and restores the default afterwards.
class MessagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep folders apart between tests and between concurrent
        // runs.
        root_ = fs::temp_directory_path() /
                ("lumora_messages_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        SetErrorStringsFolder(root_.string());
    }
    void TearDown() override {
        SetErrorStringsFolder("");
        fs::remove_all(root_);
    }
    fs::path English(const char* name) const { return root_ / "English" / name; }
    fs::path Plain(const char* name) const { return root_ / name; }

    fs::path root_;
};

TEST_F(MessagesTest, ByteOrderMarksDecideTheByteOrder) {
    const std::u16string line = u"-19025 ERR Cannot  open the script \u00E9\n";
    struct Case {
        Mark mark;
    } cases[] = {{Mark::kLittle}, {Mark::kBig}, {Mark::kNone}};
    for (const Case& c : cases) {
        WriteMessageFile(English("DVDErrMessages.txt"), line, c.mark);
        // All three encodings give the same text, converted to UTF-8 with its double space kept.
        EXPECT_EQ(CErrorMessageFinder::Instance().GetText(-19025, kDomainDVD, "default"),
                  "Cannot  open the script \xC3\xA9");
    }
    // Little-endian units without a mark read as big-endian garbage: nothing found.
    {
        std::ofstream out(English("DVDErrMessages.txt"), std::ios::binary);
        // Little-endian bytes without a mark are read as big-endian, so the line cannot be parsed
        // and the default comes back.
        for (char16_t unit : line) out.put(static_cast<char>(unit & 0xFF)).put(char(unit >> 8));
    }
    EXPECT_EQ(CErrorMessageFinder::Instance().GetText(-19025, kDomainDVD, "default"), "default");
}

TEST_F(MessagesTest, LineEndsAndFirstMatchWins) {
    // A file directly in the folder is found as well. The text covers leading spaces, CR LF and
    // U+2028 line ends, and a tab separator. It also has a repeated code and U+FFFF, which ends
    // reading, so -38 is never found.
    WriteMessageFile(Plain("OSErrMessages.txt"),
                     u"  -43 fnfErr File not found\r\n"
                     u"-36\tioErr   I/O error  \u2028"
                     u"-43 again Second text\n"
                     u"-37 x after the end mark\uFFFF-38 y never read\n",
                     Mark::kBig);
    struct Case {
        int32_t code;
        const char* expected;
    } cases[] = {{-43, "File not found"},
                 {-36, "I/O error  "},
                 {-37, "after the end mark"},
                 {-38, "none"},
                 {7, "none"}};
    // Trailing spaces stay in the text, and the first -43 line wins over the later one.
    for (const Case& c : cases) {
        EXPECT_EQ(GetErrorText(c.code, kDomainOS, "none"), c.expected) << c.code;
    }
}

TEST(MessageLine, Splitting) {
    // The first token is the code, or 0 when it is not a number, and a plus sign is allowed. The
    // second token is skipped, and the rest after one separator is the text, trailing spaces
    // included.
    struct Case {
        std::u16string line;
        int32_t code;
        std::u16string text;
    } cases[] = {
        {u"", 0, u""},
        {u"12", 12, u""},
        {u"+7 w a b ", 7, u"a b "},
        {u"abc word text", 0, u"text"},
        {u"\t-901 HL possible other causes are ", -901, u"possible other causes are "},
    };
    for (const Case& c : cases) {
        MessageLine parsed = ParseMessageLine(c.line);
        EXPECT_EQ(parsed.code, c.code);
        EXPECT_EQ(parsed.text, c.text);
    }
}

TEST_F(MessagesTest, CodeInTwoFilesIsJoined) {
    WriteMessageFile(English("DVDErrMessages.txt"), u"-19025 E Script missing\n", Mark::kLittle);
    WriteMessageFile(English("OSErrMessages.txt"), u"-19025 E Disk gone\n", Mark::kLittle);
    // A code found in several domain files gives the first text, then the others quoted behind a
    // joining phrase.
    EXPECT_EQ(CErrorMessageFinder::Instance().GetText(-19025, kDomainDVD, "d"),
              "Script missing (possible other causes are \"Disk gone\")");
    EXPECT_EQ(CErrorMessageFinder::Instance().GetFirstText(-19025, kDomainDVD, "d"),
              "Script missing");

    // The joining words come from the high-level file beside the language folders.
    WriteMessageFile(Plain("HighLevelErrMessages.txt"), u"-901 HL or perhaps ", Mark::kBig);
    WriteMessageFile(English("CorvoErrMessages.txt"), u"-19025 E Third\n", Mark::kLittle);
    // Code -901 in the high-level file supplies the joining phrase. The other texts follow Corvo
    // first, then OS, separated by commas.
    EXPECT_EQ(CErrorMessageFinder::Instance().GetText(-19025, kDomainDVD, "d"),
              "Script missing (or perhaps \"Third\", \"Disk gone\")");
}

TEST_F(MessagesTest, FallbacksWhenNoFileHasTheCode) {
    CErrorMessageFinder& finder = CErrorMessageFinder::Instance();
    EXPECT_EQ(finder.GetText(-19025, kDomainDVD, "the default"), "the default");
    // With no file, the unknown text is the fixed Unknown error.
    EXPECT_EQ(finder.GetTextOrUnknown(-19025, kDomainDVD), "Unknown error");
    EXPECT_EQ(finder.GetText(5, kDomainED, "editor"), "editor");
    EXPECT_EQ(finder.GetHighLevelText(800, "Stage"), "Stage");
    WriteMessageFile(English("HighLevelErrMessages.txt"), u"-1 HL Something failed\n",
                     Mark::kLittle);
    // Code -1 in the high-level file supplies the finder's unknown text, while the free function
    // still answers the fixed text.
    EXPECT_EQ(finder.GetTextOrUnknown(-19025, kDomainDVD), "Something failed");
    EXPECT_EQ(GetErrorTextOrUnknown(-19025, kDomainDVD), "Unknown error");
}

TEST_F(MessagesTest, ExplainLooksUpOnceThenOnlyAddsContext) {
    BR_X error(kDomainDVD, -19025);
    CErrorMessageFinder::Instance().Explain(error, "ctx");
    // Explain looks the code up, appends the short domain name and the code, and prefixes the
    // context. The error is then marked explained.
    EXPECT_STREQ(error.what(), "ctx : Unknown error (DVDErr, -19025)");
    EXPECT_TRUE(error.IsExplained());
    ExplainError(error, "outer");
    // Explaining an already explained error only prefixes more context, without a second lookup.
    EXPECT_STREQ(error.what(), "outer : ctx : Unknown error (DVDErr, -19025)");

    WriteMessageFile(Plain("MOFSErrMessages.txt"), u"-16001 M No such file\n", Mark::kBig);
    BR_X file_error(kDomainMF, -16001);
    ExplainError(file_error, "/tmp/a b");
    // MF codes come from MOFSErrMessages.txt. With no short name, the suffix shows only the code.
    EXPECT_STREQ(file_error.what(), "/tmp/a b : No such file (-16001)");
}

TEST(AppendCodeSuffix, ShortNameOnlyWhenTheDomainHasOne) {
    struct Case {
        ErrorDomain domain;
        int32_t code;
        const char* expected;
    } cases[] = {{kDomainMF, -16001, "x (-16001)"},
                 {kDomainDVD, -19025, "x (DVDErr, -19025)"},
                 {kDomainOS, -43, "x (OSErr, -43)"},
                 {kDomainED, 1, "x (1)"}};
    for (const Case& c : cases) {
        std::string text = "x";
        AppendCodeSuffix(text, c.code, c.domain);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(MessagesTest, CorvoMessageRaisesItsDomainAndCodeWithDetail) {
    static const CorvoMessage kNotFound(-27800, kDomainDVD, "Not Found");
    // SameCode compares only the codes, since the domains differ here.
    EXPECT_TRUE(kNotFound.SameCode(CorvoMessage(-27800, kDomainHL, "other")));
    try {
        kNotFound.Raise("Unable to locate the library!");
        FAIL();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        EXPECT_EQ(error.GetCode(), -27800);
        // Raise throws with the built-in text, a colon and the detail.
        EXPECT_STREQ(error.what(), "Not Found: Unable to locate the library!");
    }
    WriteMessageFile(English("DVDErrMessages.txt"), u"-27800 E Nicht gefunden\n", Mark::kBig);
    // A file entry for the code takes precedence over the built-in text.
    EXPECT_EQ(CErrorMessageFinder::Instance().GetMessageText(kNotFound), "Nicht gefunden");
}

TEST(ErrorStringsFolder, DefaultsBesideTheExecutable) {
    std::string folder = GetErrorStringsFolder();
    // Reading /proc/self/exe ties this check to Linux. The default folder is Error Strings beside
    // the executable, with a trailing slash.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(folder, exe.parent_path().string() + "/Error Strings/");
}

}  // namespace
}  // namespace lumora
