// Works out the arrow-key neighbours of a highlight's buttons from their rectangles.
#pragma once

#include <cstdint>

namespace lumora {

class CHighlightAccessor;

/// Gives every button of the highlight, in each direction, the nearest button whose centre lies
/// that way, preferring those inside a 45-degree cone; with wrap the screen (width by height)
/// wraps round, so a button is always its own candidate. A direction without a candidate keeps
/// its old neighbour. With wrap, both sizes must be non-zero.
void RouteButtons(CHighlightAccessor& highlight, bool wrap, uint16_t screenWidth,
                  uint16_t screenHeight);

}  // namespace lumora
