// A multiplexed program stream (a VOB, an AOB, an audio still unit) and its access-unit lists.
#pragma once

#include <cstdint>

#include "planning/au_list_map.h"

namespace lumora {

/// The abstract program stream: its number and one access-unit list per elementary stream.
class ProgramStream {
  public:
    ProgramStream() = default;
    /// Copies the number and clones every list (a list of two or more AUs refuses to be copied).
    ProgramStream(const ProgramStream& other);
    ProgramStream& operator=(const ProgramStream&) = delete;
    virtual ~ProgramStream() = default;

    /// Stores the number (a VOB's identifier, an AOB's or a still's 1-based number).
    virtual void SetID(uint32_t id) { id_ = id; }
    /// Play time of the program stream.
    virtual int64_t PlayTime() const = 0;
    /// Logical block number of the first pack (0 when there is none).
    virtual uint32_t FirstLBN() const = 0;
    /// Moves the program stream to a new start time, shifting its cells and entries.
    virtual void SetStartTime(int64_t time) = 0;
    /// Start time of the program stream.
    virtual int64_t StartTime() const = 0;

    /// The number given by SetID.
    uint32_t ID() const { return id_; }
    /// The access-unit lists by stream key.
    AUListMap& AULists() { return au_lists_; }
    const AUListMap& AULists() const { return au_lists_; }

  private:
    uint32_t id_ = 0;
    AUListMap au_lists_;
};

}  // namespace lumora
