// A multiplexed program stream (a VOB, an AOB, an audio still unit) and its access-unit lists.
#pragma once

#include <cstdint>

#include "planning/au_list_map.h"
#include "planning/mux_factory.h"

namespace lumora {

/// The abstract program stream: its number, one access-unit list and one pack list per
/// elementary stream.
class ProgramStream {
  public:
    ProgramStream() = default;
    /// Copies the number and clones every AU list (a list of two or more AUs refuses to be
    /// copied) and every pack list.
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
    /// Makes one pack-list planner per AU list and stores it in the map under the list's key.
    virtual void MakePackListPlanners(PackListPlannerMap& planners) = 0;
    /// Makes one stream muxer per pack list and stores it in the map under the list's key.
    virtual void MakeStreamMuxers(StreamMuxerMap& muxers) = 0;

    /// The number given by SetID.
    uint32_t ID() const { return id_; }
    /// The access-unit lists by stream key.
    AUListMap& AULists() { return au_lists_; }
    const AUListMap& AULists() const { return au_lists_; }
    /// The pack lists by stream key.
    PackListMap& PackLists() { return pack_lists_; }
    const PackListMap& PackLists() const { return pack_lists_; }
    /// Sum of the pack counts of the pack lists (0 without lists).
    uint32_t PackCount() const;

  private:
    uint32_t id_ = 0;
    AUListMap au_lists_;
    PackListMap pack_lists_;
};

}  // namespace lumora
