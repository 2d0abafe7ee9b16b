/*
 * Three nested walks give a VOB set's packs in writing order. VOBPackIterator merges one cursor
 * per stream by SCR, BlockPackIterator hands the walk from VOB to VOB at interleaved-unit
 * boundaries, and TitlePackIterator runs the blocks in turn. Each level counts the packs passed in
 * the base, and AtEnd compares that count with the total its constructor summed from its children.
 */
#include "mux/pack_iterators.h"

#include "mux/pack_list_map.h"
#include "planning/vob_node.h"
#include "runtime/assertion.h"

namespace lumora {

VOBPackIterator::VOBPackIterator(PackListMap& lists) {
    for (const auto& [key, base] : lists) {
        PackList* list = FindPackList(lists, key);
        cursors_.emplace(key, list->Begin());
        total_ += list->PackCount();
    }
    SelectCurrent();
}

VOBPackIterator::VOBPackIterator(const VOBPackIterator& other)
    : ProgramStreamPackIterator(other), cursors_(other.cursors_) {
    // current_ points into a map, so the copy chooses again over its own cursors instead of
    // keeping a pointer into other's.
    SelectCurrent();
}

VOBPackIterator& VOBPackIterator::operator=(const VOBPackIterator& other) {
    if (this == &other) return *this;
    ProgramStreamPackIterator::operator=(other);
    cursors_ = other.cursors_;
    // Cleared first, because SelectCurrent leaves current_ alone when no cursor has a pack, and
    // the old pointer was into the map just replaced.
    current_ = nullptr;
    SelectCurrent();
    return *this;
}

std::unique_ptr<ProgramStreamPackIterator> VOBPackIterator::Clone() const {
    return std::make_unique<VOBPackIterator>(*this);
}

// The pack with the smallest SCR goes next; on a tie the later stream in key order does.
void VOBPackIterator::SelectCurrent() {
    Pack* best = nullptr;
    int64_t best_time = 0;
    for (auto& [key, pack] : cursors_) {
        if (pack.AtEnd()) continue;
        const int64_t time = pack.SCR();
        // The <= test lets a later cursor win a tie: SCRs 90, 90 and 120 in key order pick the
        // second.
        if (best == nullptr || time <= best_time) {
            best = &pack;
            best_time = time;
        }
    }
    if (best != nullptr) current_ = best;
}

Pack& VOBPackIterator::CurrentPack() {
    // current_ is null only when no selection ever found a pack, as for a VOB whose lists hold no
    // packs.
    if (current_ == nullptr) RequireFailed("mCurrentIt", __FILE__, __LINE__);
    return *current_;
}

const Pack& VOBPackIterator::CurrentPack() const {
    if (current_ == nullptr) RequireFailed("mCurrentIt", __FILE__, __LINE__);
    return *current_;
}

void VOBPackIterator::Next() {
    if (current_ == nullptr) RequireFailed("mCurrentIt", __FILE__, __LINE__);
    // The chosen stream's cursor steps, the pack is counted, then the smallest SCR is chosen anew.
    ++*current_;
    ProgramStreamPackIterator::Next();
    SelectCurrent();
}

Pack* VOBPackIterator::StreamCursor(const StreamKey& key) {
    auto found = cursors_.find(key);
    return found == cursors_.end() ? nullptr : &found->second;
}

VOBPackIterator VOBPackIterator::operator++(int) {
    VOBPackIterator before(*this);
    Next();
    return before;
}

BlockPackIterator::BlockPackIterator(const CBlockNode& block) {
    for (const ref_ptr<CVNode>& vob : block.VOBs()) vobs_.emplace_back(vob->PackLists());
    for (const VOBPackIterator& vob : vobs_) total_ += vob.Total();
}

BlockPackIterator::BlockPackIterator(std::vector<VOBPackIterator> vobs) : vobs_(std::move(vobs)) {
    for (const VOBPackIterator& vob : vobs_) total_ += vob.Total();
}

std::unique_ptr<ProgramStreamPackIterator> BlockPackIterator::Clone() const {
    return std::make_unique<BlockPackIterator>(*this);
}

VOBPackIterator& BlockPackIterator::VOBIterator() {
    if (current_ >= vobs_.size()) RequireFailed("mCurrentIt", __FILE__, __LINE__);
    return vobs_[current_];
}

const Pack& BlockPackIterator::CurrentPack() const {
    if (current_ >= vobs_.size()) RequireFailed("mCurrentIt", __FILE__, __LINE__);
    return vobs_[current_].CurrentPack();
}

// A VOB keeps the walk while its packs belong to the current interleaved unit; a navigation
// pack of another unit hands it to the next VOB, and after the last VOB the unit number grows.
void BlockPackIterator::Next() {
    if (AtEnd()) return;
    ProgramStreamPackIterator::Next();
    VOBPackIterator& vob = VOBIterator();
    vob.Next();
    // The VOB keeps the walk while it has packs and its next pack is not a navigation pack of
    // another unit; other kinds of pack never end a unit.
    if (!vob.AtEnd()) {
        const Pack& pack = vob.CurrentPack();
        if (pack.Key().kind != PlanStreamType::kNAV) return;
        const ProgramStreamEntry* entry = pack.Entry();
        if (entry != nullptr &&
            static_cast<uint16_t>(entry->ILVUNum()) == static_cast<uint16_t>(ilvu_number_)) {
            return;
        }
    }
    // Past the last VOB the walk returns to the first with the next unit: two VOBs give VOB 0 unit
    // 0, VOB 1 unit 0, VOB 0 unit 1.
    if (++current_ == vobs_.size()) {
        current_ = 0;
        ++ilvu_number_;
    }
}

BlockPackIterator BlockPackIterator::operator++(int) {
    BlockPackIterator before(*this);
    Next();
    return before;
}

TitlePackIterator::TitlePackIterator(const VOBSNode& set) {
    for (const CBlockNode& block : set.Blocks()) blocks_.emplace_back(block);
    for (const BlockPackIterator& block : blocks_) total_ += block.Total();
    // Leading blocks with no packs are passed over, so CurrentPack reads from a block that has
    // one.
    SkipFinishedBlocks();
}

TitlePackIterator::TitlePackIterator(std::vector<BlockPackIterator> blocks)
    : blocks_(std::move(blocks)) {
    for (const BlockPackIterator& block : blocks_) total_ += block.Total();
    SkipFinishedBlocks();
}

std::unique_ptr<ProgramStreamPackIterator> TitlePackIterator::Clone() const {
    return std::make_unique<TitlePackIterator>(*this);
}

BlockPackIterator& TitlePackIterator::BlockIterator() {
    if (current_ >= blocks_.size()) RequireFailed("mCurrentIt", __FILE__, __LINE__);
    return blocks_[current_];
}

const Pack& TitlePackIterator::CurrentPack() const {
    if (current_ >= blocks_.size()) RequireFailed("mCurrentIt", __FILE__, __LINE__);
    return blocks_[current_].CurrentPack();
}

void TitlePackIterator::SkipFinishedBlocks() {
    while (current_ + 1 < blocks_.size() && blocks_[current_].AtEnd()) ++current_;
}

void TitlePackIterator::Next() {
    if (AtEnd()) return;
    BlockIterator().Next();
    SkipFinishedBlocks();
    ProgramStreamPackIterator::Next();
}

TitlePackIterator TitlePackIterator::operator++(int) {
    TitlePackIterator before(*this);
    Next();
    return before;
}

}  // namespace lumora
