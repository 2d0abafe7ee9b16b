/*
 * Walks a RIFF WAVE file's chunk list to find the PCM format and the data chunk. ChunkReader keeps
 * its own position and reads at absolute offsets, so skipping a chunk only moves that position.
 * ReadWavHeader reads the RIFF header, decodes each format chunk with ReadFormatChunk, skips other
 * chunks with their pad byte and stops at the first data chunk.
 */
#include "encoders/audio/wav_header.h"

#include <algorithm>
#include <cstring>

#include "encoders/audio/audio_errors.h"
#include "runtime/byte_order.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr uint16_t kFormatPcm = 0x0001;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr char kBadHeader[] = "Invalid wav header data.";
constexpr char kReadText[] = "Error reading wav data";

class ChunkReader {
  public:
    explicit ChunkReader(file_rt_stream& file) : file_(file) {
        int64_t end = 0;
        // The length taken once here bounds the data size later; it never stops a skip.
        if (file_.GetEndPosition(&end) != 0) ThrowDVDErrMsg(kWavReadError, kReadText);
        length_ = static_cast<uint64_t>(end);
    }

    // Reads exactly count bytes or fails with the code.
    void Read(uint8_t* buffer, size_t count, int32_t code, const char* text) {
        int32_t done = 0;
        const int result = file_.read_from_pos(static_cast<int64_t>(position_), buffer,
                                               static_cast<int32_t>(count), &done);
        if (result != 0 || static_cast<size_t>(done) != count) ThrowDVDErrMsg(code, text);
        position_ += count;
    }

    // Not checked against the length: a skip past the end only shows when the next Read fails to
    // get all its bytes.
    void Skip(uint64_t count) { position_ += count; }

    uint64_t Position() const { return position_; }
    uint64_t Length() const { return length_; }

  private:
    file_rt_stream& file_;
    uint64_t position_ = 0;
    uint64_t length_ = 0;
};

void ReadFormatChunk(ChunkReader& reader, uint32_t size, WavFormat& format) {
    // bits_per_sample sits at offset 14, so a chunk shorter than 16 bytes cannot hold the fields
    // read below.
    if (size < 16) ThrowDVDErrMsg(kWavBadHeader, kBadHeader);
    uint8_t fmt[40] = {};
    const uint32_t wanted = std::min<uint32_t>(size, sizeof fmt);
    reader.Read(fmt, wanted, kWavReadError, kReadText);
    format.format_tag = ReadLittle16(fmt);
    format.channels = ReadLittle16(fmt + 2);
    format.sample_rate = ReadLittle32(fmt + 4);
    format.bits_per_sample = ReadLittle16(fmt + 14);
    // Extensible headers name their real format in the first two bytes of the sub-format.
    const bool extensible_pcm = format.format_tag == kFormatExtensible && wanted >= 40 &&
                                ReadLittle16(fmt + 24) == kFormatPcm;
    if (format.format_tag != kFormatPcm && !extensible_pcm) {
        ThrowDVDErrMsg(kWavBadHeader, kBadHeader);
    }
    // Skips what was not read plus the pad byte of an odd size: size 50 reads 40 and skips 10,
    // size 41 reads 40 and skips 2, size 16 skips nothing.
    reader.Skip(size - wanted + (size & 1));
}

}  // namespace

WavFormat ReadWavHeader(file_rt_stream& file) {
    ChunkReader reader(file);
    uint8_t riff[12];
    // A file too short for the RIFF header counts as a bad header, while a file ending later
    // inside the chunk list gives kWavReadError.
    reader.Read(riff, sizeof riff, kWavBadHeader, kBadHeader);
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        ThrowDVDErrMsg(kWavBadHeader, kBadHeader);
    }
    WavFormat format;
    bool have_format = false;
    for (;;) {
        uint8_t header[8];
        reader.Read(header, sizeof header, kWavReadError, kReadText);
        const uint32_t size = ReadLittle32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            // A later format chunk overwrites the fields of an earlier one.
            ReadFormatChunk(reader, size, format);
            have_format = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // A data chunk before any format chunk is rejected. The loop returns at the first data
            // chunk, so chunks after it are never read.
            if (!have_format) ThrowDVDErrMsg(kWavBadHeader, kBadHeader);
            format.data_start = reader.Position();
            // The bytes really present after data_start, zero when it lies past the end: a
            // 1000-byte file with data at 44 whose chunk claims 4000 bytes gets a data_size of
            // 956.
            const uint64_t present = reader.Length() - std::min(reader.Length(), format.data_start);
            format.data_size = std::min<uint64_t>(size, present);
            return format;
        } else {
            // Chunks are padded to an even size.
            reader.Skip(static_cast<uint64_t>(size) + (size & 1));
        }
    }
}

}  // namespace lumora
