// Grouping a cell's GOPs into VOBUs of 0.4 to 1.0 s with the fewest VOBUs the limits allow.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace lumora {

/// One GOP given to the grouper; after grouping, one VOBU.
struct GOPInfo {
    int64_t time = 0;            ///< start of the GOP (of the VOBU after grouping)
    int64_t duration = 0;        ///< length in 27 MHz ticks
    int64_t video_duration = 0;  ///< the duration when the GOP has video, 0 for null video
    bool has_video = false;      ///< false for a null-video GOP
};

/// The search nodes of the grouper, one entry each, in pages that are added as the node
/// indexes grow. An entry's top bit marks a node whose GOP starts a new VOBU; the other bits
/// hold the distance back to the node's parent, the same candidate one GOP earlier.
class VobuPartionerMemory {
  public:
    /// Marks a node whose GOP starts a VOBU.
    static constexpr uint32_t kVOBUStart = 0x80000000u;
    /// The bits of the distance back to the parent node.
    static constexpr uint32_t kDistanceMask = 0x7FFFFFFFu;

    /// A store of at most max_pages pages of 2^page_bits entries; the first page is made now.
    VobuPartionerMemory(uint32_t page_bits, uint32_t max_pages);
    /// Writes the entry; indexes rise one page at a time. "No more room in
    /// VobuPartionerMemory." when every page is in use.
    void Set(uint32_t index, uint32_t value);
    /// The entry at an index already written.
    uint32_t Get(uint32_t index) const;
    /// The pages allocated so far.
    uint32_t PageCount() const { return static_cast<uint32_t>(pages_.size()); }

  private:
    uint32_t page_bits_;
    uint32_t max_pages_;
    uint32_t mask_;
    std::vector<std::unique_ptr<uint32_t[]>> pages_;
};

/// Groups the GOPs of one cell into VOBUs. Every admissible grouping is searched at once: each
/// candidate is one partial grouping of the GOPs seen so far, and the back-pointers of the
/// search stay in a VobuPartionerMemory. The candidate sets grow as the GOPs need, so GOPs
/// however short never overflow them.
class CGOPGrouper {
  public:
    /// Standard limits: VOBUs of 0.4 to 1.0 s, the last of a cell up to 1.2 s.
    static constexpr int64_t kMinimum = 10800000;
    static constexpr int64_t kMaximum = 27000000;
    static constexpr int64_t kLastMaximum = 32400000;
    /// Long limits: up to 5.0 s, the last of a cell up to 6.0 s.
    static constexpr int64_t kLongMaximum = 135000000;
    static constexpr int64_t kLongLastMaximum = 162000000;

    /// A grouper with the long limits when the flag is set, the standard ones otherwise.
    explicit CGOPGrouper(bool long_limits);
    /// Starts a new cell; the end-of-cell flag allows the longer last VOBU, the large-VOBU flag
    /// prefers the grouping with the fewest VOBUs.
    void Reset(bool end_of_cell, bool large_vobu);
    /// Adds the next GOP; "Too many pictures in GOP" when it is longer than its limit, the coded
    /// error -1 "Couldn't vobulate stream cell." when video restarts where no VOBU may end.
    void AddGOP(int64_t time, int64_t duration, bool has_video, bool is_last);
    /// Chooses the grouping after the last GOP and merges the GOP list into one record per VOBU;
    /// the count stays 0 when no grouping meets the limits.
    void FreezeGOPList();
    /// The chosen number of VOBUs.
    uint32_t VOBUCount() const;
    /// The number of GOPs of each VOBU.
    const std::vector<uint32_t>& VOBUSizes() const;
    /// One record per VOBU.
    const std::vector<GOPInfo>& GOPList() const;

  private:
    struct Candidate {
        uint32_t node = 0;
        int64_t accumulated = 0;
        uint32_t count = 0;
    };

    void AddCandidate(const Candidate& parent, int64_t accumulated, uint32_t count, bool start);
    void WriteGOPLine(int64_t time, int64_t duration, bool has_video, bool is_last) const;
    void WriteFrozenList() const;

    std::vector<Candidate> current_;
    std::vector<Candidate> next_;
    VobuPartionerMemory memory_;
    std::vector<GOPInfo> gops_;
    std::vector<uint32_t> vobu_sizes_;
    bool large_vobu_ = true;
    bool is_frozen_ = false;
    bool end_of_cell_ = false;
    bool have_last_gop_ = false;
    uint32_t node_counter_ = 0;
    uint32_t vobu_count_ = 0;
    int64_t minimum_;
    int64_t maximum_;
    int64_t last_maximum_;
};

}  // namespace lumora
