/*
 * Parses the operands of the author command and lays out its menu's button row.
 * ParseAuthorArguments reads option and value pairs, keeps each --audio with the --title before
 * it, and checks the required options only after all pairs are read. ButtonRow is plain arithmetic
 * over the 720-pixel picture width and the caller's height.
 */
#include "host/author_arguments.h"

#include "host/command_line.h"

namespace lumora::host {
namespace {

// The row spans the picture inside these margins; buttons are kept apart by the gap.
constexpr int32_t kSideMargin = 40;
constexpr int32_t kGap = 16;
constexpr int32_t kPictureWidth = 720;

void SetOnce(std::string& field, const std::string& option, const std::string& value) {
    // Empty values are refused before any option is matched, so a non-empty field here can only
    // mean the option came twice.
    if (!field.empty()) throw UsageError("author takes " + option + " once");
    field = value;
}

}  // namespace

AuthorArguments ParseAuthorArguments(const std::vector<std::string>& operands) {
    AuthorArguments arguments;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const std::string& option = operands[i];
        // Every option takes a value, so an unknown option at the end is reported as needing a
        // value before it is reported as unknown.
        if (i + 1 >= operands.size() || operands[i + 1].empty())
            throw UsageError("author: " + option + " needs a value");
        const std::string& value = operands[++i];
        if (option == "--menu") {
            SetOnce(arguments.menu, option, value);
        } else if (option == "--highlight") {
            SetOnce(arguments.highlight, option, value);
        } else if (option == "--out") {
            SetOnce(arguments.out, option, value);
        } else if (option == "--title") {
            // A 37th --title is refused as soon as it is read.
            if (arguments.titles.size() == kMostTitles)
                throw UsageError("author takes at most " + std::to_string(kMostTitles) +
                                 " titles, one button each");
            arguments.titles.push_back({value, ""});
        } else if (option == "--audio") {
            if (arguments.titles.empty())
                throw UsageError("author: --audio " + value + " must follow its --title");
            // A second --audio for the same title is refused through SetOnce.
            SetOnce(arguments.titles.back().audio, "--audio per --title", value);
        } else {
            throw UsageError("author has no option " + option);
        }
    }
    if (arguments.menu.empty()) throw UsageError("author needs --menu BACKGROUND.bmp");
    if (arguments.highlight.empty()) throw UsageError("author needs --highlight HIGHLIGHT.bmp");
    if (arguments.titles.empty()) throw UsageError("author needs at least one --title");
    if (arguments.out.empty()) throw UsageError("author needs --out DIR");
    return arguments;
}

std::vector<ButtonBox> ButtonRow(std::size_t count, int32_t height) {
    std::vector<ButtonBox> row;
    if (count == 0) return row;
    const auto n = static_cast<int32_t>(count);
    const int32_t span = kPictureWidth - 2 * kSideMargin;
    // The inner span is 720 - 80 = 640. For three buttons, width = (640 - 32) / 3 = 202, giving
    // lefts 40, 258 and 476 and rights 241, 459 and 677. Integer division can leave up to n - 1
    // pixels unused at the right. For 36 buttons the width is 80 / 36 = 2.
    const int32_t width = (span - kGap * (n - 1)) / n;
    // A band an eighth of the picture high, its top three quarters down.
    const int32_t top = height * 3 / 4;
    // For height 480 the band runs from 360 to 360 + 60 - 1 = 419; for 576 it runs from 432 to
    // 503.
    const int32_t bottom = top + height / 8 - 1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t left = kSideMargin + i * (width + kGap);
        row.push_back({left, top, left + width - 1, bottom});
    }
    return row;
}

}  // namespace lumora::host
