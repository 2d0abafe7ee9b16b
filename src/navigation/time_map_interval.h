// Decides whether a program chain keeps its time map interval before the fillers run.
#pragma once

namespace lumora {

class PGCEditor;

/// Keeps "timeInterval" only for a sequential title program chain of a title whose "TT_TY" is
/// 0 and that plays at least one interval long; every other program chain loses time search
/// (DropTimeSearch). An interval past the map's 8-bit unit is refused first.
void CheckTimeMapInterval(PGCEditor& pgc);

}  // namespace lumora
