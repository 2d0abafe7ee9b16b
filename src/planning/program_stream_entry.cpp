/*
 * Copies entries field by field. The copy constructor leaves the attachment out, while assignment
 * clones it.
 */
#include "planning/program_stream_entry.h"

#include <new>

namespace lumora {

ProgramStreamEntry::ProgramStreamEntry(const ProgramStreamEntry& other)
    : start_time_(other.start_time_),
      play_time_(other.play_time_),
      range_start_(other.range_start_),
      range_end_(other.range_end_),
      lb_number_(other.lb_number_),
      pack_count_(other.pack_count_),
      mux_rate_(other.mux_rate_),
      ilvu_num_(other.ilvu_num_),
      ilvu_start_(other.ilvu_start_) {}

ProgramStreamEntry& ProgramStreamEntry::operator=(const ProgramStreamEntry& other) {
    if (this == &other) return *this;
    // The clone is made before any field changes, so a throwing or empty clone leaves the target
    // unchanged. A source without an attachment clears the target's.
    std::unique_ptr<EntryAttachment> copy;
    if (other.attachment_) {
        copy = other.attachment_->Clone();
        if (!copy) throw std::bad_alloc();
    }
    start_time_ = other.start_time_;
    play_time_ = other.play_time_;
    range_start_ = other.range_start_;
    range_end_ = other.range_end_;
    lb_number_ = other.lb_number_;
    pack_count_ = other.pack_count_;
    mux_rate_ = other.mux_rate_;
    ilvu_num_ = other.ilvu_num_;
    ilvu_start_ = other.ilvu_start_;
    attachment_ = std::move(copy);
    return *this;
}

}  // namespace lumora
