// Slices written code by code, the diagnostic lines of a check, and a walk that checks every
// slice of a stream, for the slice parser tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mpeg_stream_builder.h"
#include "sessions/video_parsers/mpeg_file_parser.h"
#include "sessions/video_parsers/slice_parser.h"
#include "sessions/video_parsers/video_diagnostics.h"
#include "streams/mpeg/vlc_tables.h"
#include "streams/rt_stream.h"

namespace lumora::testing {

/// (run, signed level) of one DCT coefficient.
using Coefficient = std::pair<int, int>;

/// Writes the slice syntax into a stream builder with the codes of the tables.
struct SliceBits {
    MPEGStreamBuilder& out;
    bool mpeg2 = true;
    bool intraVlcFormat = false;
    bool dPicture = false;

    void Code(const VlcCode& code) { out.Bits(code.bits, code.length); }

    /// Start code and header: quantiser_scale_code, the optional MPEG-2 intra_slice fields and
    /// extra_information_slice bytes; the 3-bit position extension for pictures over 2800 lines.
    void Start(int number, bool extension = false, bool intraSliceFields = false,
               int extraBytes = 0) {
        out.StartCode(static_cast<uint8_t>(number));
        if (extension) out.Bits(5, 3);
        out.Bits(8, 5);
        if (intraSliceFields) {
            out.Bits(1, 1);
            out.Bits(1, 1);
            out.Bits(0, 7);
        }
        for (int index = 0; index < extraBytes; ++index) {
            out.Bits(1, 1);
            out.Bits(0xA5, 8);
        }
        out.Bits(0, 1);
    }
    void Increment(int increment) {
        for (; increment > 33; increment -= 33) Code(AddressEscapeCode());
        Code(AddressIncrementCode(increment));
    }
    void Type(int pictureType, int flags) { Code(MacroblockTypeCode(pictureType, flags)); }
    /// One motion_code with its sign and residual bits.
    void Motion(int magnitude, int residualBits = 0) {
        Code(MotionCodeMagnitude(magnitude));
        if (magnitude == 0) return;
        out.Bits(1, 1);
        out.Bits((1u << residualBits) - 1u, residualBits);
    }
    void Pattern(int cbp) { Code(CodedBlockPatternCode(cbp)); }
    void Coefficient(CoefficientTable table, int run, int level) {
        const VlcCode code = CoefficientCode(run, std::abs(level), table);
        if (code.length != 0) {
            Code(code);
            out.Bits(level < 0, 1);
            return;
        }
        Code(CoefficientEscapeCode());
        out.Bits(run, 6);
        if (mpeg2) {
            out.Bits(static_cast<uint32_t>(level) & 0xFFF, 12);
        } else if (level >= 128) {
            out.Bits(0, 8);
            out.Bits(level, 8);
        } else if (level <= -128) {
            out.Bits(0x80, 8);
            out.Bits(level + 256, 8);
        } else {
            out.Bits(static_cast<uint32_t>(level) & 0xFF, 8);
        }
    }
    CoefficientTable IntraTable() const {
        return mpeg2 && intraVlcFormat ? CoefficientTable::kOne : CoefficientTable::kZero;
    }
    void IntraDc(int block, int dcSize) {
        Code(block < 4 ? LumaDcSizeCode(dcSize) : ChromaDcSizeCode(dcSize));
        out.Bits((1u << dcSize) - 1u, dcSize);
    }
    void Intra(int block, int dcSize, const std::vector<testing::Coefficient>& coefficients = {}) {
        IntraDc(block, dcSize);
        if (dPicture) return;
        for (const auto& [run, level] : coefficients) Coefficient(IntraTable(), run, level);
        Code(EndOfBlockCode(IntraTable()));
    }
    /// A non-intra block; a first coefficient (0, ±1) takes its short form.
    void NonIntra(const std::vector<testing::Coefficient>& coefficients) {
        bool first = true;
        for (const auto& [run, level] : coefficients) {
            if (first && run == 0 && std::abs(level) == 1) {
                Code(FirstCoefficientCode());
                out.Bits(level < 0, 1);
            } else {
                Coefficient(CoefficientTable::kZero, run, level);
            }
            first = false;
        }
        Code(EndOfBlockCode(CoefficientTable::kZero));
    }
    /// The blocks of an intra macroblock, the first with the coefficients given.
    void IntraBlocks(int blocks,
                     const std::vector<testing::Coefficient>& first = {{0, 3}, {4, -1}}) {
        for (int block = 0; block < blocks; ++block) {
            Intra(block, 2, block == 0 ? first : std::vector<testing::Coefficient>{});
        }
    }
    /// The blocks a pattern marks, most significant bit first.
    void CodedBlocks(int blocks, int cbp) {
        for (int block = 0; block < blocks; ++block) {
            if (cbp & (1 << (blocks - 1 - block))) NonIntra({{0, 1}, {3, -2}});
        }
    }
};

/// Collects the diagnostic lines sent while it lives, except the sequence header lines.
class DiagnosticLines {
  public:
    DiagnosticLines() {
        previous_ = SetVideoDiagnosticSink([this](std::string_view line) {
            if (line.find(" Sequence Header ") == std::string_view::npos) {
                lines.emplace_back(line);
            }
        });
    }
    ~DiagnosticLines() { SetVideoDiagnosticSink(std::move(previous_)); }
    DiagnosticLines(const DiagnosticLines&) = delete;
    DiagnosticLines& operator=(const DiagnosticLines&) = delete;

    std::vector<std::string> lines;

  private:
    VideoDiagnosticSink previous_;
};

/// One slice checked by ParseSlice.
struct SliceOutcome {
    int picture = -1;  ///< index of the picture in the stream
    int pictureType = 0;
    int number = 0;  ///< the last byte of the start code
    int32_t answer = 0;
    SliceResult result;
    int64_t start = 0;  ///< position of the start code
    int64_t end = 0;    ///< position after the check
};

/// Parses every header of the stream and checks every slice against the macroblocks expected
/// of the slice that starts at a position with a number.
inline std::vector<SliceOutcome> CheckSlices(
    CMPEGFileParser& parser, const std::function<int32_t(int64_t start, int number)>& expected) {
    std::vector<SliceOutcome> slices;
    int picture = -1;
    int pictureType = 0;
    for (;;) {
        const uint32_t code = parser.NextStartCode();
        if (code == 0xFFFFFFFFu || code == start_code::kSequenceEnd) break;
        if (code == start_code::kSequenceHeader) {
            SequenceHeaderInfo header;
            if (parser.ParseSequenceHeader(header) != 0) break;
        } else if (code == start_code::kPicture) {
            PictureHeaderInfo header;
            PictureCodingExtensionInfo coding;
            if (parser.ParsePictureHeaderOnly(header, coding) != 0) break;
            ++picture;
            pictureType = header.pictureCodingType;
        } else if (code >= start_code::kFirstSlice && code <= start_code::kLastSlice) {
            SliceOutcome slice;
            slice.picture = picture;
            slice.pictureType = pictureType;
            slice.number = static_cast<int>(code & 0xFF);
            slice.start = parser.GetPosition();
            slice.answer =
                parser.ParseSlice(code & 0xFF, slice.result, expected(slice.start, slice.number));
            slice.end = parser.GetPosition();
            slices.push_back(slice);
        } else {
            parser.Skip(4);
        }
    }
    return slices;
}

/// The same with one number expected of every slice.
inline std::vector<SliceOutcome> CheckSlices(CMPEGFileParser& parser, int32_t expected) {
    return CheckSlices(parser, [expected](int64_t, int) { return expected; });
}

/// Writes a check's patch into the bytes it was computed for.
inline void ApplyPatch(const SliceResult& result, std::vector<uint8_t>& bytes) {
    if (result.firstPresent) bytes.at(result.firstPosition) = result.firstByte[0];
    for (int32_t index = 0; index < result.patchCount; ++index) {
        bytes.at(result.patchPosition + index) = result.patchBytes[index];
    }
}

}  // namespace lumora::testing
