// The facts of a VOB set's packs that the navigation walk reads, gathered from the plan.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "mux/pack_iterators.h"
#include "mux/vobu_nav_walk.h"

namespace lumora {

class CVNode;
class ProgramStream;
class ProgramStreamEntry;
class VOBSNode;

/// A VOB set's navigation title, read from the plan pack by pack in writing order as the walk
/// asks for the packs: each pack's kind, VOB, VOBU, stream and times; at a VOB's first pack, its
/// VOBUs, pack count and the pictures of its video stream. VOBs are numbered in the order their
/// first pack is written. The set must outlive it; it stays where it is made.
class PlannedNavWalkTitle {
  public:
    explicit PlannedNavWalkTitle(const VOBSNode& vobs);
    PlannedNavWalkTitle(const PlannedNavWalkTitle&) = delete;
    PlannedNavWalkTitle& operator=(const PlannedNavWalkTitle&) = delete;

    /// The title the walks read.
    NavWalkTitle& Title() { return title_; }
    /// The VOBs met so far, by their number.
    const std::vector<const CVNode*>& VOBs() const { return vobs_; }

  private:
    bool MakePack(NavWalkPack& facts);
    void AddVOB(const CVNode& vob);

    NavWalkTitle title_;
    TitlePackIterator packs_;
    std::vector<const CVNode*> vobs_;
    std::vector<uint32_t> made_;  // by VOB, the packs made so far
    std::map<const ProgramStream*, uint16_t> vobNumbers_;
    std::map<const ProgramStreamEntry*, uint32_t> vobuNumbers_;
};

}  // namespace lumora
