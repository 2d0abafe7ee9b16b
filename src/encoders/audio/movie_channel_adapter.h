// Splits a channel set into one sample stream per channel for the LPCM interleaver.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "encoders/audio/movie_channel_set.h"
#include "streams/rt_stream.h"

namespace lumora {

/// Moves the samples of a channel set into one stream per existing channel (in the order of the
/// mask's set bits), each sample widened to a 32-bit native value with the sample in the upper
/// 16 bits.
class rt_stream_chset_adapter {
  public:
    rt_stream_chset_adapter();

    /// Starts over on the set; its longest channel's frame count is the expected total.
    void Attach(ChannelSet* set);
    /// Moves as many frames as every output takes (at most 16384); returns the frames moved, 0
    /// at the end of the sound. Throws BR_X on a failed read or write.
    uint32_t Pump();
    /// Pumps until nothing moves; returns the sum.
    uint64_t PumpAll();

    /// Frames moved so far and the frames the set announced (the sound may end earlier or later).
    uint64_t FramesDone() const { return frames_done_; }
    uint64_t FramesExpected() const { return frames_in_all_; }

    ChannelSet* mChannelSet = nullptr;
    std::array<rt_stream*, 2> mRawStreams{};

  private:
    uint64_t frames_done_ = 0;
    uint64_t frames_in_all_ = 0;
    bool ended_ = false;
    std::vector<int16_t> samples_;
    std::vector<int32_t> widened_;
};

}  // namespace lumora
