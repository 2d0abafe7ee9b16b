/*
 * Holds the shared data of a stream. At most one of two handles holds the stream tree: AdoptTree
 * fills the owned handle and releases the referenced one, ReferTree does the reverse, and tree_
 * points into whichever is set. Every change of tree first drops the parameter manager, because it
 * reads the tree it was made over. The base OfferRelease and SaveData do nothing.
 */
#include "sessions/core/stream_data.h"

#include "tree/multi_node.h"

namespace lumora {

DVDStreamData::~DVDStreamData() = default;

DVDBaseStreamData::DVDBaseStreamData() = default;

// The manager reads the tree it was made over, so it goes first.
DVDBaseStreamData::~DVDBaseStreamData() {
    paramManager_.reset();
}

bool DVDBaseStreamData::OfferRelease(int32_t, bool& busy) {
    busy = false;
    return false;
}

int32_t DVDBaseStreamData::SaveData() {
    return 0;
}

void DVDBaseStreamData::AdoptTree(AVTreeNodeRef tree) {
    paramManager_.reset();
    referenced_.Release();
    owned_ = std::move(tree);
    tree_ = owned_.AsTree();
}

void DVDBaseStreamData::ReferTree(AVTreeNodeRef tree) {
    paramManager_.reset();
    owned_.Release();
    referenced_ = std::move(tree);
    tree_ = referenced_.AsTree();
}

void DVDBaseStreamData::SetParamManager(std::unique_ptr<DVDStreamParamManager> manager) {
    // Resetting first deletes the old manager before the new one takes its place, so the two never
    // coexist.
    paramManager_.reset();
    paramManager_ = std::move(manager);
}

StreamDataMaker::~StreamDataMaker() = default;

DVDBaseStreamData* StreamDataMaker::Make() const {
    return new DVDBaseStreamData();
}

}  // namespace lumora
