// Leaf entries and pack-list helpers shared by the multiplexer tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "mux/leaf_iterator.h"
#include "mux/pack_list.h"
#include "mux/pack_list_map.h"
#include "planning/program_stream_entry.h"

namespace lumora::testing {

/// A leaf entry with a start and a play time.
class TestEntry : public ProgramStreamEntry {
  public:
    TestEntry(int64_t start, int64_t play) {
        SetStartTime(start);
        SetPlayTime(play);
    }
    uint32_t CellID() const override { return 1; }
    bool CSSFlag() const override { return false; }
};

/// A layout with fixed sizes and no time stamps, to drive the shared layout directly.
class FixedChunkPlan : public ChunkPlan {
  public:
    FixedChunkPlan(uint32_t header, uint32_t private_header, uint32_t budget)
        : header_(header), private_header_(private_header), budget_(budget) {}
    std::unique_ptr<ChunkPlan> Clone() const override {
        return std::make_unique<FixedChunkPlan>(*this);
    }
    void Plan(const ProgramStreamEntry&, AUByteIterator& cursor, uint32_t maximum) override {
        PackFrame frame;
        frame.cursor = &cursor;
        frame.header_size = header_;
        frame.private_header_size = private_header_;
        frame.au_budget = std::min(maximum, budget_);
        frame.time_limit = std::numeric_limits<int64_t>::max();
        PlanPack(frame);
    }

  private:
    uint32_t header_;
    uint32_t private_header_;
    uint32_t budget_;
};

/// Consecutive leaves of the given play times, starting at time 0.
class Leaves {
  public:
    explicit Leaves(const std::vector<int64_t>& play_times) {
        int64_t start = 0;
        for (int64_t play : play_times) {
            entries_.push_back(std::make_unique<TestEntry>(start, play));
            start += play;
        }
    }
    LeafIterator Begin() const {
        std::vector<ProgramStreamEntry*> entries;
        for (const auto& entry : entries_) entries.push_back(entry.get());
        return LeafIterator(std::make_unique<EntryListCursor>(std::move(entries), false));
    }
    TestEntry& operator[](size_t i) const { return *entries_[i]; }
    size_t size() const { return entries_.size(); }

  private:
    std::vector<std::unique_ptr<TestEntry>> entries_;
};

/// The layout of one planned pack, copied out of its cursor.
struct PackView {
    std::vector<Chunk> chunks;
    uint32_t au_bytes = 0;
    bool has_pts = false;
    bool has_dts = false;
    int64_t pts = 0;
    int64_t dts = 0;
    uint32_t start_offset = 0;  ///< the offset of the pack's first byte in its AU
    uint32_t start_au = 0;
    const ProgramStreamEntry* entry = nullptr;

    uint32_t ChunkSize(ChunkKind kind) const {
        uint32_t total = 0;
        for (const Chunk& chunk : chunks) {
            if (chunk.kind == kind) total += chunk.size;
        }
        return total;
    }
    uint32_t Total() const {
        uint32_t total = 0;
        for (const Chunk& chunk : chunks) total += chunk.size;
        return total;
    }
};

/// Every pack of the list, planned again from its cursor.
inline std::vector<PackView> ViewPacks(PackList& list) {
    std::vector<PackView> views;
    for (Pack pack = list.Begin(); !pack.AtEnd(); ++pack) {
        PackView view;
        view.chunks = pack.Chunks();
        view.au_bytes = pack.AUBytes();
        view.has_pts = pack.HasPTS();
        view.has_dts = pack.HasDTS();
        view.pts = pack.PTS();
        view.dts = pack.DTS();
        view.start_offset = pack.Cursor().GetOffset();
        view.start_au = pack.Cursor().Iterator().Index();
        view.entry = pack.Entry();
        views.push_back(std::move(view));
    }
    return views;
}

}  // namespace lumora::testing
