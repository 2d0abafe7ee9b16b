/*
 * Links each highlight button to one neighbour in each of the four directions, judged from button
 * centres. Every other button gets a score for each direction: a cone class first, then the
 * distance along the direction plus the sideways offset. With wrap, a candidate also scores as if
 * shifted one screen onward, and the better score counts. Neighbours are stored as 1-based button
 * numbers; a direction with no candidate ahead is left unset.
 */
#include "api/script/route_buttons.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "runtime/assertion.h"
#include "sessions/menu/highlight_accessor.h"

namespace lumora {

namespace {

struct Centre {
    int32_t x = 0;
    int32_t y = 0;
};

// A candidate's standing in one direction: the cone class first, then the distance.
struct Score {
    int32_t cls = 0;
    int32_t distance = 0;

    bool operator<(const Score& other) const {
        return cls != other.cls ? cls < other.cls : distance < other.distance;
    }
};

constexpr int32_t kInCone = 0;
constexpr int32_t kOutOfCone = 1;
constexpr int32_t kNotThatWay = 2;

enum Direction { kRight, kLeft, kUpper, kLower, kDirectionCount };

// primary is the distance along the direction and side the offset across it. For right, dx 100 and
// dy 30 score in cone at 130, while dx 50 and dy 80 score out of cone at 130. A primary of 0 or
// less means not that way.
Score ScoreOf(int32_t primary, int32_t side) {
    if (primary <= 0) return {kNotThatWay, 0};
    const int32_t offset = std::abs(side);
    int32_t cls = offset < primary ? kInCone : kOutOfCone;
    // On the diagonal itself the side with the lower (negative) offset counts as inside, so a
    // tie between two diagonal candidates goes the same way every time.
    if (offset == primary) cls = side > 0 ? kOutOfCone : kInCone;
    return {cls, primary + offset};
}

// Halves round down, so the centre of a 0 to 101 span is 50.
Centre CentreOf(const CButtonArrayAccessor& button) {
    const uint32_t x = (button.GetLeft() + button.GetRight()) / 2;
    const uint32_t y = (button.GetTop() + button.GetBottom()) / 2;
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

void StoreNeighbour(CHighlightAccessor& highlight, Direction direction, uint32_t button,
                    int32_t neighbour) {
    switch (direction) {
        case kRight:
            highlight.SetRightButton(button, neighbour);
            break;
        case kLeft:
            highlight.SetLeftButton(button, neighbour);
            break;
        case kUpper:
            highlight.SetUpperButton(button, neighbour);
            break;
        case kLower:
            highlight.SetLowerButton(button, neighbour);
            break;
        case kDirectionCount:
            break;
    }
}

}  // namespace

void RouteButtons(CHighlightAccessor& highlight, bool wrap, uint16_t screenWidth,
                  uint16_t screenHeight) {
    // Wrapping needs a non-zero screen size.
    LUMORA_CHECK(!wrap || (screenWidth && screenHeight));
    const uint32_t count = highlight.GetButtonCount();
    std::vector<Centre> centres;
    centres.reserve(count);
    for (uint32_t n = 1; n <= count; ++n) centres.push_back(CentreOf(highlight.GetButton(n, 1)));

    const int32_t width = screenWidth;
    const int32_t height = screenHeight;
    for (uint32_t i = 0; i < count; ++i) {
        std::array<Score, kDirectionCount> best;
        std::array<uint32_t, kDirectionCount> bestButton{};
        // The start score ranks below every real score, so the first candidate always replaces it.
        // Only class kNotThatWay is filtered out later.
        best.fill({kNotThatWay + 1, 0});
        for (uint32_t j = 0; j < count; ++j) {
            const int32_t dx = centres[j].x - centres[i].x;
            const int32_t dy = centres[j].y - centres[i].y;
            // Left, upper and lower reuse ScoreOf by mapping the offsets to (-dx, -dy), (-dy, -dx)
            // and (dy, dx). The sign of the side offset picks the diagonal tie-break.
            const std::array<Score, kDirectionCount> plain = {ScoreOf(dx, dy), ScoreOf(-dx, -dy),
                                                              ScoreOf(-dy, -dx), ScoreOf(dy, dx)};
            // The screen size is added to the forward distance. A button at x 650 sees one at x 50
            // as 120 to the right. With wrap, a button also scores itself one screen away, in
            // cone.
            const std::array<Score, kDirectionCount> wrapped = {
                ScoreOf(dx + width, dy), ScoreOf(-dx + width, -dy), ScoreOf(-dy + height, -dx),
                ScoreOf(dy + height, dx)};
            for (int d = 0; d < kDirectionCount; ++d) {
                Score score = plain[d];
                if (wrap && wrapped[d] < score) score = wrapped[d];
                // Strictly better only: among equal scores the lowest button number stays.
                if (score < best[d]) {
                    best[d] = score;
                    bestButton[d] = j + 1;
                }
            }
        }
        for (int d = 0; d < kDirectionCount; ++d) {
            // Directions where every candidate lies behind get no neighbour.
            if (best[d].cls == kNotThatWay) continue;
            StoreNeighbour(highlight, static_cast<Direction>(d), i + 1,
                           static_cast<int32_t>(bestButton[d]));
        }
    }
}

}  // namespace lumora
