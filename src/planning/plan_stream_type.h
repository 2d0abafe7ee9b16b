// The bridge from the session stream types of a plan's tracks to the stream kinds of the plan.
#pragma once

#include <cstdint>

#include "planning/au_list.h"

namespace lumora {

/// The stream kind of the AU list a track of the session stream type becomes: video and stills
/// Video, linear PCM PCM, AC-3 AC3, MPEG audio MPA, DTS DTS, subpictures (subtitles too) SPU, a
/// highlight NAV (it goes into the presentation-control list); NONE for any other type.
PlanStreamType SessionToPlanStreamType(int32_t session_type);

}  // namespace lumora
