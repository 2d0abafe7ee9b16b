// Walks the packs of an audio title set or of the audio still video set in file order.
#pragma once

#include <memory>
#include <vector>

#include "mux/pack_iterators.h"
#include "planning/asvs_plan.h"
#include "planning/ats_plan.h"

namespace lumora {

/// The packs of a set's program streams one after the other, each in multiplexed order.
/// Program streams without packs are left out.
class ATSPackIterator : public ProgramStreamPackIterator {
  public:
    /// Over every audio object of the set, in order.
    explicit ATSPackIterator(ATSPlan& plan);
    /// Over every still of every unit, in order.
    explicit ATSPackIterator(ASVSPlan& plan);
    /// Over the given program streams, in order.
    explicit ATSPackIterator(const std::vector<ProgramStream*>& streams);
    ATSPackIterator(const ATSPackIterator& other);
    ATSPackIterator& operator=(const ATSPackIterator&) = delete;
    ~ATSPackIterator() override = default;

    std::unique_ptr<ProgramStreamPackIterator> Clone() const override;
    Pack& CurrentPack() override;
    const Pack& CurrentPack() const override;
    /// Nothing at the end; else one pack on, to the next program stream after the last pack.
    void Next() override;
    Pack* StreamCursor(const StreamKey& key) override;
    VOBPackIterator& VOBIterator() override;

  private:
    std::vector<VOBPackIterator> streams_;
    size_t current_ = 0;
};

/// The program streams of a set in file order.
std::vector<ProgramStream*> SetProgramStreams(ATSPlan& plan);
std::vector<ProgramStream*> SetProgramStreams(ASVSPlan& plan);

}  // namespace lumora
