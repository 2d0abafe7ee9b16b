/*
 * Converts a WAV file into a raw linear PCM file for an audio stream target and records it there.
 * Encode parses the header with ReadWavHeader and checks the format. It then copies the data chunk
 * block by block through RearrangeWavPairs into an OutputFile. Only after Commit does it set the
 * raw file and audio setup on the stream and save it. Every failure, a cancel included, is caught
 * and returned as a code, with the raw file removed and the stream's raw file cleared.
 */
#include "encoders/audio/wav_encoder.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "encoders/audio/audio_errors.h"
#include "encoders/audio/lpcm_layout.h"
#include "encoders/audio/wav_header.h"
#include "encoders/output_file.h"
#include "runtime/errors.h"
#include "sessions/core/session_errors.h"
#include "streams/universal_file_rt_stream.h"

namespace lumora {
namespace {

// A whole number of pairs for every accepted format (4, 8 and 12 bytes).
constexpr size_t kBlockBytes = 24576;
constexpr char kReadText[] = "Error reading wav data";

void CheckFormat(const WavFormat& format) {
    if (format.sample_rate != 48000) {
        ThrowDVDErrMsg(kWavBadRate, "Only 48KHz sample rate is supported.");
    }
    if (format.bits_per_sample != 16 && format.bits_per_sample != 24) {
        ThrowDVDErrMsg(kWavBadBits, "Only 16-bit and 24-bit streams are supported.");
    }
    // This runs before the channel-count check, so 24-bit mono fails with the bare code -1 and no
    // message, while 24-bit with three channels reaches the channel message.
    if (format.channels == 1 && format.bits_per_sample != 16) ThrowDVDErr(-1);
    if (format.channels != 1 && format.channels != 2) {
        ThrowDVDErrMsg(kWavBadChannels, "Only mono and stereo streams are supported.");
    }
}

// Reads exactly length bytes at the position.
void ReadAt(file_rt_stream& source, uint64_t position, uint8_t* buffer, size_t length) {
    int32_t done = 0;
    const int result = source.read_from_pos(static_cast<int64_t>(position), buffer,
                                            static_cast<int32_t>(length), &done);
    if (result != 0 || static_cast<size_t>(done) != length) {
        ThrowDVDErrMsg(kWavReadError, kReadText);
    }
}

}  // namespace

int WAVEncoder::Encode(AudioStreamTarget& stream, const std::string& source_path,
                       StreamProgressProc progress, void* progress_context) {
    progress_ = progress;
    progress_context_ = progress_context;
    std::string raw_path;
    try {
        raw_path = stream.GetRawFilePath();
        universal_file_rt_stream source(source_path, file_open::kRead);
        if (source.GetStatus() != 0) {
            ThrowDVDErrMsg(kWavBadHeader, "Cannot open \"" + source_path + "\".");
        }
        const WavFormat format = ReadWavHeader(source);
        ThrowIfDVDErr(stream.Save());
        CheckFormat(format);

        const size_t pair = LpcmPairBytes(format.bits_per_sample, format.channels);
        // Rounded down to whole pairs so no block ends inside a pair: with an 8-byte pair a
        // data_size of 1003 gives 1000, and the trailing part pair is dropped.
        const uint64_t total = format.data_size / pair * pair;
        OutputFile raw(raw_path, kWavWriteError);
        std::vector<uint8_t> block(kBlockBytes);
        for (uint64_t done = 0; done < total;) {
            // Checked before each block, so a nonzero answer stops the copy between blocks; the
            // throw reaches the catch below, which removes the raw file.
            if (ReportProgress(done, total) != 0) ThrowDVDErrMsg(kEncoderCancelled, "Cancelled.");
            const size_t length =
                static_cast<size_t>(std::min<uint64_t>(kBlockBytes, total - done));
            ReadAt(source, format.data_start + done, block.data(), length);
            // Rearranged in place before writing, which is why each block must hold whole pairs.
            RearrangeWavPairs(block.data(), length, format.bits_per_sample);
            raw.Write(block.data(), length, kWavWriteError);
            done += length;
        }
        raw.Commit(kWavWriteError);

        ThrowIfDVDErr(stream.SetRawFile(raw_path));
        ThrowIfDVDErr(stream.SetupAudio(format.sample_rate, format.bits_per_sample, format.channels,
                                        0, 0, 0));
        ThrowIfDVDErr(stream.Save());
        return 0;
    } catch (const std::exception& error) {
        const int32_t code = CodeOf(error);
        // Empty only when GetRawFilePath itself failed, so there is nothing to remove. The unlink
        // is needed even though OutputFile removes uncommitted files, because a failure after
        // Commit leaves a committed raw file behind.
        if (!raw_path.empty()) {
            ::unlink(raw_path.c_str());
            stream.SetRawFile("");
        }
        return code;
    }
}

}  // namespace lumora
