// Walks the VOBUs of a planned VOB across its cells.
#pragma once

#include <cstddef>
#include <memory>

#include "mux/leaf_iterator.h"
#include "planning/vob_node.h"
#include "planning/vobu_node.h"

namespace lumora {

/// A cursor on the VOBUs of a VOB, cell after cell, that notes when it enters a new cell.
class VOBUIterator : public LeafCursor {
  public:
    /// On the first VOBU of the first cell, or at the end of the last cell when at_end is set;
    /// a VOB whose chosen cell has no VOBUs gives the runtime error "VOBUIterator constructed
    /// on an unplanned VOB.".
    VOBUIterator(CVNode& vob, bool at_end);

    /// Clears the new-cell flag and steps on; leaving a cell sets the flag.
    VOBUIterator& operator++();
    /// Clears the new-cell flag and steps back; entering the previous cell sets the flag.
    VOBUIterator& operator--();
    /// Steps on and answers the iterator as it was before.
    VOBUIterator operator++(int);
    /// Steps back and answers the iterator as it was before.
    VOBUIterator operator--(int);
    /// The current VOBU.
    CVobuNode& operator*() const;
    /// The same VOB, cell and VOBU.
    bool operator==(const VOBUIterator& other) const;

    /// True when the last step crossed into another cell.
    bool EnteredNewCell() const { return new_cell_; }
    /// Clears the new-cell flag.
    void ClearNewCell() { new_cell_ = false; }
    /// The current cell.
    CCellNode& Cell() const { return vob_->Cells()[cell_]; }

    std::unique_ptr<LeafCursor> Clone() const override;
    void Next() override { ++*this; }
    void Previous() override { --*this; }
    ProgramStreamEntry* Current() const override { return &**this; }
    /// True at the end of the current cell's VOBUs.
    bool IsEnd() const override;
    /// True on the first VOBU of the first cell.
    bool IsBegin() const override { return cell_ == 0 && vobu_ == 0; }

  private:
    CVNode* vob_;
    size_t cell_ = 0;
    size_t vobu_ = 0;
    bool new_cell_ = false;
};

/// A leaf iterator over the VOB's VOBUs.
LeafIterator VOBLeaves(CVNode& vob, bool at_end);

}  // namespace lumora
