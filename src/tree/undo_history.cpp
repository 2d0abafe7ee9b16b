/*
 * Stores an undo history as plain tree nodes. Each stack is a tree holding an array of change
 * records, an array of actions and counters kept under history keys. Change and ActionAccessor
 * read and write one record or action tree. UndoStack numbers and appends records, skipping one
 * when its span index shows an earlier record of the current span already restores that path. The
 * index lives in the stack tree's cache slot and is rebuilt whenever its count or newest number
 * disagrees with the records.
 */
#include "tree/undo_history.h"

#include <algorithm>
#include <memory>

#include "tree/change_span_index.h"
#include "tree/history_keys.h"
#include "tree/multi_node.h"

namespace lumora::AVUndo {

namespace {

// Names of the two arrays inside a stack tree: change records and actions.
constexpr std::string_view kUndoArray = "UndoArray";
constexpr std::string_view kActionArray = "ActionArray";

// Kept in the cache slot of a stack tree; a copy of the stack starts with an empty index,
// which is rebuilt on first use.
class SpanIndexCache : public AVTreeCacheBase {
  public:
    // A copy gets an empty index rather than a copy of this one, and IndexOf rebuilds it when it
    // does not match the records.
    AVTreeCacheBase* Clone() const override { return new SpanIndexCache; }

    ChangeSpanIndex index;
};

AVTree* ElementTree(const AVTreeArray* array, size_t index) {
    return AsTree(array->GetChild(index));
}

}  // namespace

// ---- Change ----

uint32_t Change::GetType() const {
    return keys::kChangeType.Get(record_);
}
void Change::SetType(uint32_t type) {
    keys::kChangeType.Set(record_, type);
}
uint32_t Change::GetNumber() const {
    return keys::kChangeNumber.Get(record_);
}
void Change::SetNumber(uint32_t number) {
    keys::kChangeNumber.Set(record_, number);
}
int32_t Change::GetTo() const {
    return keys::kTo.Get(record_);
}
void Change::SetTo(int32_t index) {
    keys::kTo.Set(record_, index);
}
int32_t Change::GetFrom() const {
    return keys::kFrom.Get(record_);
}
void Change::SetFrom(int32_t index) {
    keys::kFrom.Set(record_, index);
}
std::string Change::GetPath() const {
    return keys::kPath.Get(record_);
}
void Change::SetPath(std::string_view path) {
    keys::kPath.Set(record_, std::string(path));
}

AVTreeNode* Change::GetData() const {
    return record_->FindChild("data");
}

void Change::SetData(const AVTreeNode* node) {
    // At most one "data" child is kept: the old one is removed before the copy is added.
    if (record_->FindChild("data") != nullptr) record_->Remove("data");
    if (node != nullptr) record_->AddCloneNamed(*node, "data");
}

// ---- ActionAccessor ----

uint32_t ActionAccessor::GetID() const {
    return keys::kActionID.Get(mTree);
}
void ActionAccessor::SetID(uint32_t id) {
    keys::kActionID.Set(mTree, id);
}
uint32_t ActionAccessor::GetType() const {
    return keys::kActionType.Get(mTree);
}
void ActionAccessor::SetType(uint32_t type) {
    keys::kActionType.Set(mTree, type);
}
uint32_t ActionAccessor::GetStart() const {
    return keys::kStart.Get(mTree);
}
void ActionAccessor::SetStart(uint32_t number) {
    keys::kStart.Set(mTree, number);
}
uint32_t ActionAccessor::GetEnd() const {
    return keys::kEnd.Get(mTree);
}
void ActionAccessor::SetEnd(uint32_t number) {
    keys::kEnd.Set(mTree, number);
}
bool ActionAccessor::GetRepeated() const {
    return keys::kRepeated.Get(mTree);
}
void ActionAccessor::SetRepeated(bool repeated) {
    keys::kRepeated.Set(mTree, repeated);
}
uint32_t ActionAccessor::GetJoined() const {
    return keys::kJoined.Get(mTree);
}
void ActionAccessor::SetJoined(uint32_t count) {
    keys::kJoined.Set(mTree, count);
}

// ---- UndoStack: change records ----

AVTreeArray* UndoStack::Changes(bool create) const {
    if (mTree == nullptr) return nullptr;
    // Readers pass false, so a missing array reads as empty without being created.
    return create ? mTree->GetOrAddArray(kUndoArray) : AsArray(mTree->FindChild(kUndoArray));
}

AVTreeArray* UndoStack::Actions(bool create) const {
    if (mTree == nullptr) return nullptr;
    return create ? mTree->GetOrAddArray(kActionArray) : AsArray(mTree->FindChild(kActionArray));
}

size_t UndoStack::GetChangeCount() const {
    const AVTreeArray* changes = Changes(false);
    return changes != nullptr ? changes->Count() : 0;
}

Change UndoStack::GetChange(size_t index) const {
    const AVTreeArray* changes = Changes(false);
    return changes != nullptr ? Change(ElementTree(changes, index)) : Change();
}

uint32_t UndoStack::LastChangeNumber() const {
    size_t count = GetChangeCount();
    // This is the newest remaining record's number, which can be below the stack counter once
    // records were dropped or cleared.
    return count == 0 ? 0 : GetChange(count - 1).GetNumber();
}

uint32_t UndoStack::NextChangeNumber() {
    if (mTree == nullptr) return 0;
    // The counter lives in the stack tree and is not lowered when records are dropped or cleared,
    // so numbers keep rising. Begin reads the same counter to set an action's start.
    uint32_t number = keys::kChangeNumber.Get(mTree) + 1;
    keys::kChangeNumber.Set(mTree, number);
    return number;
}

uint32_t UndoStack::SpanStart() const {
    ActionAccessor newest = LastAction();
    if (!newest.IsValid()) return 0;
    // The current span starts at an open action's start, or just after a closed action's end. With
    // no action, every record counts. Example: a closed action spanning 5 to 9 gives 10.
    return newest.IsOpen() ? newest.GetStart() : newest.GetEnd() + 1;
}

namespace {

// The stack's index, rebuilt whenever it does not match the records (a fresh or copied
// stack, or records changed by other means). A stack whose cache slot holds something else
// gets a throw-away index.
ChangeSpanIndex& IndexOf(AVTree* stack, const UndoStack& undo,
                         std::unique_ptr<ChangeSpanIndex>& scratch) {
    ChangeSpanIndex* index = nullptr;
    // The cache slot is filled on first use. A cache object of another class leaves a scratch
    // index that lives only for this call.
    if (stack->GetCache() == nullptr) stack->SetCache(std::make_unique<SpanIndexCache>());
    if (auto* cache = dynamic_cast<SpanIndexCache*>(stack->GetCache())) {
        index = &cache->index;
    } else {
        scratch = std::make_unique<ChangeSpanIndex>();
        index = scratch.get();
    }
    size_t count = undo.GetChangeCount();
    // A scratch index is always filled. The cached one is rebuilt only when its count or newest
    // number differs from the records.
    if (scratch || index->Count() != count || index->Newest() != undo.LastChangeNumber()) {
        index->Clear();
        for (size_t i = 0; i < count; ++i) {
            Change change = undo.GetChange(i);
            index->Add(change.GetPath(), change.GetType(), change.GetNumber());
        }
    }
    return *index;
}

}  // namespace

Change UndoStack::NewChange(std::string_view path, ChangeType type) {
    if (mTree == nullptr) return Change();
    std::unique_ptr<ChangeSpanIndex> scratch;
    ChangeSpanIndex& index = IndexOf(mTree, *this, scratch);
    // A change whose path the span index already covers gets no record and consumes no number.
    // Callers must check IsValid before filling in the record.
    if (index.Covers(path, SpanStart())) return Change();

    uint32_t number = NextChangeNumber();
    auto* record = new AVTree();
    Change change(record);
    change.SetNumber(number);
    change.SetPath(path);
    change.SetType(type);
    Changes(true)->AddChild(record);
    // Keeping the index in step lets the next IndexOf find matching count and newest number and
    // skip a rebuild.
    index.Add(path, type, number);
    return change;
}

void UndoStack::DropLastChange() {
    AVTreeArray* changes = Changes(false);
    if (changes == nullptr || changes->Count() == 0) return;
    std::unique_ptr<ChangeSpanIndex> scratch;
    // The index is fetched while the record is still present, so a rebuild includes it and
    // DropNewest removes it exactly once.
    ChangeSpanIndex& index = IndexOf(mTree, *this, scratch);
    Change last(ElementTree(changes, changes->Count() - 1));
    index.DropNewest(last.GetPath(), last.GetType(), last.GetNumber());
    changes->EraseChildAt(changes->Count() - 1);
    changes->MarkModified();
}

void UndoStack::ClearChanges() {
    AVTreeArray* changes = Changes(false);
    if (changes == nullptr) return;
    while (changes->Count() > 0) changes->EraseChildAt(changes->Count() - 1);
    changes->MarkModified();
}

// ---- AVUndoAccessor ----

UndoStack AVUndoAccessor::StackNamed(const char* name) const {
    // GetOrAddTree creates the stack on first access, so even reading a stack adds it to the
    // history.
    return mTree != nullptr ? UndoStack(mTree->GetOrAddTree(name)) : UndoStack();
}

UndoStack AVUndoAccessor::GetUndoStack() const {
    return StackNamed("UndoStack");
}
UndoStack AVUndoAccessor::GetRedoStack() const {
    return StackNamed("RedoStack");
}

uint32_t AVUndoAccessor::GetLastUndoSN() const {
    return mTree != nullptr ? keys::kLastUndoSN.Get(mTree) : 0;
}

void AVUndoAccessor::AdvanceLastUndoSN() {
    if (mTree == nullptr) return;
    // Example: with records numbered up to 7 left on the undo stack, this stores 8; with none
    // left, it stores 1.
    keys::kLastUndoSN.Set(mTree, GetUndoStack().LastChangeNumber() + 1);
}

}  // namespace lumora::AVUndo
