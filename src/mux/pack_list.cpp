/*
 * Records how one stream is cut into packs as two run-length vectors, one of AU byte counts and
 * one of leaf entry pointers, plus an SCR table whose entries are kept relative to the AU list's
 * start time. Pack is a cursor over that record: it holds a pack index, a position in each run
 * vector, an AU byte cursor on the pack's first byte and its own clone of the prototype plan,
 * which it lays out only when asked. ChunkIterator walks one planned pack's chunks, and
 * StreamChunkIterator chains those walks across packs. Every cursor keeps a raw pointer to its
 * list, so the list must outlive them.
 */
#include "mux/pack_list.h"

#include <new>
#include <stdexcept>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Merges into the last run when the value is equal, so appending 2048, 2048, 1000 gives runs {2,
// 2048} and {1, 1000}; leaf runs compare pointers, so only the same entry merges.
template <typename T>
void AppendRun(std::vector<PackList::Run<T>>& runs, T value) {
    if (!runs.empty() && runs.back().value == value) {
        ++runs.back().count;
    } else {
        runs.push_back(PackList::Run<T>{1, value});
    }
}

// Needs a non-empty vector, which callers ensure by checking the pack count; a run whose count
// reaches 0 is dropped, so no empty run is kept.
template <typename T>
T RemoveLastRun(std::vector<PackList::Run<T>>& runs) {
    const T value = runs.back().value;
    if (--runs.back().count == 0) runs.pop_back();
    return value;
}

// A run index equal to the vector's size means past the last pack, where stepping does nothing.
// With runs {2, 2048} and {1, 1000} the steps go (0,0), (0,1), (1,0), (2,0).
template <typename T>
void StepForward(const std::vector<PackList::Run<T>>& runs, RunPosition& at) {
    if (at.run >= runs.size()) return;
    if (++at.offset >= runs[at.run].count) {
        ++at.run;
        at.offset = 0;
    }
}

// From the past-end position (size, 0) this lands on the last pack, (size-1, count-1); at (0,0) it
// stays.
template <typename T>
void StepBack(const std::vector<PackList::Run<T>>& runs, RunPosition& at) {
    if (at.offset > 0) {
        --at.offset;
        return;
    }
    if (at.run == 0) return;
    --at.run;
    at.offset = runs[at.run].count - 1;
}

}  // namespace

PackList::PackList(const AUList& au_list, ProgramStream* program_stream,
                   std::unique_ptr<ChunkPlan> prototype)
    : au_list_(&au_list), program_stream_(program_stream), prototype_(std::move(prototype)) {
    LUMORA_REQUIRE(prototype_);
}

// Everything is copied before the pack-count check, so only an empty list survives a copy; a null
// plan clone is reported as an allocation failure.
PackList::PackList(const PackList& other)
    : scr_table_(other.scr_table_),
      index_(other.index_),
      au_list_(other.au_list_),
      program_stream_(other.program_stream_),
      pack_count_(other.pack_count_),
      au_byte_runs_(other.au_byte_runs_),
      leaf_runs_(other.leaf_runs_),
      prototype_(other.prototype_->Clone()) {
    if (!prototype_) throw std::bad_alloc();
    if (pack_count_ != 0) ThrowError("You just copied a PackList... did you mean to?");
}

std::unique_ptr<PackListBase> PackList::Clone() const {
    return std::make_unique<PackList>(*this);
}

StreamKey PackList::Key() const {
    return StreamKey{au_list_->StreamType(), index_};
}

void PackList::Append(const PackRecord& record) {
    ++pack_count_;
    AppendRun(au_byte_runs_, record.au_bytes);
    AppendRun(leaf_runs_, record.entry);
}

// Both run vectors lose one pack together, keeping each vector's counts summing to the pack count.
PackRecord PackList::RemoveLast() {
    if (pack_count_ == 0) RequireFailed("mPackCount > 0", __FILE__, __LINE__);
    --pack_count_;
    PackRecord record;
    record.au_bytes = RemoveLastRun(au_byte_runs_);
    record.entry = RemoveLastRun(leaf_runs_);
    return record;
}

void PackList::SizeSCRTable(uint32_t n) {
    scr_table_.Grow(n);
}

// With a start time of 1000, SetSCR(0, 5000) stores 4000 and SCR(0) gives 5000 back; indices must
// lie below the size set by SizeSCRTable.
void PackList::SetSCR(uint32_t pack_index, int64_t scr) {
    if (pack_index >= scr_table_.Size()) throw std::out_of_range("invalid vector<T> subscript");
    scr_table_.Set(pack_index, scr - au_list_->StartTime());
}

int64_t PackList::SCR(uint32_t pack_index) const {
    if (pack_index >= scr_table_.Size()) throw std::out_of_range("invalid vector<T> subscript");
    return au_list_->StartTime() + scr_table_.Get(pack_index);
}

Pack PackList::Begin() {
    return Pack(*this, false);
}

Pack PackList::End() {
    return Pack(*this, true);
}

// An end cursor puts both run positions at the vectors' sizes with offset 0, where StepForward
// lands after the last pack, so stepping back from End works as from any other pack.
Pack::Pack(PackList& list, bool at_end)
    : list_(&list),
      cursor_(at_end ? list.AUs().End() : list.AUs().Begin()),
      plan_(ClonePlan(list.Prototype())) {
    if (!at_end) return;
    index_ = list.PackCount();
    byte_run_.run = list.AUByteRuns().size();
    leaf_run_.run = list.LeafRuns().size();
}

// Each copy clones the plan, so replanning one cursor never changes another's layout.
Pack::Pack(const Pack& other)
    : index_(other.index_),
      list_(other.list_),
      cursor_(other.cursor_),
      byte_run_(other.byte_run_),
      leaf_run_(other.leaf_run_),
      plan_(ClonePlan(*other.plan_)),
      planned_(other.planned_) {}

Pack& Pack::operator=(const Pack& other) {
    if (this == &other) return *this;
    plan_ = ClonePlan(*other.plan_);
    index_ = other.index_;
    list_ = other.list_;
    cursor_ = other.cursor_;
    byte_run_ = other.byte_run_;
    leaf_run_ = other.leaf_run_;
    planned_ = other.planned_;
    return *this;
}

std::unique_ptr<ChunkPlan> Pack::ClonePlan(const ChunkPlan& plan) {
    std::unique_ptr<ChunkPlan> copy = plan.Clone();
    if (!copy) throw std::bad_alloc();
    return copy;
}

// The cursor moves by the current pack's bytes before the runs step, since AUBytes reads the
// current run; clearing planned_ forces the next Layout call to replan.
Pack& Pack::operator++() {
    if (index_ >= list_->PackCount()) return *this;
    cursor_.Advance(AUBytes());
    ++index_;
    StepForward(list_->AUByteRuns(), byte_run_);
    StepForward(list_->LeafRuns(), leaf_run_);
    planned_ = false;
    return *this;
}

// Reverse order of operator++: the runs step back first so AUBytes gives the previous pack's
// bytes, and the cursor retreats by exactly that amount.
Pack& Pack::operator--() {
    if (index_ == 0) return *this;
    --index_;
    StepBack(list_->AUByteRuns(), byte_run_);
    StepBack(list_->LeafRuns(), leaf_run_);
    cursor_.Retreat(AUBytes());
    planned_ = false;
    return *this;
}

uint32_t Pack::AUBytes() const {
    const auto& runs = list_->AUByteRuns();
    if (byte_run_.run >= runs.size()) return 0;
    return runs[byte_run_.run].value;
}

ProgramStreamEntry* Pack::Entry() const {
    const auto& runs = list_->LeafRuns();
    if (leaf_run_.run >= runs.size()) return nullptr;
    return runs[leaf_run_.run].value;
}

// Planning needs a real pack with a leaf entry and works from the pack's own cursor and byte
// count.
void Pack::Plan() const {
    if (AtEnd()) RequireFailed("pack index < pack count", __FILE__, __LINE__);
    ProgramStreamEntry* entry = Entry();
    if (entry == nullptr) RequireFailed("pack->Entry()", __FILE__, __LINE__);
    plan_->Plan(*entry, cursor_, AUBytes());
    planned_ = true;
}

const ChunkPlan& Pack::Layout() const {
    if (!planned_) Plan();
    return *plan_;
}

ChunkIterator Pack::ChunkBegin() const {
    return ChunkIterator(*this, 0, cursor_);
}

// The end cursor sits after the pack's AU bytes and the index equals the chunk count, which plans
// the pack if needed.
ChunkIterator Pack::ChunkEnd() const {
    AUByteIterator end = cursor_;
    end.Advance(AUBytes());
    return ChunkIterator(*this, static_cast<uint32_t>(Chunks().size()), std::move(end));
}

ChunkIterator::ChunkIterator(const Pack& pack, uint32_t index, AUByteIterator cursor)
    : index_(index), pack_(&pack), cursor_(std::move(cursor)) {}

const Chunk& ChunkIterator::Current() const {
    const std::vector<Chunk>& chunks = pack_->Chunks();
    if (index_ >= chunks.size()) throw std::out_of_range("invalid vector<T> subscript");
    return chunks[index_];
}

ChunkKind ChunkIterator::Kind() const {
    return Current().kind;
}

uint32_t ChunkIterator::Size() const {
    return Current().size;
}

// The cursor passes a data chunk before the index moves, because Kind reads the current chunk; on
// an end iterator this throws from Current.
ChunkIterator& ChunkIterator::operator++() {
    if (Kind() == ChunkKind::kAUData) cursor_.Advance(Size());
    ++index_;
    return *this;
}

ChunkIterator& ChunkIterator::operator--() {
    if (index_ == 0) RequireFailed("mChunkIndex > 0", __FILE__, __LINE__);
    --index_;
    if (Kind() == ChunkKind::kAUData) cursor_.Retreat(Size());
    return *this;
}

// Stuffing counts as buffer data only for the three stream types listed.
bool ChunkIterator::IsBufferData() const {
    switch (Kind()) {
        case ChunkKind::kPrivateHeader:
        case ChunkKind::kAUData:
        case ChunkKind::kSequenceEndCode:
            return true;
        case ChunkKind::kStuffing: {
            const PlanStreamType type = pack_->List().AUs().StreamType();
            return type == PlanStreamType::kAPCM48 || type == PlanStreamType::kAPCM441 ||
                   type == PlanStreamType::kRTI;
        }
        default:
            return false;
    }
}

// Offset 0 means the cursor sits at the start of the next AU, so the data before this chunk ended
// the previous one; at AU index 0 the first AU is kept.
AUIterator ChunkIterator::TimedAU() const {
    AUIterator au = cursor_.Iterator();
    const ChunkKind kind = Kind();
    const bool after_data = kind == ChunkKind::kSequenceEndCode || kind == ChunkKind::kPESPadding;
    if (after_data && cursor_.GetOffset() == 0 && au.Index() > 0) au.Previous();
    return au;
}

int64_t ChunkIterator::PTS() const {
    return TimedAU().PTS();
}

int64_t ChunkIterator::DTS() const {
    return TimedAU().Time();
}

StreamChunkIterator::StreamChunkIterator(const Pack& pack)
    : pack_(pack), chunk_(pack_.ChunkBegin()) {}

// The copied chunk iterator still points at the other object's pack member, so it is repointed to
// this copy, otherwise it would dangle once the other is destroyed.
StreamChunkIterator::StreamChunkIterator(const StreamChunkIterator& other)
    : pack_(other.pack_), chunk_(other.chunk_) {
    chunk_.pack_ = &pack_;
}

StreamChunkIterator& StreamChunkIterator::operator=(const StreamChunkIterator& other) {
    if (this == &other) return *this;
    pack_ = other.pack_;
    chunk_ = other.chunk_;
    chunk_.pack_ = &pack_;
    return *this;
}

// After a pack's last chunk it moves to the next pack's first chunk; on the end pack it does
// nothing, so the walk stops there.
StreamChunkIterator& StreamChunkIterator::operator++() {
    if (pack_.AtEnd()) return *this;
    ++chunk_;
    if (chunk_.Index() >= pack_.Chunks().size()) {
        ++pack_;
        chunk_ = pack_.ChunkBegin();
    }
    return *this;
}

// From a first chunk it takes the previous pack's end iterator and steps back once, landing on
// that pack's last chunk; at the very first chunk it stays.
StreamChunkIterator& StreamChunkIterator::operator--() {
    if (chunk_.Index() == 0) {
        if (pack_.Index() == 0) return *this;
        --pack_;
        chunk_ = pack_.ChunkEnd();
    }
    --chunk_;
    return *this;
}

}  // namespace lumora
