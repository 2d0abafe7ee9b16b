#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tree/string_hash.h"
#include "tree/undo_history.h"

namespace lumora::AVUndo {

/// An in-memory index of the change records of one undo stack by path, so that a new change
/// finds an earlier record covering it without scanning the history. Paths compare without
/// regard to case, as the tree finds names.
///
/// A record of a replaced child covers later changes of the same path and of everything below
/// it; a record of an inserted node covers changes below it only (a later move or removal of
/// the node itself needs its own record, because the insertion is undone by position). A
/// record whose path ends in "/" (an unnamed element) covers nothing, since the path does not
/// tell unnamed elements apart; nor does a record whose path passes through an element index
/// ("[2]"), nor is a change of such a path covered below the index, because an insertion,
/// removal or move in that array lets the same index stand for another element.
class ChangeSpanIndex {
  public:
    /// Notes a record appended to the stack; numbers must grow.
    void Add(std::string_view path, uint32_t type, uint32_t number);
    /// Forgets the newest record, which is being removed from the stack.
    void DropNewest(std::string_view path, uint32_t type, uint32_t number);
    /// Forgets every record.
    void Clear();
    /// True when a record numbered span_start or later covers a change of the path.
    bool Covers(std::string_view path, uint32_t span_start) const;

    /// How many records the index holds, and the number of the newest, to check it against
    /// the stack before it is trusted.
    size_t Count() const { return count_; }
    uint32_t Newest() const { return newest_; }

  private:
    struct Entry {
        std::vector<uint32_t> replaced;
        std::vector<uint32_t> inserted;
    };

    Entry& Slot(std::string_view path);

    static bool Recent(const std::vector<uint32_t>& numbers, uint32_t span_start) {
        return !numbers.empty() && numbers.back() >= span_start;
    }

    std::unordered_map<std::string, Entry, NoCaseStringHash, NoCaseEqual> entries_;
    std::vector<uint32_t> history_;
    size_t count_ = 0;
    uint32_t newest_ = 0;
};

}  // namespace lumora::AVUndo
