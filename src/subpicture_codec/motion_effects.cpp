// Scroll, ColorWipe and MoveImageTo: effects that move the picture, a colour change or the
// display area step by step.
#include <algorithm>
#include <cstdlib>

#include "subpicture_codec/meta_assembler.h"
#include "subpicture_codec/script_lines.h"

namespace lumora {
namespace {

using namespace script_lines;

std::int32_t StepStart(std::int32_t start, std::int32_t duration, std::int32_t i,
                       std::int32_t steps) {
    return static_cast<std::int32_t>(start + std::int64_t{i} * duration / steps);
}

std::int32_t Part(std::int32_t whole, std::int32_t i, std::int32_t steps) {
    return static_cast<std::int32_t>(std::int64_t{whole} * i / steps);
}

}  // namespace

void MetaAssembler::Scroll(std::int32_t start, std::int32_t duration, std::int32_t delta,
                           std::int32_t maxHeight, std::int32_t maxSteps,
                           const std::vector<std::int32_t>& lineOffsets, SPCommand& sequence) {
    SubpictureDisplayState& s = mState;
    // The area's span (bottom - top) from picture line p may reach lastLine - p: more would show
    // lines past the picture, decoded from whatever bytes follow its pixel data.
    const std::int32_t lastLine = mHeightPlus1 - 2;
    // The lowest picture position that still shows two lines, one of each field.
    const std::int32_t lowestTop = std::max(lastLine - 1, 0);
    const std::int32_t topLine = s.imageTopLine;
    // The player must learn of a lowered bottom, or it shows the taller area from the moved line
    // offsets on and decodes past the pixel data. An area keeps at least its top line.
    const bool lowered = maxHeight < s.areaBottom - s.areaTop + 1;
    if (lowered) s.areaBottom = std::max(s.areaTop, s.areaTop + maxHeight - 1);

    std::int32_t distance = 0;
    if (delta <= 0) {
        distance = std::min(-delta, topLine + maxHeight);
    } else {
        distance = topLine + delta > lowestTop ? std::max(lowestTop - topLine, 0) : delta;
    }
    std::int32_t steps = maxSteps != 0 && maxSteps < distance ? maxSteps : distance / 2;
    if (steps < 1) steps = 1;
    if (steps > duration) steps = duration;

    sequence.AddLine("// Scroll\n");
    const auto writeArea = [&s](SPCommand& to) {
        to.AddCommand(AreaLine(s.areaLeft, s.areaRight, s.areaTop, s.areaBottom), kAreaBytes);
    };
    // Without a step, the lowered area shows from the effect's start.
    if (lowered && steps < 1) writeArea(sequence);
    std::int32_t position = topLine;
    for (std::int32_t i = 1; i <= steps; ++i) {
        SPCommand& step = NewSequence(StepStart(start, duration, i, steps));
        const std::int32_t moved = i == steps ? distance : Part(distance, i, steps);
        std::int32_t addressLine = 0;
        bool areaWritten = false;
        if (delta <= 0) {
            const std::int32_t before = position;
            position = topLine - moved;
            if (position < 0) {
                // The picture's top has reached the area: the area's top moves down instead.
                s.areaTop = std::min(s.areaTop + moved - (topLine - before), s.areaBottom);
                writeArea(step);
                areaWritten = true;
                addressLine = 0;
            } else {
                const std::int32_t room = lastLine - position;
                if (s.areaBottom - s.areaTop < room && s.areaBottom - s.areaTop + 1 < maxHeight) {
                    s.areaBottom = s.areaTop + room;
                    if (maxHeight < room + 1) s.areaBottom = s.areaTop + maxHeight - 1;
                    writeArea(step);
                    areaWritten = true;
                }
                addressLine = position;
            }
        } else {
            const std::int32_t before = position;
            const std::int32_t target = topLine + moved;
            const std::int32_t areaSpan = s.areaBottom - s.areaTop;
            const std::int32_t below = std::max(lastLine - target, 0);
            if (areaSpan < below && areaSpan + 1 < maxHeight) {
                // The area grows upward instead of the picture moving, never above line 0.
                std::int32_t growth =
                    std::min(s.areaTop + maxHeight - s.areaBottom - 1, target - before);
                growth = std::min(growth, s.areaTop);
                s.areaTop -= growth;
                writeArea(step);
                areaWritten = true;
                position = target - growth;
            } else {
                if (below < areaSpan) {
                    s.areaBottom = s.areaTop + below;
                    writeArea(step);
                    areaWritten = true;
                }
                position = target;
            }
            position = std::min(position, std::max(lastLine, 0));
            addressLine = position;
        }
        if (lowered && i == 1 && !areaWritten) writeArea(step);
        const auto [topField, bottomField] = FieldAddresses(lineOffsets, addressLine);
        step.AddCommand(AddressLine(topField, bottomField), kAddressBytes);
    }
    if (steps >= 1) s.imageTopLine = delta <= 0 ? std::max(position, 0) : position;
}

void MetaAssembler::ColorWipe(std::int32_t start, std::int32_t duration, std::int32_t,
                              std::int32_t maxSteps, const std::vector<std::int32_t>&,
                              SPCommand& sequence) {
    SubpictureDisplayState& s = mState;
    const std::int32_t height = mHeightPlus1 - 1;
    s.imageSecondLine = LastImageLine();
    const std::int32_t width = s.areaRight - s.areaLeft + 1;
    std::int32_t steps = maxSteps != 0 ? maxSteps : width / 4;
    if (steps > duration) steps = duration;

    sequence.AddLine("// ChangeColor\n");
    sequence.AddCommand(ChangeLine(0, height, s.areaLeft, s, true), kOneChangeBytes);
    for (std::int32_t i = 1; i <= steps; ++i) {
        NewSequence(StepStart(start, duration, i, steps))
            .AddCommand(ChangeLine(0, height, s.areaLeft + Part(width, i, steps), s, true),
                        kOneChangeBytes);
    }
}

void MetaAssembler::MoveImageTo(std::int32_t start, std::int32_t duration, std::int32_t left,
                                std::int32_t top, std::int32_t maxSteps, SPCommand& sequence) {
    SubpictureDisplayState& s = mState;
    const std::int32_t fromLeft = s.areaLeft, fromTop = s.areaTop;
    const std::int32_t width = s.areaRight - fromLeft, height = s.areaBottom - fromTop;
    const std::int32_t dx = std::abs(left - fromLeft), dy = std::abs(top - fromTop);
    std::int32_t steps = maxSteps != 0 ? maxSteps : std::max(dx / 4, dy / 2);
    if (steps > duration) steps = duration;

    sequence.AddLine("// MoveImageTo\n");
    for (std::int32_t i = 1; i <= steps; ++i) {
        const bool last = i == steps;
        const std::int32_t at = last ? start + duration : StepStart(start, duration, i, steps);
        s.areaLeft = last              ? left
                     : left < fromLeft ? fromLeft - Part(dx, i, steps)
                                       : fromLeft + Part(dx, i, steps);
        s.areaTop = last            ? top
                    : top < fromTop ? fromTop - Part(dy, i, steps)
                                    : fromTop + Part(dy, i, steps);
        s.areaRight = s.areaLeft + width;
        s.areaBottom = s.areaTop + height;
        NewSequence(at).AddCommand(AreaLine(s.areaLeft, s.areaRight, s.areaTop, s.areaBottom),
                                   kAreaBytes);
    }
}

}  // namespace lumora
