/*
 * Copies samples from a channel set into up to two streams, one per existing channel among indices
 * 0 to 2 in mask order, each 16-bit sample widened to 32 bits with the sample in the upper half.
 * Attach must come first: it sets the set, resets the position and takes the expected total from
 * the longest channel. Each Pump moves one block, limited by 16384 frames and by the least
 * writable space among the outputs, and all channels are read from the same frame position. A read
 * that delivers fewer frames than asked ends pumping for good.
 */
#include "encoders/audio/movie_channel_adapter.h"

#include <algorithm>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr uint32_t kMostFrames = 16384;

}  // namespace

// Both buffers are sized to the largest block a Pump moves.
rt_stream_chset_adapter::rt_stream_chset_adapter() : samples_(kMostFrames), widened_(kMostFrames) {}

void rt_stream_chset_adapter::Attach(ChannelSet* set) {
    if (set == nullptr) Assert("chset", __FILE__, __LINE__, 128);
    mChannelSet = set;
    frames_done_ = 0;
    ended_ = false;
    double first = 0, rate = 0, second = 0;
    uint32_t frames = 0;
    // Only the frame count is kept; times and rate are discarded.
    ThrowIfDVDErr(set->ChannelFormat(set->LongestChannel(), &first, &rate, &second, &frames));
    frames_in_all_ = frames;
}

uint32_t rt_stream_chset_adapter::Pump() {
    if (mChannelSet == nullptr) Assert("mChannelSet", __FILE__, __LINE__, 128);
    if (ended_) return 0;
    const unsigned mask = mChannelSet->ChannelMask();
    // The announced length is an estimate: pump until the sound itself ends.
    int64_t n = kMostFrames;
    int out = 0;
    for (int channel = 0; channel < 3; ++channel) {
        if (!((mask >> channel) & 1)) continue;
        // A mask with a third channel asserts here, since only two outputs exist.
        rt_stream* stream = out < 2 ? mRawStreams[out] : nullptr;
        if (stream == nullptr) Assert("mRawStreams[outChannel]", __FILE__, __LINE__, 128);
        // Each sample takes 4 bytes: an empty 65536-byte ring allows 16384 frames.
        n = std::min<int64_t>(n, stream->GetWritableSpace() / 4);
        ++out;
    }
    // Full outputs return 0 without ending the sound, which also ends PumpAll.
    if (n <= 0) return 0;
    int32_t moved = -1;
    out = 0;
    for (int channel = 0; channel < 3; ++channel) {
        if (!((mask >> channel) & 1)) continue;
        int32_t delivered = 0;
        ThrowIfDVDErr(mChannelSet->ReadChannel(channel, static_cast<int64_t>(frames_done_),
                                               static_cast<int32_t>(n), samples_.data(),
                                               &delivered));
        // Every channel of the sound ends at the same frame.
        if (moved < 0) moved = delivered;
        if (delivered != moved) ThrowDVDErrMsg(-1, "The sound's channels differ in length.");
        for (int32_t i = 0; i < delivered; ++i)
            widened_[i] = static_cast<int32_t>(
                static_cast<uint32_t>(static_cast<uint16_t>(samples_[i])) << 16);
        int32_t written = 0;
        ThrowIfMFErr(mRawStreams[out]->Write(widened_.data(), delivered * 4, &written));
        if (written != delivered * 4) ThrowIfMFErr(-1);
        ++out;
    }
    // moved stays -1 when no channel exists, which also counts as the end.
    if (moved < n) ended_ = true;
    frames_done_ += static_cast<uint64_t>(std::max(moved, 0));
    return static_cast<uint32_t>(std::max(moved, 0));
}

// Stops at the end of the sound or when an output has no room left.
uint64_t rt_stream_chset_adapter::PumpAll() {
    uint64_t sum = 0;
    while (const uint32_t moved = Pump()) sum += moved;
    return sum;
}

}  // namespace lumora
