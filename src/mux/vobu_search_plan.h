// The VOBU search indexes of a planned domain, stored in its VOBU nodes for the navigation packer.
#pragma once

#include "planning/vob_set.h"

namespace lumora {

/// Fills the 42 search indexes of every VOBU of every cell of the domain (kNoSRI for none).
void ComputeVOBUSearchInfo(VOBSNode& vobs);

}  // namespace lumora
