// Script values of titles and menus that their fields in the information files cannot hold,
// refused before any of those files is filled.
#pragma once

namespace lumora {

class LMEditor;

/// Refuses a title whose "AGL_Ns" is outside 1 to 9 (a player divides by the angle count) and a
/// menu search pointer of the video manager or a title set whose "MenuID" is past 4 bits; the
/// message names the key, the title or unit, and the limit.
void CheckTitleAndMenuLimits(LMEditor& script);

}  // namespace lumora
