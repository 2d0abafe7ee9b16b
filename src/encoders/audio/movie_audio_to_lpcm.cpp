/*
 * Converts a channel set into a DVD linear PCM file at 48000 Hz and 16 bits. The adapter pumps
 * each existing channel into its own ring stream, the interleaver reads both rings and writes the
 * interleaved result into a buffered output stream, and that stream writes the file in large
 * pieces. The file is committed only after a round moves nothing; any exception, cancelling
 * included, ends with the file removed and the error's code returned. MovieFileAudioToLpcm opens a
 * movie as a channel set and passes it on.
 */
#include "encoders/audio/movie_audio_to_lpcm.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "encoders/audio/audio_errors.h"
#include "encoders/audio/lpcm_interleaver.h"
#include "encoders/audio/movie_audio_errors.h"
#include "encoders/audio/movie_channel_adapter.h"
#include "encoders/output_file.h"
#include "records/pcm_coding_mode.h"
#include "runtime/errors.h"
#include "sessions/core/session_errors.h"
#include "streams/ring_rt_stream.h"

namespace lumora {
namespace {

// The adapter writes 4 bytes per sample, so each ring holds at most 16384 samples, one Pump's
// most.
constexpr int32_t kRingBytes = 65536;
constexpr size_t kWriteBuffer = 65536;

// The destination as a byte stream: writes gather in a buffer and go to the file in large
// pieces; the file is removed unless Commit succeeds.
class BufferedOutputStream : public rt_stream {
  public:
    explicit BufferedOutputStream(const std::string& path) : file_(path, kMovieWriteFailed) {
        buffer_.reserve(kWriteBuffer);
    }
    int GetStatus() override { return 0; }
    int64_t GetWritableSpace() override { return INT32_MAX; }
    // Takes every byte at once and reports all of it done; the buffer goes to the file once it
    // reaches 65536 bytes, so each file write but the last is at least that large.
    int Write(const void* bytes, int32_t length, int32_t* done) override {
        const auto* p = static_cast<const uint8_t*>(bytes);
        buffer_.insert(buffer_.end(), p, p + length);
        if (buffer_.size() >= kWriteBuffer) Drain();
        *done = length;
        return 0;
    }
    // The last partial buffer is written before the file is kept.
    void Commit() {
        Drain();
        file_.Commit(kMovieWriteFailed);
    }

  private:
    void Drain() {
        file_.Write(buffer_.data(), buffer_.size(), kMovieWriteFailed);
        buffer_.clear();
    }

    OutputFile file_;
    std::vector<uint8_t> buffer_;
};

}  // namespace

int ChannelSetToLpcm(ChannelSet& set, const std::string& destination, ProgressRange progress,
                     int* channels) {
    try {
        const unsigned mask = set.ChannelMask();
        // Only channels 0 to 2 count: stereo's mask 5 gives 2, mono's mask 2 gives 1.
        const int count = __builtin_popcount(mask & 7);
        if (count < 1 || count > 2) {
            ThrowDVDErrMsg(kMovieTooManyChannels, "Only mono and stereo sound converts.");
        }
        // Made first, so a throw anywhere below leaves the file removed.
        BufferedOutputStream output(destination);
        ring_rt_stream first(kRingBytes), second(kRingBytes);
        ThrowIfMFErr(first.GetStatus());
        ThrowIfMFErr(second.GetStatus());
        PCMCodingMode mode;
        mode.SetVideoChannelCount(static_cast<uint16_t>(count));
        mode.SetSamplingRate(48000, 1);
        mode.SetBitsPerSample(16, 1);
        DVD_LPCM_Interleaver interleaver(mode);
        // For mono, the second ring is never written.
        interleaver.mRawStreams[0] = &first;
        interleaver.mRawStreams[1] = &second;
        interleaver.mInterleavedStream = &output;
        rt_stream_chset_adapter adapter;
        // The adapter writes into the same rings the interleaver reads.
        adapter.mRawStreams = {&first, &second};
        adapter.Attach(&set);

        progress.Map(0.0);
        // At least 1, so a set that announces 0 frames still gives a finite fraction.
        const double total = static_cast<double>(std::max<uint64_t>(adapter.FramesExpected(), 1));
        uint64_t done = 0;
        // Each round fills the rings until they are full or the sound ends, then lets the
        // interleaver empty them; the sound may run past the announced length, hence the clamp to
        // 1.
        while (true) {
            const uint64_t pumped = adapter.PumpAll();
            const unsigned frames = interleaver.Run(UINT_MAX);
            done += frames;
            progress.Map(std::min(1.0, static_cast<double>(done) / total));
            // The throw is caught below, which reports progress done and returns
            // kEncoderCancelled.
            if (progress.IsCancelled()) ThrowDVDErrMsg(kEncoderCancelled, "Cancelled.");
            // Ends only when neither stage moved anything in one round.
            if (frames == 0 && pumped == 0) break;
        }
        output.Commit();
        progress.Map(1.0);
        if (channels) *channels = count;
        return 0;
    } catch (const std::exception& error) {
        progress.Map(1.0);
        return CodeOf(error);
    }
}

// Failures while opening the movie are caught here too and returned as codes.
int MovieFileAudioToLpcm(const std::string& source, const std::string& destination,
                         ProgressRange progress, int* channels) {
    try {
        MovieChannelSet set(source);
        return ChannelSetToLpcm(set, destination, progress, channels);
    } catch (const std::exception& error) {
        return CodeOf(error);
    }
}

}  // namespace lumora
