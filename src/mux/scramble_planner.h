// Chooses which packs of a domain are written with the scrambled mark, VOBU by VOBU.
#pragma once

#include <cstdint>

#include "mux/pack_iterators.h"
#include "mux/pack_list.h"

namespace lumora {

/// Marks, in each VOBU of a CSS domain, 150 packs per second of play time, at most half of the
/// packs after the navigation pack and at most 150, spread evenly; the navigation pack never.
class ScramblePlanner {
  public:
    /// Forgets the current VOBU; the writer resets a planner at the start of each domain.
    void Reset();
    /// Called once per pack of the domain in writing order; true: write this pack scrambled.
    bool PlanVobu(const ProgramStreamPackIterator& iterator);
    /// The same for a pack cursor.
    bool PlanVobu(const Pack& pack);

  private:
    int32_t remaining_ = 0;
    uint32_t to_mark_ = 0;
    double ratio_ = 0.0;
};

}  // namespace lumora
