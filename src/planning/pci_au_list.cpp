/*
 * Stores presentation-control units compactly and walks them through AU iterators. Each unit's
 * start and end become offsets into a shared TimeGrid. The four highlight facts, which often
 * repeat across units, are kept as run-length vectors. A PCIState iterator holds a plain index for
 * the offset vectors and one RunCursor per run vector, and moves them all in step, so every cursor
 * names the same unit.
 */
#include "planning/pci_au_list.h"

#include "planning/spu_au_list.h"

namespace lumora {
namespace {

// Extends the last run when the value repeats; for example, values 5, 5, 7 give runs {2, 5} and
// {1, 7}.
void AppendRun(std::vector<ValueRun>& runs, int64_t value) {
    if (!runs.empty() && runs.back().value == value) {
        ++runs.back().count;
    } else {
        runs.push_back({1, value});
    }
}

// A position in a run vector: the run and the AU's place inside it.
struct RunCursor {
    uint32_t run = 0;
    uint32_t offset = 0;

    // One run past the last, at offset 0, which is exactly where Next lands after the final unit.
    static RunCursor AtEnd(const std::vector<ValueRun>& runs) {
        return {static_cast<uint32_t>(runs.size()), 0};
    }
    void Next(const std::vector<ValueRun>& runs) {
        // Within a run of count 3, offsets go 0, 1, 2, and the next step moves to the following
        // run at offset 0.
        if (++offset >= runs[run].count) {
            ++run;
            offset = 0;
        }
    }
    void Previous(const std::vector<ValueRun>& runs) {
        // Stepping back from a run's first unit lands on the last unit of the previous run.
        if (offset == 0) {
            --run;
            offset = runs[run].count - 1;
        } else {
            --offset;
        }
    }
};

}  // namespace

class PCIAUList::PCIState : public AUList::State {
  public:
    PCIState(const PCIAUList* list, uint32_t index, uint64_t byte_position, bool at_end)
        : State(list, index, byte_position), pci_(list), cursor_(index) {
        // The end state's cursor_ is already Size() from the index, so only the run cursors need
        // placing past the end.
        if (at_end) {
            field_ = RunCursor::AtEnd(list->hli_fields_);
            kind_ = RunCursor::AtEnd(list->hli_kinds_);
            start_ = RunCursor::AtEnd(list->hli_starts_);
            end_ = RunCursor::AtEnd(list->hli_ends_);
        }
    }

    std::unique_ptr<State> Clone() const override { return std::make_unique<PCIState>(*this); }

    uint32_t Bytes() const override { return pci_->UnitBytes(); }
    // The grid time is rounded down by RoundDownTo90kHz; DTS answers the same value.
    int64_t PTS() const override { return RoundDownTo90kHz(Time(pci_->start_offsets_[cursor_])); }
    int64_t DTS() const override { return PTS(); }
    int64_t Duration() const override {
        // Uses the unrounded grid times, so the duration is not affected by PTS rounding.
        return Time(pci_->end_offsets_[cursor_]) - Time(pci_->start_offsets_[cursor_]);
    }
    uint32_t HLIField() const override {
        return static_cast<uint32_t>(pci_->hli_fields_[field_.run].value);
    }
    uint32_t HLIKind() const override {
        return static_cast<uint32_t>(pci_->hli_kinds_[kind_.run].value);
    }
    int64_t HLIPTS() const override { return Time(HLIStartOffset()); }
    int64_t HLIDuration() const override {
        return Time(static_cast<uint32_t>(pci_->hli_ends_[end_.run].value)) -
               Time(HLIStartOffset());
    }

  protected:
    void NextCursors() override {
        ++cursor_;
        field_.Next(pci_->hli_fields_);
        kind_.Next(pci_->hli_kinds_);
        start_.Next(pci_->hli_starts_);
        end_.Next(pci_->hli_ends_);
    }
    void PreviousCursors() override {
        --cursor_;
        field_.Previous(pci_->hli_fields_);
        kind_.Previous(pci_->hli_kinds_);
        start_.Previous(pci_->hli_starts_);
        end_.Previous(pci_->hli_ends_);
    }

  private:
    uint32_t HLIStartOffset() const {
        return static_cast<uint32_t>(pci_->hli_starts_[start_.run].value);
    }
    // Offsets are indexes into the grid; UnitAtOffset turns them back into times.
    int64_t Time(uint32_t offset) const { return pci_->grid_.UnitAtOffset(offset); }

    const PCIAUList* pci_;
    uint32_t cursor_;
    RunCursor field_;
    RunCursor kind_;
    RunCursor start_;
    RunCursor end_;
};

PCIAUList::PCIAUList(PlanStreamType kind, int32_t field_period)
    : grid_(field_period), kind_(kind), field_period_(field_period) {}

std::unique_ptr<AUList> PCIAUList::Clone() const {
    return std::make_unique<PCIAUList>(*this);
}

uint32_t PCIAUList::UnitBytes() const {
    return kind_ == StreamType::kHLI ? kHLIUnitBytes : kNAVUnitBytes;
}

AUIterator PCIAUList::Begin() const {
    return AUIterator(std::make_unique<PCIState>(this, 0, 0, false));
}

AUIterator PCIAUList::End() const {
    return AUIterator(std::make_unique<PCIState>(this, Size(), TotalBytes(), true));
}

uint64_t PCIAUList::StorageBytes() const {
    // Counts capacities, not sizes, so reserved but unused space is included.
    return (start_offsets_.capacity() + end_offsets_.capacity()) * sizeof(uint32_t) +
           (hli_fields_.capacity() + hli_kinds_.capacity() + hli_starts_.capacity() +
            hli_ends_.capacity()) *
               sizeof(ValueRun) +
           grid_.StorageBytes();
}

void PCIAUList::Reserve(uint32_t count) {
    // Only the per-unit offset vectors are reserved, because the run vectors grow just when values
    // change.
    start_offsets_.reserve(count);
    end_offsets_.reserve(count);
}

void PCIAUList::AddAU(const PCIAURecord& record) {
    start_offsets_.push_back(grid_.AddGridPointFill(record.start));
    end_offsets_.push_back(grid_.AddGridPointFill(record.start + record.duration));
    AppendRun(hli_fields_, record.hli_field);
    AppendRun(hli_kinds_, record.hli_kind);
    // Units without a highlight store 0 for start and end, so they merge into one run and add no
    // grid points.
    if (record.hli_kind != 0) {
        AppendRun(hli_starts_, grid_.AddGridPointFill(record.hli_start));
        AppendRun(hli_ends_, grid_.AddGridPointFill(record.hli_start + record.hli_duration));
    } else {
        AppendRun(hli_starts_, 0);
        AppendRun(hli_ends_, 0);
    }
    // Every unit counts the same fixed size, 744 or 979 bytes, by list kind.
    CountAU(UnitBytes());
}

}  // namespace lumora
