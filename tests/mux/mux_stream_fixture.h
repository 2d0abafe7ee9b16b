// Program streams of synthetic AC-3 frames, planned into packs, for the muxer tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mux/mux_factory.h"
#include "mux/pack_list_map.h"
#include "mux/plan_packs.h"
#include "mux/stream_muxer.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"
#include "planning/program_stream.h"
#include "planning/spu_au_list.h"

namespace lumora::testing {

/// One AC-3 frame lasts 1536 samples at 48 kHz: 864000 ticks.
inline constexpr int64_t kAC3FrameTicks = 864000;
inline constexpr uint32_t kAC3FrameBytes = 1536;

/// A program stream of a fixed play time holding one AC-3 stream (index 0) of n frames and,
/// when asked, one subpicture (stream 0) of the given size shown at time 0.
class AC3Stream : public ProgramStream {
  public:
    AC3Stream(int frames, int64_t play_time, uint32_t subpicture_bytes = 0)
        : play_time_(play_time), leaves_({play_time}) {
        auto list = std::make_unique<AudioAUList>(PlanStreamType::kAC3);
        for (int i = 0; i < frames; ++i) {
            list->AddAU({kAC3FrameBytes, MultiplyBy49(i * kAC3FrameTicks)});
        }
        au_list_ = std::move(list);
        if (frames > 0) PlanStreamPacks(PackLists(), this, au_list_.get(), leaves_.Begin(), 0);
        if (subpicture_bytes > 0) {
            auto spu = std::make_unique<SPUAUList>(kAC3FrameTicks);
            spu->AddAU({subpicture_bytes, 0, play_time});
            spu_list_ = std::move(spu);
            PlanStreamPacks(PackLists(), this, spu_list_.get(), leaves_.Begin(), 0);
        }
    }
    int64_t PlayTime() const override { return play_time_; }
    uint32_t FirstLBN() const override { return 0; }
    void SetStartTime(int64_t) override {}
    int64_t StartTime() const override { return 0; }
    void MakePackListPlanners(PackListPlannerMap&) override {}
    /// One muxer per pack list through the multiplexer's factory.
    void MakeStreamMuxers(StreamMuxerMap& muxers) override {
        MuxFactory factory;
        for (auto& [key, list] : PackLists()) {
            StreamMuxerRequest request;
            request.key = key;
            request.packs = list.get();
            request.streams = {this};
            factory.AddStreamMuxer(muxers, request);
        }
    }

    static StreamKey Key() { return {PlanStreamType::kAC3, 0}; }
    PackList& List() { return *FindPackList(PackLists(), Key()); }
    const AUList& AC3AUs() const { return *au_list_; }

  private:
    int64_t play_time_;
    Leaves leaves_;
    std::unique_ptr<AUList> au_list_;
    std::unique_ptr<AUList> spu_list_;
};

/// The buffer bytes of a pack and the bytes before the first of them.
struct PackBufferBytes {
    int32_t bytes = 0;
    int32_t offset = 0;
};

inline PackBufferBytes BufferBytesOf(const Pack& pack) {
    PackBufferBytes result;
    bool seen = false;
    for (ChunkIterator chunk = pack.ChunkBegin(); !(chunk == pack.ChunkEnd()); ++chunk) {
        if (chunk.IsBufferData()) {
            result.bytes += static_cast<int32_t>(chunk.Size());
            seen = true;
        } else if (!seen) {
            result.offset += static_cast<int32_t>(chunk.Size());
        }
    }
    return result;
}

}  // namespace lumora::testing
