// WipeIn and WipeOut: one colour change whose column or line range moves step by step.
#include <stdexcept>

#include "subpicture_codec/meta_assembler.h"
#include "subpicture_codec/script_lines.h"

namespace lumora {
namespace {

using namespace script_lines;

// The rows first to last and the column of one colour change. A horizontal wipe moves the column
// over the full height; a vertical wipe moves first or last with the column at the full width.
struct ChangeRange {
    std::int32_t first, last, column;
};

// Where the change stands at step i of steps (0: the first sequence).
ChangeRange RangeAt(std::int32_t direction, std::int64_t i, std::int64_t steps, std::int32_t top,
                    std::int32_t lastLine, std::int32_t width) {
    // The line count is 64-bit, so lines * i below cannot overflow for large step counts.
    const std::int64_t lines = lastLine - top + 1;
    const bool final = i == steps;
    switch (direction) {
        // Example: width 100 and 4 steps give columns 0, 25, 50 and 75, then exactly 100 at the
        // final step, since (width + 1) * i / steps rounds down.
        case kLeftToRight:
            return {top, lastLine,
                    i == 0  ? 0
                    : final ? width
                            : static_cast<std::int32_t>((width + 1) * i / steps)};
        // The mirror case: width at step 0, then 75, 50 and 25, and 0 at the last step, for width
        // 100 and 4 steps.
        case kRightToLeft:
            return {top, lastLine,
                    i == 0 ? width : static_cast<std::int32_t>((width + 1) * (steps - i) / steps)};
        // With top 10, lastLine 49 (40 lines) and 4 steps, the last row moves 10, 20, 30, 40 and
        // ends exactly at 49.
        case kTopToBottom:
            return {top,
                    i == 0  ? top
                    : final ? lastLine
                            : static_cast<std::int32_t>(top + lines * i / steps),
                    width};
        // Any other direction moves the first row up from the bottom; with the numbers above it
        // goes 49, 39, 29, 19 and finally top.
        default:
            return {i == 0  ? lastLine
                    : final ? top
                            : static_cast<std::int32_t>(lastLine - lines * i / steps),
                    lastLine, width};
    }
}

}  // namespace

// The vector argument is not used; both effects share Wipe and differ only in the in flag.
void MetaAssembler::WipeIn(std::int32_t start, std::int32_t duration, std::int32_t direction,
                           std::int32_t maxSteps, const std::vector<std::int32_t>&,
                           SPCommand& sequence) {
    Wipe(true, start, duration, direction, maxSteps, sequence);
}

void MetaAssembler::WipeOut(std::int32_t start, std::int32_t duration, std::int32_t direction,
                            std::int32_t maxSteps, const std::vector<std::int32_t>&,
                            SPCommand& sequence) {
    Wipe(false, start, duration, direction, maxSteps, sequence);
}

void MetaAssembler::Wipe(bool in, std::int32_t start, std::int32_t duration, std::int32_t direction,
                         std::int32_t maxSteps, SPCommand& sequence) {
    // Refused before anything is written, so that no sequence is left without its commands.
    if (direction < kLeftToRight || direction > kBottomToTop)
        throw std::runtime_error("Unknown wipe direction " + IntToString(direction));
    const std::int32_t width = mWidthPlus1 - 1;
    const std::int32_t top = mState.imageTopLine;
    const std::int32_t lastLine = LastImageLine();
    const std::int32_t lines = lastLine - top + 1;
    // It is stored in the shared state before any ChangeLine receives mState.
    mState.imageSecondLine = lastLine;

    const bool horizontal = direction == kLeftToRight || direction == kRightToLeft;
    const std::int32_t limit = horizontal ? mWidthPlus1 : lines;
    // A requested count is used only when it is nonzero and no larger than the columns or lines
    // crossed; otherwise the count is a quarter of mWidthPlus1 or half the lines, so mWidthPlus1
    // 720 with maxSteps 0 gives 180.
    std::int32_t steps =
        maxSteps != 0 && maxSteps <= limit ? maxSteps : (horizontal ? mWidthPlus1 / 4 : lines / 2);
    // There is at least one step, and never more steps than time units, so two changes never share
    // a start time.
    if (steps < 1) steps = 1;
    if (steps > duration) steps = duration;

    // The first sequence either shows everything and hides from the change on, or hides
    // everything and shows from the change on; the closing sequence settles the end state.
    const bool startsHidden = in ? direction == kRightToLeft : direction != kLeftToRight;
    const bool closes = in ? direction == kRightToLeft : direction == kLeftToRight;

    sequence.AddLine(in ? "// WipeIn\n" : "// WipeOut\n");
    sequence.AddCommand(startsHidden ? ContrastLine(0, 0, 0, 0) : ContrastLine(15, 15, 15, 0),
                        kColourBytes);
    const ChangeRange first = RangeAt(direction, 0, steps, top, lastLine, width);
    sequence.AddCommand(ChangeLine(first.first, first.last, first.column, mState, startsHidden),
                        kOneChangeBytes);
    for (std::int32_t i = 1; i <= steps; ++i) {
        // The i-th change starts at start + i * duration / steps, computed in 64 bits; start 1000,
        // duration 100 and 4 steps give 1025, 1050, 1075 and 1100.
        const auto at = static_cast<std::int32_t>(start + std::int64_t{i} * duration / steps);
        const ChangeRange range = RangeAt(direction, i, steps, top, lastLine, width);
        NewSequence(at).AddCommand(
            ChangeLine(range.first, range.last, range.column, mState, startsHidden),
            kOneChangeBytes);
    }
    if (closes) {
        // One unit after the last change, the whole area is set to the wipe's end contrast.
        NewSequence(start + duration + 1)
            .AddCommand(in ? ContrastLine(15, 15, 15, 0) : ContrastLine(0, 0, 0, 0), kColourBytes);
    }
    // The state records the end contrast, 15 after WipeIn and 0 after WipeOut with background 0,
    // whether or not a closing sequence was written.
    const std::int32_t level = in ? 15 : 0;
    mState.contrastE1 = mState.contrastE2 = mState.contrastPat = level;
    mState.contrastBack = 0;
}

}  // namespace lumora
