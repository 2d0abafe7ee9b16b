// Decides whether a program chain keeps its time map interval before the fillers run.
#pragma once

namespace lumora {

class DomainVideoFormatCache;
class PGCEditor;

/// Keeps "timeInterval" only for a sequential title program chain of a title whose "TT_TY" is
/// 0 and that plays at least one interval long; every other program chain loses time search
/// (DropTimeSearch). An interval past the map's 8-bit unit is refused first. The cache, when
/// given, keeps each domain's video format for the next chains.
void CheckTimeMapInterval(PGCEditor& pgc, DomainVideoFormatCache* cache = nullptr);

}  // namespace lumora
