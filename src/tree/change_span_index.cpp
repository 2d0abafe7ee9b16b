/*
 * Keeps a per-path index of undo records and a running count and newest number of the records
 * added. Add and DropNewest must mirror appends to and pops from the stack, in order. The saved
 * history of earlier newest numbers lets DropNewest restore Newest exactly. Covers answers whether
 * a record at or after a span start covers a path, so that a change need not be recorded twice
 * within a span.
 */
#include "tree/change_span_index.h"

namespace lumora::AVUndo {

void ChangeSpanIndex::Add(std::string_view path, uint32_t type, uint32_t number) {
    ++count_;
    // The previous newest is saved, so that DropNewest can put it back.
    history_.push_back(newest_);
    newest_ = number;
    // Such paths are counted and noted as newest but never indexed, since they cover nothing.
    if (path.empty() || path.back() == '/' || path.find('[') != std::string_view::npos) return;
    if (type == kChildReplaced) {
        Slot(path).replaced.push_back(number);
    } else if (type == kNodeInserted) {
        Slot(path).inserted.push_back(number);
    }
}

ChangeSpanIndex::Entry& ChangeSpanIndex::Slot(std::string_view path) {
    auto found = entries_.find(path);
    if (found != entries_.end()) return found->second;
    return entries_.emplace(std::string(path), Entry{}).first->second;
}

void ChangeSpanIndex::DropNewest(std::string_view path, uint32_t type, uint32_t number) {
    if (count_ == 0) return;
    --count_;
    newest_ = history_.back();
    history_.pop_back();
    auto found = entries_.find(path);
    if (found == entries_.end()) return;
    std::vector<uint32_t>& numbers =
        type == kChildReplaced ? found->second.replaced : found->second.inserted;
    // Only the number on top is dropped, and only when it is the record being removed.
    if (!numbers.empty() && numbers.back() == number) numbers.pop_back();
    // Empty entries are erased, so the quick empty test in Covers stays meaningful.
    if (found->second.replaced.empty() && found->second.inserted.empty()) entries_.erase(found);
}

void ChangeSpanIndex::Clear() {
    entries_.clear();
    history_.clear();
    count_ = 0;
    newest_ = 0;
}

bool ChangeSpanIndex::Covers(std::string_view path, uint32_t span_start) const {
    if (entries_.empty()) return false;
    // Above the first element index a path names the same node all span long.
    const size_t indexed = path.find('[');
    const size_t stable = indexed == std::string_view::npos ? path.size() : indexed;
    for (size_t i = 0; i < stable; ++i) {
        // Each prefix ending before a single slash is tried; for "a/b/c" these are "a" and "a/b",
        // while a leading slash or a doubled "//" is skipped.
        if (path[i] == '/' && i > 0 && path[i - 1] != '/') {
            auto found = entries_.find(path.substr(0, i));
            if (found != entries_.end() && (Recent(found->second.replaced, span_start) ||
                                            Recent(found->second.inserted, span_start))) {
                return true;
            }
        }
    }
    if (path.empty() || path.back() == '/' || indexed != std::string_view::npos) return false;
    auto found = entries_.find(path);
    // At the exact path only replaced records count; an inserted record covers only what lies
    // below it.
    return found != entries_.end() && Recent(found->second.replaced, span_start);
}

}  // namespace lumora::AVUndo
