// The operands of "lumora author" and the row of buttons its menu gets.
#include "host/author_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command_line.h"

namespace {

using lumora::host::AuthorArguments;
using lumora::host::ButtonBox;
using lumora::host::ButtonRow;
using lumora::host::ParseAuthorArguments;
using lumora::host::UsageError;

// The --audio binds to the title just before it, and the --highlight between the two titles still
// reaches the menu; the second title has no --audio after it, so its sound stays empty.
TEST(AuthorArgumentsTest, EachSoundBelongsToTheTitleBeforeIt) {
    const AuthorArguments parsed =
        ParseAuthorArguments({"--menu", "bg.bmp", "--title", "a.m2v", "--audio", "a.wav",
                              "--highlight", "hl.bmp", "--title", "b.m2v", "--out", "disc"});
    EXPECT_EQ(parsed.menu, "bg.bmp");
    EXPECT_EQ(parsed.highlight, "hl.bmp");
    EXPECT_EQ(parsed.out, "disc");
    ASSERT_EQ(parsed.titles.size(), 2u);
    EXPECT_EQ(parsed.titles[0].video, "a.m2v");
    EXPECT_EQ(parsed.titles[0].audio, "a.wav");
    EXPECT_EQ(parsed.titles[1].video, "b.m2v");
    EXPECT_EQ(parsed.titles[1].audio, "");
}

// Each case drops, repeats or misplaces one operand of the complete set in whole, or adds an
// unknown one, and the UsageError's message must contain the named text.
TEST(AuthorArgumentsTest, MissingOrMisplacedOperandsAreRefusedByName) {
    const std::vector<std::string> whole = {"--menu",  "m.bmp", "--highlight", "h.bmp",
                                            "--title", "a.m2v", "--out",       "d"};
    struct Case {
        std::vector<std::string> operands;
        const char* named;
    };
    std::vector<std::string> tooMany = whole;
    // The 36 added titles and the one in whole make 37, one more than the limit the message names.
    for (int i = 0; i < 36; ++i) tooMany.insert(tooMany.end(), {"--title", "x.m2v"});
    const std::vector<Case> cases = {
        {{"--highlight", "h.bmp", "--title", "a.m2v", "--out", "d"}, "--menu"},
        {{"--menu", "m.bmp", "--title", "a.m2v", "--out", "d"}, "--highlight"},
        {{"--menu", "m.bmp", "--highlight", "h.bmp", "--out", "d"}, "--title"},
        {{"--menu", "m.bmp", "--highlight", "h.bmp", "--title", "a.m2v"}, "--out"},
        {{"--audio", "a.wav", "--menu", "m.bmp", "--highlight", "h.bmp", "--title", "a.m2v",
          "--out", "d"},
         "must follow its --title"},
        {{"--menu", "m.bmp", "--highlight", "h.bmp", "--title", "a.m2v", "--audio", "a.wav",
          "--audio", "b.wav", "--out", "d"},
         "--audio per --title"},
        {{"--menu", "m.bmp", "--menu", "n.bmp", "--highlight", "h.bmp", "--title", "a.m2v", "--out",
          "d"},
         "--menu once"},
        {{"--menu", "m.bmp", "--highlight", "h.bmp", "--title", "a.m2v", "--out"}, "needs a value"},
        {{"--menu", "m.bmp", "--pal", "x", "--highlight", "h.bmp", "--title", "a.m2v", "--out",
          "d"},
         "no option --pal"},
        {tooMany, "at most 36 titles"},
    };
    for (const Case& c : cases) {
        try {
            ParseAuthorArguments(c.operands);
            // ADD_FAILURE does not end the test, so one case that is wrongly accepted still lets
            // the remaining cases be checked.
            ADD_FAILURE() << "accepted; expected " << c.named;
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
}

// The expected boxes are inclusive: 480 lines give a row from 360 to 419 (an eighth of the height
// below three quarters), and 576 lines give 432 to 503. Across x 40..679, two buttons of 312
// pixels leave 16 free between them (352..367). Three buttons of 202 leave 16 twice and stop at
// 677, and 36 buttons of 2 pixels end at 671.
TEST(AuthorArgumentsTest, ButtonsShareOneRowInTheLowerQuarterWithEqualGaps) {
    struct Case {
        std::size_t count;
        int32_t height;
        ButtonBox first;
        ButtonBox last;
    };
    for (const Case& c : {Case{1, 480, {40, 360, 679, 419}, {40, 360, 679, 419}},
                          Case{2, 480, {40, 360, 351, 419}, {368, 360, 679, 419}},
                          Case{3, 576, {40, 432, 241, 503}, {476, 432, 677, 503}},
                          Case{36, 480, {40, 360, 41, 419}, {670, 360, 671, 419}}}) {
        const std::vector<ButtonBox> row = ButtonRow(c.count, c.height);
        ASSERT_EQ(row.size(), c.count);
        // Only the first and last boxes are pinned; with a count of 1 both are the same box.
        for (const auto& [got, want] : {std::pair{row.front(), c.first}, {row.back(), c.last}}) {
            EXPECT_EQ(got.left, want.left) << c.count;
            EXPECT_EQ(got.top, want.top) << c.count;
            EXPECT_EQ(got.right, want.right) << c.count;
            EXPECT_EQ(got.bottom, want.bottom) << c.count;
        }
        // With inclusive boxes, left minus the previous right is 17 when 16 pixels lie between.
        // The test requires only that every gap matches the first one, and with one button the
        // loop does not run.
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_EQ(row[i].left - row[i - 1].right, row[1].left - row[0].right) << c.count;
    }
}

}  // namespace
