/*
 * Turns a palette pixmap into 2-bit run-length codes and back, coding lines in field order: the
 * even lines, then the odd ones. Encoding reads each line's indices in the order LineOfCodedPlace
 * gives. EncodeLine splits the line into runs, CodeRun picks a code width from the run length, and
 * LineWriter packs the nibbles, padding each line to a whole byte. Every line's unit offset is
 * recorded for address commands. Decoding walks the same line order, reads codes nibble by nibble
 * and fills the pixmap through SetIndex. A PixLock is held while the pixels are touched.
 */
#include "subpicture_codec/subpicture_rle.h"

#include <stdexcept>
#include <string>

#include "runtime/errors.h"

namespace lumora {
namespace {

// Longer runs are cut into pieces of 255. A run that reaches the line's end may instead use the
// length-0 code.
constexpr std::uint32_t kLongestCodedRun = 255;
// Lines and columns reach the pixmap as 16-bit numbers.
constexpr std::uint32_t kMaxPixmapSide = 0x7FFF;

// The picture line coded in place i: the top field (even lines) first, then the bottom field.
std::uint32_t LineOfCodedPlace(std::uint32_t i, std::uint32_t height) {
    const std::uint32_t topLines = (height + 1) / 2;
    return i < topLines ? 2 * i : 2 * (i - topLines) + 1;
}

// Reads a line's palette indices, straight from the row bytes for 1-, 4- and 8-bit pixmaps (one
// call per row instead of one per pixel), through GetIndex otherwise.
void ReadLine(PIPixmap& pixmap, std::uint32_t line, std::vector<Byte>& indices) {
    const std::uint32_t width = pixmap.GetWidth();
    const auto row = static_cast<std::int16_t>(line);
    const std::uint16_t depth = pixmap.GetDepth();
    // The row is read directly only when its bytes hold width × depth bits. Other depths, and rows
    // that are too short, go through GetIndex one pixel at a time.
    if ((depth == 8 || depth == 4 || depth == 1) &&
        std::uint64_t{pixmap.GetRowBytes()} * 8 >= std::uint64_t{width} * depth) {
        const Byte* bytes = pixmap.GetRow(row);
        if (depth == 8) {
            indices.assign(bytes, bytes + width);
        } else if (depth == 4) {
            // In a 4-bit row, even columns are in the high nibble. In a 1-bit row, column 0 is the
            // most significant bit.
            for (std::uint32_t x = 0; x < width; ++x)
                indices[x] =
                    static_cast<Byte>((x % 2 == 0 ? bytes[x / 2] >> 4 : bytes[x / 2]) & 0x0F);
        } else {
            for (std::uint32_t x = 0; x < width; ++x)
                indices[x] = static_cast<Byte>((bytes[x / 8] >> (7 - x % 8)) & 1);
        }
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x)
        indices[x] = pixmap.GetIndex(row, static_cast<std::int16_t>(x));
}

// Writes one line's codes nibble by nibble; the buffer is not cleared first, so a high nibble
// also clears the low one, which the next code or the padding then writes.
class LineWriter {
  public:
    LineWriter(std::span<Byte> buffer, std::size_t lineStart)
        : mBuffer(buffer), mLineStart(lineStart) {}

    void Code(std::uint32_t bits, int nibbles) {
        // This is the index of the byte holding the code's last nibble. With 3 nibbles written and
        // a 2-nibble code, the nibbles go to places 3 and 4, so the last byte is (3 + 2 - 1) / 2 =
        // 2. The check throws before any nibble of the code is written.
        const std::size_t lastByte = mLineStart + (mNibbles + nibbles - 1) / 2;
        if (lastByte >= mBuffer.size())
            throw std::range_error("Subpicture encode buffer overflow.");
        for (int i = nibbles - 1; i >= 0; --i) Nibble((bits >> (4 * i)) & 0x0F);
    }

    // Pads to a whole byte; the padding nibble lies in the byte the last code already reached.
    std::size_t Finish() {
        if (mNibbles % 2 != 0) Nibble(0);
        return mNibbles / 2;
    }

  private:
    void Nibble(std::uint32_t value) {
        Byte& byte = mBuffer[mLineStart + mNibbles / 2];
        byte = mNibbles % 2 == 0 ? static_cast<Byte>(value << 4) : static_cast<Byte>(byte | value);
        ++mNibbles;
    }

    std::span<Byte> mBuffer;
    std::size_t mLineStart;
    std::size_t mNibbles = 0;
};

void CodeRun(LineWriter& writer, std::uint32_t length, std::uint32_t value) {
    // The length sits above the 2 value bits, and the code width leaves leading zero nibbles that
    // tell the decoder its size. A run of 5 with value 2 gives 0x16, written as the nibbles 1, 6.
    // Lengths from 64 up to 255 take 4 nibbles.
    const std::uint32_t code = (length << 2) | (value & 3);
    if (length < 4) {
        writer.Code(code, 1);
    } else if (length < 16) {
        writer.Code(code, 2);
    } else if (length < 64) {
        writer.Code(code, 3);
    } else {
        writer.Code(code, 4);
    }
}

// The writer is taken by value, so each line starts counting nibbles from zero at its own buffer
// position.
std::size_t EncodeLine(const std::vector<Byte>& indices, LineWriter writer) {
    const std::size_t width = indices.size();
    std::size_t x = 0;
    while (x < width) {
        std::size_t end = x + 1;
        while (end < width && indices[end] == indices[x]) ++end;
        const std::size_t run = end - x;
        // Only a final run longer than 255 uses this code. A shorter final run is coded with its
        // length.
        if (end == width && run > kLongestCodedRun) {
            // The nibbles are 0, 0, 0 and the value, so 14 zero bits come before the 2 value bits.
            writer.Code(indices[x] & 3, 4);  // length 0: the rest of the line
            break;
        }
        // After 255 pixels of a longer run, the loop measures the remainder again as a new run.
        const auto coded =
            static_cast<std::uint32_t>(run < kLongestCodedRun ? run : kLongestCodedRun);
        CodeRun(writer, coded, indices[x]);
        x += coded;
    }
    return writer.Finish();
}

}  // namespace

// The pixels are locked only when the pixmap asks for it, and the destructor unlocks only what
// this object locked.
PixLock::PixLock(PIPixmap& pixmap) : mPixmap(pixmap) {
    if (mPixmap.NeedsLock()) {
        mPixmap.LockPixels();
        mLocked = true;
    }
}

PixLock::~PixLock() {
    if (mLocked) mPixmap.UnlockPixels();
}

void EncodeSubpictureRLE(PIPixmap& source, std::span<Byte> buffer, std::int32_t& byteCount,
                         std::vector<std::int32_t>& lineOffsets) {
    const std::uint32_t width = source.GetWidth();
    const std::uint32_t height = source.GetHeight();
    // The size check comes before any line or column is cast to a 16-bit number.
    if (width > kMaxPixmapSide || height > kMaxPixmapSide)
        ThrowDVDErrMsg(kBadBitmapError, "Subpicture of " + std::to_string(width) + " x " +
                                            std::to_string(height) + " pixels is too large");
    // Offsets start at zero, one per line. An empty picture returns without locking and adds
    // nothing to byteCount.
    lineOffsets.assign(height, 0);
    if (height == 0) return;
    PixLock lock(source);
    std::vector<Byte> indices(width);
    std::size_t position = 0;
    for (std::uint32_t i = 0; i < height; ++i) {
        const std::uint32_t line = LineOfCodedPlace(i, height);
        ReadLine(source, line, indices);
        lineOffsets[line] = static_cast<std::int32_t>(position) + kUnitHeaderBytes;
        const std::size_t bytes = EncodeLine(indices, LineWriter(buffer, position));
        position += bytes;
        // The count is added to, not set, so the caller has to start it at zero.
        byteCount += static_cast<std::int32_t>(bytes);
    }
}

std::size_t DecodeRLELine(std::span<const Byte> window, PIPixmap& pixmap, std::uint32_t line) {
    const std::uint32_t width = pixmap.GetWidth();
    const std::size_t nibblesThere = window.size() * 2;
    auto nibble = [&](std::size_t at) -> std::uint32_t {
        // Nibbles past the window read as zero, so the 16-bit peek works near the end. The check
        // below throws only when the code itself needs those nibbles.
        if (at >= nibblesThere) return 0;
        const Byte byte = window[at / 2];
        return at % 2 == 0 ? byte >> 4 : byte & 0x0F;
    };
    std::size_t c = 0;
    std::uint32_t x = 0;
    while (x < width) {
        const std::uint32_t bits =
            nibble(c) << 12 | nibble(c + 1) << 8 | nibble(c + 2) << 4 | nibble(c + 3);
        std::uint32_t length = 0;
        std::size_t nibbles = 0;
        // Nonzero top 2 bits mean a 1-nibble code. Otherwise nonzero bits among the top 4 mean 2
        // nibbles, and among the top 6 mean 3 nibbles. Anything else is a 4-nibble code whose 8
        // length bits sit above the value.
        if ((bits >> 14) != 0) {
            length = bits >> 14;
            nibbles = 1;
        } else if ((bits >> 12) != 0) {
            length = bits >> 10;
            nibbles = 2;
        } else if ((bits >> 10) != 0) {
            length = bits >> 6;
            nibbles = 3;
        } else {
            length = (bits >> 2) & 0xFF;
            nibbles = 4;
        }
        if (c + nibbles > nibblesThere)
            throw std::runtime_error("Subpicture line " + std::to_string(line) +
                                     " runs past the end of the unit");
        // Shifting by 16 - 4 × nibbles right-aligns the code, leaving the value in its low 2 bits.
        const auto value = static_cast<Byte>((bits >> (16 - 4 * nibbles)) & 3);
        // A length of 0, or a run longer than the pixels left, fills the rest of the line.
        if (length == 0 || length > width - x) length = width - x;
        for (std::uint32_t end = x + length; x < end; ++x)
            pixmap.SetIndex(static_cast<std::int16_t>(line), static_cast<std::int16_t>(x), value);
        c += nibbles;
    }
    // The count is rounded up to whole bytes, so the padding nibble counts: 5 nibbles take 3
    // bytes.
    return (c + 1) / 2;
}

void DecodeSubpictureRLE(PIPixmap& destination, std::span<const Byte> unit) {
    if (unit.size() < kUnitHeaderBytes)
        throw std::runtime_error("Subpicture unit of " + std::to_string(unit.size()) +
                                 " bytes has no header");
    const std::uint32_t height = destination.GetHeight();
    PixLock lock(destination);
    // The whole unit is the window: a worst-case 720-pixel line takes 360 bytes.
    std::size_t position = kUnitHeaderBytes;
    for (std::uint32_t i = 0; i < height; ++i)
        position += DecodeRLELine(unit.subspan(position), destination, LineOfCodedPlace(i, height));
}

void DecodeSubpictureRLE(PIPixmap& destination, ByteSource& source) {
    std::vector<Byte> unit(kUnitHeaderBytes);
    if (source.Read(unit.data(), unit.size()) != unit.size())
        throw std::runtime_error("Subpicture unit ends inside its header");
    // The unit size is the big-endian value of the first two bytes.
    const std::size_t size = std::size_t{unit[0]} << 8 | unit[1];
    if (size < kUnitHeaderBytes)
        throw std::runtime_error("Subpicture unit size " + std::to_string(size) + " is below 4");
    // Resizing keeps the 4 header bytes already read, so the rest is read in behind them.
    unit.resize(size);
    const std::size_t rest = size - kUnitHeaderBytes;
    if (source.Read(unit.data() + kUnitHeaderBytes, rest) != rest)
        throw std::runtime_error("Subpicture unit of " + std::to_string(size) +
                                 " bytes is cut short");
    DecodeSubpictureRLE(destination, std::span<const Byte>(unit));
}

}  // namespace lumora
