// Walks the leaf entries of a program stream (VOBUs, index units, a still's single entry).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "planning/program_stream_entry.h"

namespace lumora {

/// A cursor over the leaf entries of one kind of program stream.
class LeafCursor {
  public:
    virtual ~LeafCursor() = default;
    /// A heap copy of the same kind.
    virtual std::unique_ptr<LeafCursor> Clone() const = 0;
    /// Steps to the next entry (past the last: the end).
    virtual void Next() = 0;
    /// Steps to the previous entry.
    virtual void Previous() = 0;
    /// The current entry.
    virtual ProgramStreamEntry* Current() const = 0;
    /// True past the last entry.
    virtual bool IsEnd() const = 0;
    /// True on the first entry.
    virtual bool IsBegin() const = 0;
};

/// A leaf cursor over entries the caller holds in order.
class EntryListCursor : public LeafCursor {
  public:
    /// At the first entry, or past the last when at_end is set.
    EntryListCursor(std::vector<ProgramStreamEntry*> entries, bool at_end);

    std::unique_ptr<LeafCursor> Clone() const override;
    void Next() override;
    void Previous() override;
    ProgramStreamEntry* Current() const override;
    bool IsEnd() const override { return position_ >= entries_.size(); }
    bool IsBegin() const override { return position_ == 0; }

  private:
    std::vector<ProgramStreamEntry*> entries_;
    size_t position_ = 0;
};

/// The leaf iterator of the pack planners: an owned cursor over a VOB's or an AOB's leaves, or
/// the single entry of a still, and the number of steps made.
class LeafIterator {
  public:
    /// Takes the cursor.
    explicit LeafIterator(std::unique_ptr<LeafCursor> cursor);
    /// On a still's single entry, or past it when at_end is set.
    LeafIterator(ProgramStreamEntry& still_entry, bool at_end);
    LeafIterator(const LeafIterator& other);
    LeafIterator& operator=(const LeafIterator& other);
    ~LeafIterator() = default;

    LeafIterator& operator++();
    LeafIterator& operator--();
    /// The current entry; with neither a cursor nor a still entry the runtime error
    /// "Dereferenced NULL LeafIterator.".
    ProgramStreamEntry& operator*() const;
    bool IsEnd() const;
    bool IsBegin() const;
    /// Steps made, forward positive.
    int32_t Steps() const { return steps_; }

  private:
    std::unique_ptr<LeafCursor> cursor_;
    ProgramStreamEntry* still_entry_ = nullptr;
    int32_t steps_ = 0;
};

}  // namespace lumora
