/*
 * Offers the first sound track of a movie as a channel set: mono as channel 1, stereo as channels
 * 0 and 2, all at 48000 Hz. Reads go through one window of interleaved decoded frames: Fill drops
 * the frames before the request and decodes forward until the request is covered or the sound
 * ends, and ReadChannel then copies one channel out of the window. The decoder only moves forward,
 * so each channel must be read at the window's start or later; asking for frames behind it fails.
 * Format answers report the decoder's start, end and estimated frames for every existing channel
 * alike.
 */
#include "encoders/audio/movie_channel_set.h"

#include <algorithm>
#include <cstdint>

#include "encoders/audio/movie_audio_errors.h"
#include "runtime/errors.h"

namespace lumora {

int ChannelSet::LongestChannel() {
    const unsigned mask = ChannelMask();
    int longest = -1;
    uint32_t most = 0;
    for (int channel = 0; channel < 3; ++channel) {
        if (!((mask >> channel) & 1)) continue;
        double first = 0, rate = 0, second = 0;
        uint32_t frames = 0;
        // Channels whose format cannot be read are skipped.
        if (ChannelFormat(channel, &first, &rate, &second, &frames) != 0) continue;
        // Strict greater-than keeps the lowest index when counts are equal.
        if (longest < 0 || frames > most) {
            longest = channel;
            most = frames;
        }
    }
    if (longest < 0) ThrowDVDErrMsg(kMovieNoSound, "The movie has no mono or stereo sound.");
    return longest;
}

MovieChannelSet::MovieChannelSet(const std::string& path) : decoder_(path) {}

unsigned MovieChannelSet::ChannelMask() {
    switch (decoder_.Channels()) {
        case 1:
            // Mask 2 is bit 1 alone; 5 is bits 0 and 2.
            return 2;  // centre
        case 2:
            return 5;  // left and right
        default:
            return 0;
    }
}

int16_t MovieChannelSet::ChannelFormat(int channel, double* first_time, double* sampling_rate,
                                       double* second_time, uint32_t* frames) {
    if (!((ChannelMask() >> channel) & 1)) return -1;
    *first_time = decoder_.StartSeconds();
    *second_time = decoder_.EndSeconds();
    *sampling_rate = 48000.0;
    *frames = static_cast<uint32_t>(std::clamp<int64_t>(decoder_.EstimatedFrames(), 0, UINT32_MAX));
    return 0;
}

std::string MovieChannelSet::ChannelName(int channel) {
    static const char* const kNames[3] = {"left", "center", "right"};
    return channel >= 0 && channel < 3 ? kNames[channel] : "";
}

// The window's end always equals the decoder's position, because drop never exceeds what is held;
// channels is 1 or 2, as the decoder's constructor requires.
void MovieChannelSet::Fill(int64_t first, int64_t count) {
    const int channels = decoder_.Channels();
    // Drop frames before the request: reads only move forward.
    const int64_t held = static_cast<int64_t>(window_.size()) / channels;
    // With the window at 1000 holding 500 frames and a request at 1200 for 400, 200 are dropped,
    // 300 stay, and 100 more are decoded.
    const int64_t drop = std::clamp<int64_t>(first - window_first_, 0, held);
    window_.erase(window_.begin(), window_.begin() + drop * channels);
    window_first_ += drop;
    const int64_t wanted = first + count - window_first_;
    int64_t have = static_cast<int64_t>(window_.size()) / channels;
    // Once the decoder fell short, no further decoding is tried.
    if (have >= wanted || ended_) return;
    window_.resize(static_cast<size_t>(wanted * channels));
    const int64_t got = decoder_.Read(window_.data() + have * channels, wanted - have);
    // A short read marks the end of the sound for all later calls.
    if (got < wanted - have) ended_ = true;
    have += got;
    window_.resize(static_cast<size_t>(have * channels));
}

int16_t MovieChannelSet::ReadChannel(int channel, int64_t first, int32_t count, int16_t* samples,
                                     int32_t* delivered) {
    // Zeroed first, so every early return reports nothing delivered.
    if (delivered) *delivered = 0;
    const int channels = decoder_.Channels();
    int index;
    if (channels == 1 && channel == 1) {
        index = 0;
    } else if (channels == 2 && (channel == 0 || channel == 2)) {
        // Stereo channel 0 reads interleaved slot 0 and channel 2 reads slot 1.
        index = channel / 2;
    } else {
        return 0;  // no such channel: nothing delivered
    }
    if (first < window_first_) return -1;  // behind the window: the sound is read forward only
    try {
        Fill(first, count);
    } catch (const BR_X& error) {
        const int32_t code = error.GetCode();
        // Codes that do not fit a negative 16-bit value become -1; the movie codes near -26220
        // pass unchanged.
        return static_cast<int16_t>(code >= INT16_MIN && code < 0 ? code : -1);
    }
    const int64_t held = static_cast<int64_t>(window_.size()) / channels;
    const int64_t offset = first - window_first_;
    // Fewer than count remain near the end of the sound, and none when the request starts past
    // what is held.
    const int64_t available = std::clamp<int64_t>(held - offset, 0, count);
    for (int64_t i = 0; i < available; ++i) samples[i] = window_[(offset + i) * channels + index];
    if (delivered) *delivered = static_cast<int32_t>(available);
    return 0;
}

}  // namespace lumora
