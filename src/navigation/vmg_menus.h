// The video manager's menu program chain table, from the script's menu language units.
#pragma once

#include "navigation/program_chain_fill.h"

namespace lumora {

class CVolumePlan;
class VMGEditor;
class VMGI;

/// Creates VMGM_PGCI_UT when a language unit of "VMGM_LU" has a search pointer (then every
/// unit, empty ones too, gets its search pointer and unit): each unit's language code, and per
/// search pointer the category (entry flag from the chain's "entryType", "MenuID" for an entry
/// chain, block mode 1 for a chain with a parental group, the chain's "PTL_ID_FLD") and the
/// title-menu flag of a unit with an entry chain; fill then fills each program chain from the
/// plan node of its "bpIDReference". A reference that the script or the plan cannot resolve
/// fails with the lookup's error.
void FillVideoManagerMenus(VMGI& vmgi, CVolumePlan& plan, VMGEditor& vmg, bool ntsc,
                           const PGCFillFunction& fill);

}  // namespace lumora
