/*
 * Chains VOBPackIterators over a set's program streams. One iterator is kept for each stream that
 * has packs, and current_ moves to the next as soon as one runs out. Pack access and stream
 * cursors are forwarded to the current stream's iterator. Next also runs the base class step, so
 * its count spans the whole set.
 */
#include "mux/ats_pack_iterator.h"

#include "runtime/assertion.h"

namespace lumora {

std::vector<ProgramStream*> SetProgramStreams(ATSPlan& plan) {
    std::vector<ProgramStream*> streams;
    for (CAOBNode& aob : plan.AOBs()) streams.push_back(&aob);
    return streams;
}

std::vector<ProgramStream*> SetProgramStreams(ASVSPlan& plan) {
    std::vector<ProgramStream*> streams;
    // Stills are listed unit by unit, each unit's stills in their order.
    for (CASVUNode& unit : plan.Units()) {
        for (CASVNode& still : unit.Stills()) streams.push_back(&still);
    }
    return streams;
}

ATSPackIterator::ATSPackIterator(ATSPlan& plan) : ATSPackIterator(SetProgramStreams(plan)) {}

ATSPackIterator::ATSPackIterator(ASVSPlan& plan) : ATSPackIterator(SetProgramStreams(plan)) {}

ATSPackIterator::ATSPackIterator(const std::vector<ProgramStream*>& streams) {
    uint32_t total = 0;
    for (ProgramStream* stream : streams) {
        VOBPackIterator packs(stream->PackLists());
        // Leaving out empty streams means the current iterator, while there is one, always has a
        // pack.
        if (packs.Total() == 0) continue;
        total += packs.Total();
        streams_.push_back(std::move(packs));
    }
    total_ = total;
}

// Copies the base state, every stream's iterator and the current index.
ATSPackIterator::ATSPackIterator(const ATSPackIterator& other)
    : ProgramStreamPackIterator(other), streams_(other.streams_), current_(other.current_) {}

std::unique_ptr<ProgramStreamPackIterator> ATSPackIterator::Clone() const {
    return std::make_unique<ATSPackIterator>(*this);
}

Pack& ATSPackIterator::CurrentPack() {
    return VOBIterator().CurrentPack();
}

const Pack& ATSPackIterator::CurrentPack() const {
    if (current_ >= streams_.size()) RequireFailed("!AtEnd()", __FILE__, __LINE__);
    return streams_[current_].CurrentPack();
}

void ATSPackIterator::Next() {
    if (AtEnd()) return;
    ProgramStreamPackIterator::Next();
    VOBPackIterator& stream = streams_[current_];
    stream.Next();
    // Moving on as soon as a stream ends keeps current_ either on a stream with a pack left or
    // past the last one.
    if (stream.AtEnd()) ++current_;
}

Pack* ATSPackIterator::StreamCursor(const StreamKey& key) {
    return VOBIterator().StreamCursor(key);
}

VOBPackIterator& ATSPackIterator::VOBIterator() {
    // Any access past the last stream fails the assertion.
    if (current_ >= streams_.size()) RequireFailed("!AtEnd()", __FILE__, __LINE__);
    return streams_[current_];
}

}  // namespace lumora
