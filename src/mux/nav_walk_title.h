// The facts of a VOB set's packs that the navigation walk reads, gathered from the plan.
#pragma once

#include <vector>

#include "mux/vobu_nav_walk.h"

namespace lumora {

class CVNode;
class VOBSNode;

/// Walks the set's packs once in writing order and records each pack's kind, VOB, VOBU, stream
/// and times, each VOB's VOBUs and the pictures of its video stream. VOBs are numbered in the
/// order their first pack is written; `vobs_out`, when given, receives them in that order.
NavWalkTitle MakeNavWalkTitle(const VOBSNode& vobs, std::vector<const CVNode*>* vobs_out = nullptr);

}  // namespace lumora
