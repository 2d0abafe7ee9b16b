/*
 * Decides, before the time maps are filled, whether a program chain keeps its time search. An
 * interval too large for the map is refused outright, and any chain that fails the keep test has
 * its time search dropped.
 */
#include "navigation/time_map_interval.h"

#include "editors/domain_code.h"
#include "editors/element_editors.h"
#include "editors/generated/program_chains_const_editors.h"
#include "editors/pgc_editor.h"
#include "editors/pgc_stream_info.h"
#include "navigation/pgc_field_rules.h"
#include "navigation/time_map_builder.h"

namespace lumora {
namespace {

bool IsSequential(const PGCEditor& pgc) {
    const AuthorCore::ConstNavigationControlEditor control =
        AuthorCore::ConstPGCEditor(pgc).GetPGC_NV_CTL();
    return !control.IsValid() || control.GetPGPlaybackMode() == 0;
}

// Every test must pass to keep the interval. For example, a duration of 90 against an interval of
// 120 gives 0.75, which is below 1, so the chain loses time search.
bool KeepsInterval(PGCEditor& pgc, DomainVideoFormatCache* cache) {
    const uint32_t interval = pgc.GetTimeInterval();
    if (pgc.GetDomainCode() != kDomainTitle || interval == 0 || !IsSequential(pgc)) return false;
    TTEditor title;
    TT_PB_TYEditor type;
    if (pgc.GetTitle(title).GetPlaybackType(type).GetTT_TY() != 0) return false;
    return PGCPlayDuration(pgc, cache) / interval >= 1.0;
}

}  // namespace

void CheckTimeMapInterval(PGCEditor& pgc, DomainVideoFormatCache* cache) {
    CTimeMapBuilder::CheckTimeInterval(pgc.GetTimeInterval());
    if (!KeepsInterval(pgc, cache)) DropTimeSearch(pgc);
}

}  // namespace lumora
