// The slice check over slices written code by code: every kind of macroblock decodes, the count
// is held against the expected number, cut and damaged slices fail, and the patch of a damaged
// last macroblock restores the slice.
#include "sessions/video_parsers/slice_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "../../streams/memory_file_stream.h"
#include "sessions/video_parsers/video_codes.h"
#include "slice_test_support.h"
#include "streams/bit_reader.h"

namespace lumora::testing {
namespace {

using lumora::testing::memory_file_stream;
using namespace macroblock_flag;

// One-letter names for the macroblock_type flags, combined with | in the Type calls.
constexpr int kF = kMotionForward, kB = kMotionBackward, kP = kPattern, kQ = kQuant, kI = kIntra;

// Positions a test needs to cut or locate the slice: the byte offset of its start code and the bit
// where its last macroblock ends.
struct SliceStream {
    std::vector<uint8_t>
        bytes;                ///< sequence, GOP, picture, one slice and, when asked, the end code
    int64_t sliceStart = 0;   ///< position of the slice start code
    int64_t sliceEndBit = 0;  ///< bit position after the slice's last macroblock
};

struct Case {
    const char* name;
    SequenceSpec sequence;
    PictureSpec picture;
    // The number the slice check holds the count against; the error cases give 0, which leaves the
    // count unchecked.
    int macroblocks;
    std::function<void(SliceBits&)> write;  ///< the slice's macroblocks, after its header
};

SliceStream Write(const Case& c, bool endCode = true) {
    // The picture is written with sliceBytes -1, and the length at that point is where the case's
    // slice start code begins, as the cut test's first bit, (sliceStart + 4) × 8, relies on.
    MPEGStreamBuilder builder;
    PictureSpec picture = c.picture;
    picture.sliceBytes = -1;
    builder.Sequence(c.sequence).GOP(true).Picture(picture);
    SliceStream stream;
    stream.sliceStart = static_cast<int64_t>(builder.bytes.size());
    SliceBits bits{builder, c.sequence.mpeg2, c.picture.intraVlcFormat, c.picture.type == 4};
    c.write(bits);
    // Taken before End, so it does not cover the end code; the cut test stops at this bit.
    stream.sliceEndBit = builder.BitCount();
    if (endCode) builder.End();
    stream.bytes = builder.bytes;
    return stream;
}

// Runs the slice check over every slice in the bytes with one expected macroblock count for all of
// them. An expected 0 accepts any count, as the count-off expectation further down shows.
std::vector<SliceOutcome> Check(const std::vector<uint8_t>& bytes, int32_t expected) {
    memory_file_stream stream(bytes);
    CMPEGFileParser parser(&stream, nullptr, nullptr);
    return CheckSlices(parser, expected);
}

// Slice 1 with an ordinary header, then the macroblocks.
std::function<void(SliceBits&)> Slice(std::function<void(SliceBits&)> macroblocks) {
    // The macroblocks are captured by value, so the returned function still holds them after Slice
    // returns. Start(1) opens slice 1 with the default header arguments.
    return [macroblocks](SliceBits& b) {
        b.Start(1);
        macroblocks(b);
    };
}

const PictureSpec kIPicture{.type = 1};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"I picture, Table B-14, escapes and quantiser", {}, kIPicture, 3, Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(1, kI);
             b.IntraBlocks(6, {{0, 40}, {31, 1}, {1, 18}, {5, 300}, {0, -2047}, {20, -3}});
             b.Increment(1);
             b.Type(1, kQ | kI);
             // quantiser_scale_code, 5 bits, present because the type carries kQ.
             b.out.Bits(12, 5);
             b.IntraBlocks(6);
             b.Increment(1);
             b.Type(1, kI);
             // A run of 62 after the DC lands on index 63, the last one allowed.
             b.IntraBlocks(6, {{62, 1}});
         })},
        {"I picture, Table B-15",
         {},
         {.type = 1, .intraVlcFormat = true},
         2,
         Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(1, kI);
             // intra_vlc_format 1 selects Table B-15 for this picture's intra coefficients.
             b.IntraBlocks(6, {{0, 1}, {0, 15}, {2, 4}, {1, 5}, {16, 1}, {0, 30}, {9, -1}});
             b.Increment(1);
             b.Type(1, kI);
             b.IntraBlocks(6);
         })},
        {"P frame picture: frame, field and dual-prime motion, dct_type, skipped macroblocks",
         {},
         {.type = 2, .fCode = 2, .framePredFrameDct = false},
         8,
         Slice([](SliceBits& b) {
             // The increments 1, 1, 3, 1, 1, 1 sum to the 8 expected macroblocks, counting the two
             // skipped ones.
             b.Increment(1);
             b.Type(2, kF | kP);
             b.out.Bits(2, 2);  // frame-based
             b.out.Bits(1, 1);  // dct_type
             // With f_code 2 each nonzero motion_code carries a residual of f_code − 1 = 1 bit. A
             // code of 0 has none, hence Motion(0) alone.
             b.Motion(3, 1);
             b.Motion(0);
             // Pattern 60 is 111100: the four luminance blocks are coded and the chroma ones are
             // not.
             b.Pattern(60);
             b.CodedBlocks(6, 60);
             b.Increment(1);
             b.Type(2, kF);
             b.out.Bits(1, 2);  // field-based: two vectors with their field selects
             for (int r = 0; r < 2; ++r) {
                 b.out.Bits(r, 1);
                 b.Motion(1, 1);
                 b.Motion(2, 1);
             }
             b.Increment(3);
             b.Type(2, kP);
             // dct_type is present even without motion, because frame_pred_frame_dct is 0 and the
             // macroblock has coded blocks.
             b.out.Bits(0, 1);
             b.Pattern(1);
             b.CodedBlocks(6, 1);
             b.Increment(1);
             b.Type(2, kF | kP);
             b.out.Bits(3, 2);  // dual prime: no field select, a dmvector after each code
             b.out.Bits(1, 1);
             b.Motion(2, 1);
             // A dmvector of 0 is the single bit 0; the 11 after the vertical code is −1.
             b.out.Bits(0, 1);
             b.Motion(1, 1);
             b.out.Bits(3, 2);
             b.Pattern(33);
             b.CodedBlocks(6, 33);
             b.Increment(1);
             b.Type(2, kI);
             b.out.Bits(1, 1);
             b.IntraBlocks(6);
             b.Increment(1);
             b.Type(2, kQ | kF | kP);
             b.out.Bits(2, 2);
             b.out.Bits(0, 1);
             b.out.Bits(9, 5);
             // 16 is the largest motion_code, followed by its 1-bit residual.
             b.Motion(16, 1);
             b.Motion(16, 1);
             b.Pattern(63);
             b.CodedBlocks(6, 63);
         })},
        {"B frame picture", {}, {.type = 3, .fCode = 3}, 6, Slice([](SliceBits& b) {
             // framePredFrameDct is not set to false here, and no frame_motion_type precedes the
             // four vector components, forward then backward. With f_code 3 each residual is 2
             // bits. The increments sum to 6.
             b.Increment(1);
             b.Type(3, kF | kB | kP);
             b.Motion(5, 2);
             b.Motion(0);
             b.Motion(1, 2);
             b.Motion(7, 2);
             b.Pattern(12);
             b.CodedBlocks(6, 12);
             // An increment of 2 in a B picture skips one macroblock, which still counts.
             b.Increment(2);
             b.Type(3, kB);
             b.Motion(0);
             b.Motion(4, 2);
             b.Increment(1);
             b.Type(3, kQ | kF | kB | kP);
             b.out.Bits(20, 5);
             for (int m = 0; m < 4; ++m) b.Motion(m + 8, 2);
             b.Pattern(48);
             b.CodedBlocks(6, 48);
             b.Increment(1);
             b.Type(3, kQ | kI);
             b.out.Bits(3, 5);
             b.IntraBlocks(6);
             b.Increment(1);
             b.Type(3, kF);
             b.Motion(2, 2);
             b.Motion(2, 2);
         })},
        {"P field picture: field, 16x8 and dual-prime motion",
         {},
         {.type = 2, .structure = 1, .fCode = 1, .framePredFrameDct = false},
         4,
         Slice([](SliceBits& b) {
             // Field pictures carry field_motion_type, and type 1 is one vector with a field
             // select. f_code 1 leaves no residual bits. The increments sum to 4.
             b.Increment(1);
             b.Type(2, kF | kP);
             b.out.Bits(1, 2);  // field-based: one vector with its field select
             b.out.Bits(1, 1);
             b.Motion(2);
             b.Motion(3);
             b.Pattern(4);
             b.CodedBlocks(6, 4);
             b.Increment(1);
             b.Type(2, kF);
             b.out.Bits(2, 2);  // 16x8: two vectors with field selects
             for (int r = 0; r < 2; ++r) {
                 b.out.Bits(r, 1);
                 b.Motion(1);
                 b.Motion(5 * r);
             }
             b.Increment(1);
             b.Type(2, kF | kP);
             // Dual prime in a field picture: a vector without field select, each component
             // followed by its dmvector, 10 for +1 and 0 for 0.
             b.out.Bits(3, 2);
             b.Motion(1);
             b.out.Bits(2, 2);
             b.Motion(0);
             b.out.Bits(0, 1);
             b.Pattern(2);
             b.CodedBlocks(6, 2);
             b.Increment(1);
             b.Type(2, kI);
             b.IntraBlocks(6);
         })},
        {"B bottom-field picture",
         {},
         {.type = 3, .structure = 2, .fCode = 2},
         2,
         Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(3, kF | kB | kP);
             // Field-based forward and backward vectors, each with its own field select.
             b.out.Bits(1, 2);
             for (int s = 0; s < 2; ++s) {
                 b.out.Bits(1 - s, 1);
                 b.Motion(s, 1);
                 b.Motion(2 - s, 1);
             }
             b.Pattern(8);
             b.CodedBlocks(6, 8);
             b.Increment(1);
             b.Type(3, kB);
             b.out.Bits(2, 2);
             for (int r = 0; r < 2; ++r) {
                 b.out.Bits(0, 1);
                 b.Motion(1, 1);
                 b.Motion(1, 1);
             }
         })},
        {"concealment vectors in an I frame picture",
         {},
         {.type = 1, .fCode = 2, .framePredFrameDct = false, .concealment = true},
         2,
         Slice([](SliceBits& b) {
             // With concealment set, an intra macroblock carries a vector after dct_type and a
             // marker bit before its blocks.
             for (int m = 0; m < 2; ++m) {
                 b.Increment(1);
                 b.Type(1, kI);
                 b.out.Bits(m, 1);  // dct_type
                 b.Motion(3, 1);
                 b.Motion(1, 1);
                 b.out.Bits(1, 1);  // marker
                 b.IntraBlocks(6);
             }
         })},
        {"concealment vectors in an I field picture",
         {},
         {.type = 1, .structure = 2, .fCode = 2, .concealment = true},
         1,
         Slice([](SliceBits& b) {
             // In a field picture no dct_type is written, and the concealment vector starts with a
             // field select.
             b.Increment(1);
             b.Type(1, kI);
             b.out.Bits(1, 1);  // field select
             b.Motion(0);
             b.Motion(2, 1);
             b.out.Bits(1, 1);
             b.IntraBlocks(6);
         })},
        {"4:2:2 blocks", {.chromaFormat = 2}, {.type = 2, .fCode = 1}, 3, Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(2, kF | kP);
             b.Motion(1);
             b.Motion(0);
             // 4:2:2 adds coded_block_pattern_1, 2 bits, after the 6-bit pattern: (60 << 2) | 3 =
             // 243 is the 8-block pattern handed to CodedBlocks.
             b.Pattern(60);
             b.out.Bits(3, 2);
             b.CodedBlocks(8, (60 << 2) | 3);
             b.Increment(1);
             b.Type(2, kI);
             b.IntraBlocks(8);
             b.Increment(1);
             b.Type(2, kP);
             b.Pattern(1);
             b.out.Bits(1, 2);
             b.CodedBlocks(8, (1 << 2) | 1);
         })},
        {"4:4:4 blocks", {.chromaFormat = 3}, {.type = 2, .fCode = 1}, 2, Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(2, kP);
             // 4:4:4 adds 6 more pattern bits: (3 << 6) | 0x2B = 235 is the 12-block pattern.
             b.Pattern(3);
             b.out.Bits(0x2B, 6);
             b.CodedBlocks(12, (3 << 6) | 0x2B);
             b.Increment(1);
             b.Type(2, kI);
             b.IntraBlocks(12);
         })},
        {"MPEG-1 I picture: escapes, stuffing, extra information",
         {.mpeg2 = false},
         kIPicture,
         2,
         [](SliceBits& b) {
             // An MPEG-1 slice header written with Start's other arguments. In the coefficients,
             // levels 200 and −200 need MPEG-1's long escape form, while −127 fits the short 8-bit
             // one.
             b.Start(1, false, false, 2);
             b.Increment(1);
             b.Type(1, kI);
             b.IntraBlocks(6, {{0, 200}, {3, -200}, {20, 5}, {0, -127}, {1, 1}});
             // Address stuffing between macroblocks adds nothing to the count, which stays at the
             // 2 increments.
             b.Code(AddressStuffingCode());
             b.Increment(1);
             b.Type(1, kQ | kI);
             b.out.Bits(4, 5);
             b.IntraBlocks(6);
         }},
        {"MPEG-1 P picture",
         {.mpeg2 = false},
         {.type = 2, .forwardFCode = 3},
         5,
         Slice([](SliceBits& b) {
             // forward_f_code 3 comes from the MPEG-1 picture header and gives 2-bit residuals.
             // MPEG-1 has no frame_motion_type or dct_type. The increments sum to 5.
             b.Increment(1);
             b.Type(2, kF | kP);
             b.Motion(2, 2);
             b.Motion(1, 2);
             b.Pattern(63);
             b.CodedBlocks(6, 63);
             b.Increment(2);
             b.Type(2, kF);
             b.Motion(0);
             b.Motion(3, 2);
             b.Increment(1);
             b.Type(2, kP);
             b.Pattern(32);
             b.CodedBlocks(6, 32);
             b.Increment(1);
             b.Type(2, kI);
             b.IntraBlocks(6);
         })},
        {"MPEG-1 B picture",
         {.mpeg2 = false},
         {.type = 3, .forwardFCode = 2},
         2,
         Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(3, kF | kB | kP);
             for (int m = 0; m < 4; ++m) b.Motion(m, 1);
             b.Pattern(5);
             b.CodedBlocks(6, 5);
             b.Increment(1);
             b.Type(3, kB);
             b.Motion(1, 1);
             b.Motion(0);
         })},
        {"slice header: position extension, intra_slice fields, extra information",
         {.height = 2900},
         kIPicture,
         1,
         [](SliceBits& b) {
             // A height of 2900 is above 2800, so the slice header carries
             // slice_vertical_position_extension. Start's arguments add the intra_slice fields and
             // extra information.
             b.Start(1, true, true, 2);
             b.Increment(1);
             b.Type(1, kI);
             b.IntraBlocks(6);
         }},
        {"macroblock_escape: 39 macroblocks passed at the start",
         {},
         kIPicture,
         41,
         Slice([](SliceBits& b) {
             // An increment of 40 is one macroblock_escape (33) plus the code for 7. The 41
             // expected include the 39 macroblocks passed.
             b.Increment(40);
             b.Type(1, kI);
             b.IntraBlocks(6);
             b.Increment(1);
             b.Type(1, kI);
             b.IntraBlocks(6);
         })},
    };
    return cases;
}

// Every case must decode with its exact count and no diagnostic, and the check must end 4 bytes
// before the end of the data, where End's bytes begin.
TEST(SliceParser, DecodesEveryKindOfMacroblockWithoutDiagnostic) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const SliceStream stream = Write(c);
        DiagnosticLines diagnostics;
        const std::vector<SliceOutcome> slices = Check(stream.bytes, c.macroblocks);
        ASSERT_EQ(slices.size(), 1u);
        EXPECT_EQ(slices[0].answer, 0);
        EXPECT_EQ(slices[0].result.status, slice_status::kNothing);
        // The check ends on the byte after the slice, where the end code starts.
        EXPECT_EQ(slices[0].end, static_cast<int64_t>(stream.bytes.size()) - 4);
        EXPECT_TRUE(diagnostics.lines.empty()) << diagnostics.lines.front();
    }
}

// Cut anywhere, the data ends inside the slice: only a cut that leaves the same bytes (the
// bits cut off were the zero padding) may pass.
TEST(SliceParser, CutSlicesFailUnlessNothingIsLost) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Written without an end code, so the only bytes past the slice are its zero padding.
        const SliceStream whole = Write(c, false);
        const int64_t first = (whole.sliceStart + 4) * 8;
        // Cuts start at the first bit after the start code and move 5 bits at a time; 5 and 8
        // share no factor, so the cuts meet every bit offset within a byte.
        for (int64_t cut = first; cut <= whole.sliceEndBit; cut += 5) {
            SCOPED_TRACE(cut);
            std::vector<uint8_t> bytes(whole.bytes.begin(), whole.bytes.begin() + (cut + 7) / 8);
            // Keeps only the first cut % 8 bits of the last byte. For cut % 8 = 3, 0xFF00 >> 3 =
            // 0x1FE0, which narrows to 0xE0.
            if (cut % 8 != 0) bytes.back() &= static_cast<uint8_t>(0xFF00 >> (cut % 8));
            // Equal only when the cut lands in the final byte and the bits dropped were padding
            // zeros.
            const bool intact = bytes == whole.bytes;
            DiagnosticLines diagnostics;
            const std::vector<SliceOutcome> slices = Check(bytes, c.macroblocks);
            ASSERT_EQ(slices.size(), 1u);
            // A cut inside the coefficients of an I picture's last macroblock gets a patch.
            const int32_t status = slices[0].result.status;
            if (intact) {
                EXPECT_EQ(status, slice_status::kNothing);
            } else {
                EXPECT_TRUE(status == slice_status::kSyntaxError ||
                            (status == slice_status::kPatched && c.picture.type == 1))
                    << status;
            }
            // A diagnostic is written exactly when the slice is not intact.
            EXPECT_EQ(diagnostics.lines.empty(), intact);
        }
    }
}

// An MPEG-1 sequence after an MPEG-2 one: its slices are read as MPEG-1 again (8-bit escape
// levels, no intra_slice fields).
TEST(SliceParser, AnMPEG1SequenceHeaderEndsMPEG2Slices) {
    // Finds a case by the start of its name; a name that matches none throws.
    const auto named = [](const char* name) {
        for (const Case& c : Cases()) {
            if (std::string(c.name).rfind(name, 0) == 0) return c;
        }
        throw std::logic_error(name);
    };
    // The MPEG-2 stream gets no end code, so the MPEG-1 sequence header follows its slice
    // directly.
    std::vector<uint8_t> bytes = Write(named("I picture, Table B-14"), false).bytes;
    const std::vector<uint8_t> mpeg1 = Write(named("MPEG-1 I picture"), true).bytes;
    bytes.insert(bytes.end(), mpeg1.begin(), mpeg1.end());
    DiagnosticLines diagnostics;
    // Expected count 0, so no slice's macroblocks are held against a number.
    const std::vector<SliceOutcome> slices = Check(bytes, 0);
    ASSERT_EQ(slices.size(), 2u);
    for (const SliceOutcome& slice : slices) {
        EXPECT_EQ(slice.result.status, slice_status::kNothing);
    }
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST(SliceParser, HoldsTheCountAgainstTheExpectedNumber) {
    // Four intra macroblocks, the last with `extra` more coefficients of 3 bits each.
    const auto macroblocks = [](int count, int extra) {
        return Slice([count, extra](SliceBits& b) {
            for (int m = 0; m < count; ++m) {
                b.Increment(1);
                b.Type(1, kI);
                b.IntraBlocks(6, std::vector<Coefficient>(m == 3 ? extra : 0, {0, 1}));
            }
        });
    };
    Case four{"four intra macroblocks", {}, kIPicture, 4, nullptr};
    // The slice that ends on a byte boundary, so that the data may end right after it.
    SliceStream unended;
    // Each extra coefficient moves the end by 3 bits, and 3k mod 8 for k = 0 to 7 covers every
    // offset, so one of the eight tries ends the slice on a byte boundary.
    for (int extra = 0; extra < 8; ++extra) {
        four.write = macroblocks(4, extra);
        unended = Write(four, false);
        if (unended.sliceEndBit % 8 == 0) break;
    }
    ASSERT_EQ(unended.sliceEndBit % 8, 0);
    // The same slice with its end code; four.write keeps the extra count found above.
    const SliceStream stream = Write(four);
    Case three = four;
    three.write = macroblocks(3, 0);
    // Where the third macroblock ends, rounded up to the byte.
    const int64_t afterThird = (Write(three, false).sliceEndBit + 7) / 8;

    struct Expectation {
        const char* name;
        const std::vector<uint8_t>& bytes;
        int32_t expected;
        int32_t status;
        const char* line;
    };
    // An expected 0 passes any count. One macroblock short fails in two places: with an end code
    // the start code comes before the fifth macroblock, and without one the data ends. One too
    // many fails when no start code follows the third macroblock.
    const Expectation expectations[] = {
        {"exact", stream.bytes, 4, slice_status::kNothing, nullptr},
        {"count off", stream.bytes, 0, slice_status::kNothing, nullptr},
        {"exact, data ends", unended.bytes, 4, slice_status::kNothing, nullptr},
        {"one missing", stream.bytes, 5, slice_status::kSyntaxError,
         "CMPEGSliceParser::slice() - do not have all macroblocks\n"},
        {"one missing, data ends", unended.bytes, 5, slice_status::kSyntaxError,
         "CMPEGSliceParser::start_of_slice - Not enough macroblocks in the slice\n"},
        {"one too many", stream.bytes, 3, slice_status::kNoStartCode,
         "CMPEGSliceParser::slice() - unable to find next start code - all macroblocks "
         "accounted for\n"},
    };
    for (const Expectation& e : expectations) {
        SCOPED_TRACE(e.name);
        DiagnosticLines diagnostics;
        const std::vector<SliceOutcome> slices = Check(e.bytes, e.expected);
        ASSERT_EQ(slices.size(), 1u);
        EXPECT_EQ(slices[0].answer, 0);
        EXPECT_EQ(slices[0].result.status, e.status);
        if (e.line == nullptr) {
            EXPECT_TRUE(diagnostics.lines.empty());
        } else {
            EXPECT_EQ(diagnostics.lines, std::vector<std::string>{e.line});
        }
        if (e.status == slice_status::kNoStartCode) {
            // With 3 expected, the check stops after the third macroblock. Both its end and
            // patchPosition are the byte after it, rounded up.
            EXPECT_EQ(slices[0].result.patchPosition, afterThird);
            EXPECT_EQ(slices[0].end, afterThird);
        }
    }

    // The slice check itself answers -1 on failure, with the same result.
    memory_file_stream source(stream.bytes);
    source.SetReadPosition(stream.sliceStart + 4);
    BitReader reader(&source);
    SliceValues picture;
    picture.mpeg2 = 1;
    picture.chromaFormat = 1;
    picture.pictureCodingType = 1;
    picture.pictureStructure = 3;
    picture.framePredFrameDct = 1;
    SliceResult result;
    DiagnosticLines diagnostics;
    // Asking for 5 macroblocks where the slice holds 4 answers −1.
    EXPECT_EQ(CMPEGSliceParser(reader, picture, 576).slice(result, 5), -1);
    EXPECT_EQ(result.status, slice_status::kSyntaxError);
    // The first call moved the reader, so it is taken back to the same place before the second
    // call.
    reader.Seek(stream.sliceStart + 4);
    EXPECT_EQ(CMPEGSliceParser(reader, picture, 576).slice(result, 4), 0);
    EXPECT_EQ(result.status, slice_status::kNothing);
}

// An increment past the expected count fails where it is read: a run of escapes could pass
// billions of skipped macroblocks, beyond what the count holds.
TEST(SliceParser, AnIncrementPastTheExpectedCountFailsAtOnce) {
    // The last byte of the start code, where the reader stands; quantiser_scale_code and two
    // extra_information_slice bytes: 24 bits; then 8 escapes in 11 bytes, repeated; then
    // increment 1 and no macroblock.
    std::vector<uint8_t> bytes = {0x01, 0x44, 0x02, 0x00};
    const VlcCode escape = AddressEscapeCode();
    uint8_t period[11] = {};
    for (int bit = 0; bit < 88; ++bit) {
        // Writes the escape code's bits one after another, most significant first. Eight codes of
        // escape.length bits fill the 88 bits of the 11 bytes.
        const int inCode = bit % escape.length;
        if ((escape.bits >> (escape.length - 1 - inCode)) & 1u) period[bit / 8] |= 0x80 >> bit % 8;
    }
    // The four periods hold 32 escapes, passing 32 × 33 = 1056 macroblocks, and 0x80 then starts
    // with the increment code 1. With 1 expected, the increment lies far past the count.
    for (int n = 0; n < 4; ++n) bytes.insert(bytes.end(), period, period + sizeof period);
    bytes.push_back(0x80);
    memory_file_stream source(std::move(bytes));
    BitReader reader(&source);
    SliceValues picture;
    // Only the coding type is set; the rest of SliceValues keeps its defaults.
    picture.pictureCodingType = 1;
    SliceResult result;
    DiagnosticLines diagnostics;
    EXPECT_EQ(CMPEGSliceParser(reader, picture, 576).slice(result, 1), -1);
    EXPECT_EQ(result.status, slice_status::kSyntaxError);
    EXPECT_EQ(
        diagnostics.lines,
        std::vector<std::string>{"CMPEGSliceParser::slice() - more macroblocks than expected\n"});
}

TEST(SliceParser, ReportsEachSyntaxError) {
    const PictureSpec pFrame{.type = 2, .fCode = 1};
    // Each case's name is the one diagnostic line it must produce, and an expected 0 leaves the
    // count unchecked.
    const Case cases[] = {
        {"Invalid macroblock_address_increment code\n", {}, kIPicture, 0, Slice([](SliceBits& b) {
             // A pattern that is no macroblock_address_increment code. Here and in the other
             // cases, 16 one bits follow the bad code so that no zeros come after it.
             b.out.Bits(0b00000001001, 11);
             b.out.Bits(0xFFFF, 16);
         })},
        {"Invalid macroblock_type code\n", {}, pFrame, 0, Slice([](SliceBits& b) {
             b.Increment(1);
             // Six zero bits are no P picture macroblock_type.
             b.out.Bits(0, 6);
             b.out.Bits(0xFFFF, 16);
         })},
        {"Get_macroblock_type(): unrecognized picture coding type\n",
         {},
         {.type = 4},
         0,
         Slice([](SliceBits& b) {
             b.Increment(1);
             // In an MPEG-2 sequence coding type 4 is refused when the macroblock type is read.
             b.Type(1, kI);
             b.IntraBlocks(6);
         })},
        {"Invalid motion_vector code\n", {}, pFrame, 0, Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(2, kF);
             b.out.Bits(0b00000010, 8);
             b.out.Bits(0xFFFF, 16);
         })},
        {"Invalid coded_block_pattern code\n", {}, pFrame, 0, Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(2, kP);
             b.out.Bits(0, 9);
             b.out.Bits(0xFFFF, 16);
         })},
        {"invalid escape in Decode_MPEG2_Intra_Block()\n",
         {},
         kIPicture,
         0,
         Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(1, kI);
             b.IntraDc(0, 2);
             b.Code(CoefficientEscapeCode());
             // An escape with run 0 and level 0x800, which is −2048 as a 12-bit signed value and
             // forbidden in MPEG-2.
             b.out.Bits(0, 6);
             b.out.Bits(0x800, 12);
             b.out.Bits(0xFFFF, 16);
         })},
        {"invalid escape in Decode_MPEG2_Intra_Block()\n", {}, pFrame, 0, Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(2, kP);
             b.Pattern(32);
             b.Code(CoefficientEscapeCode());
             // An escape with run 3 and level 0, also refused.
             b.out.Bits(3, 6);
             b.out.Bits(0, 12);
             b.out.Bits(0xFFFF, 16);
         })},
        {"DCT coeff index (i) out of bounds (intra2)\n", {}, kIPicture, 0, Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(1, kI);
             b.IntraDc(0, 2);
             // A run of 63 after the DC moves the index to 64, one past the block.
             b.Coefficient(CoefficientTable::kZero, 63, 1);
             b.out.Bits(0xFFFF, 16);
         })},
        {"DCT coeff index (i) out of bounds (inter2)\n", {}, pFrame, 0, Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(2, kP);
             b.Pattern(32);
             // The first coefficient of a non-intra block has its own code, with sign 0 after it.
             // It sits at index 0, so the run of 63 then reaches 64.
             b.Code(FirstCoefficientCode());
             b.out.Bits(0, 1);
             b.Coefficient(CoefficientTable::kZero, 63, 1);
             b.out.Bits(0xFFFF, 16);
         })},
        {"DCT coeff index (i) out of bounds (intra)\n",
         {.mpeg2 = false},
         kIPicture,
         0,
         Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(1, kI);
             b.IntraDc(0, 2);
             // MPEG-1: runs of 40 and 30 move the index to 41 and then to 72.
             b.Coefficient(CoefficientTable::kZero, 40, 1);
             b.Coefficient(CoefficientTable::kZero, 30, -1);
             b.out.Bits(0xFFFF, 16);
         })},
        {"DCT coeff index (i) out of bounds (inter)\n",
         {.mpeg2 = false},
         pFrame,
         0,
         Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(2, kP);
             b.Pattern(1);
             // A coefficient at 0, then a run of 63 to 64.
             b.NonIntra({{0, 1}, {63, 1}});
             b.out.Bits(0xFFFF, 16);
         })},
        {"invalid Huffman code in Decode_MPEG2_Intra_Block() \n",
         {},
         kIPicture,
         0,
         Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(1, kI);
             b.IntraDc(0, 2);
             // Sixteen zero bits begin no coefficient code.
             b.out.Bits(0, 16);
             b.out.Bits(0xFF, 8);
         })},
        {"invalid Huffman code in Decode_MPEG2_Non_Intra_Block()\n",
         {},
         pFrame,
         0,
         Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(2, kP);
             b.Pattern(2);
             b.out.Bits(0, 16);
             b.out.Bits(0xFF, 8);
         })},
        {"invalid Huffman code in Decode_MPEG1_Intra_Block()\n",
         {.mpeg2 = false},
         kIPicture,
         0,
         Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(1, kI);
             b.IntraBlocks(3);
             b.IntraDc(4, 1);
             b.out.Bits(0, 16);
             b.out.Bits(0xFF, 8);
         })},
        {"invalid Huffman code in Decode_MPEG1_Non_Intra_Block()\n",
         {.mpeg2 = false},
         pFrame,
         0,
         Slice([](SliceBits& b) {
             b.Increment(1);
             b.Type(2, kP);
             b.Pattern(3);
             b.NonIntra({{0, 1}});
             b.out.Bits(0, 16);
             b.out.Bits(0xFF, 8);
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SliceStream stream = Write(c);
        DiagnosticLines diagnostics;
        const std::vector<SliceOutcome> slices = Check(stream.bytes, 0);
        ASSERT_EQ(slices.size(), 1u);
        EXPECT_EQ(slices[0].answer, 0);
        EXPECT_EQ(slices[0].result.status, slice_status::kSyntaxError);
        // With the count unchecked no patch is offered, so firstPresent and patchCount stay 0.
        EXPECT_EQ(slices[0].result.firstPresent, 0);
        EXPECT_EQ(slices[0].result.patchCount, 0);
        EXPECT_EQ(diagnostics.lines, std::vector<std::string>{c.name});
    }
}

TEST(SliceParser, DPicturesCarryDCOnlyAndAnEndOfMacroblockBit) {
    // Each D picture macroblock holds its intra blocks and then an end_of_macroblock bit of 1.
    const Case dPicture{"D picture", {.mpeg2 = false}, {.type = 4}, 3, Slice([](SliceBits& b) {
                            for (int m = 0; m < 3; ++m) {
                                b.Increment(1);
                                b.Type(4, kI);
                                b.IntraBlocks(6);
                                b.out.Bits(1, 1);
                            }
                        })};
    const SliceStream stream = Write(dPicture);
    DiagnosticLines diagnostics;
    const std::vector<SliceOutcome> slices = Check(stream.bytes, 3);
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(slices[0].result.status, slice_status::kNothing);
    EXPECT_EQ(slices[0].end, static_cast<int64_t>(stream.bytes.size()) - 4);
    // The check writes one line for each macroblock's end bit, 3 in all.
    EXPECT_EQ(diagnostics.lines, std::vector<std::string>(3, "D picture end_of_macroblock bit\n"));
}

// Two intra macroblocks; in the last one, block `damaged` holds `coefficients` coefficients and
// then either its end of block (whole) or bits no table knows (damaged), zeros up to the byte
// the whole slice ends in. Later blocks have a DC size of 0.
struct Damage {
    const char* name;
    bool mpeg2;
    bool intraVlcFormat;
    int chromaFormat;
    int damaged;
};

SliceStream DamagedSlice(const Damage& d, int coefficients, bool whole, int pictureType = 1) {
    // Blocks per macroblock: 6 for 4:2:0, 8 for 4:2:2, 12 for 4:4:4.
    const int blocks = d.chromaFormat == 3 ? 12 : d.chromaFormat == 2 ? 8 : 6;
    // The writer captures by reference, which holds because Write runs it before DamagedSlice
    // returns.
    Case c{d.name,
           {.mpeg2 = d.mpeg2, .chromaFormat = d.chromaFormat},
           {.type = pictureType, .fCode = 1, .intraVlcFormat = d.intraVlcFormat},
           2,
           Slice([&](SliceBits& b) {
               b.Increment(1);
               b.Type(pictureType, kI);
               b.IntraBlocks(blocks);
               b.Increment(1);
               b.Type(pictureType, kI);
               for (int block = 0; block < d.damaged; ++block) b.Intra(block, 1, {{1, 2}});
               b.IntraDc(d.damaged, 3);
               for (int index = 0; index < coefficients; ++index) {
                   // Runs cycle through 0, 1, 2 and levels alternate 1, 2, so the damaged block's
                   // end moves with the number of coefficients.
                   b.Coefficient(b.IntraTable(), index % 3, 1 + index % 2);
               }
               // A damaged slice stops here, with no end of block and no later blocks.
               if (!whole) return;
               b.Code(EndOfBlockCode(b.IntraTable()));
               for (int block = d.damaged + 1; block < blocks; ++block) b.Intra(block, 0);
           })};
    SliceStream stream = Write(c, false);
    return stream;
}

TEST(SliceParser, PatchOfADamagedLastMacroblockRestoresTheSlice) {
    const Damage cases[] = {
        {"MPEG-2 4:2:0, Table B-14, block 0", true, false, 1, 0},
        {"MPEG-2 4:2:0, Table B-15, block 0", true, true, 1, 0},
        {"MPEG-2 4:2:0, Table B-15, last block", true, true, 1, 5},
        {"MPEG-2 4:2:2, block 3", true, false, 2, 3},
        {"MPEG-2 4:4:4, Table B-15, block 0", true, true, 3, 0},
        {"MPEG-1, block 2", false, false, 1, 2},
    };
    const uint8_t endCode[] = {0, 0, 1, 0xB7};
    for (const Damage& d : cases) {
        for (int coefficients = 0; coefficients < 8; ++coefficients) {
            SCOPED_TRACE(std::string(d.name) + ", coefficients " + std::to_string(coefficients));
            SliceStream whole = DamagedSlice(d, coefficients, true);
            SliceStream damaged = DamagedSlice(d, coefficients, false);
            ASSERT_LE(damaged.bytes.size(), whole.bytes.size());
            // Zeros fill the damaged slice out to the whole one's length, so both streams put the
            // end code at the same place.
            damaged.bytes.resize(whole.bytes.size(), 0);
            for (auto* bytes : {&whole.bytes, &damaged.bytes}) {
                bytes->insert(bytes->end(), std::begin(endCode), std::end(endCode));
            }

            DiagnosticLines diagnostics;
            std::vector<SliceOutcome> slices = Check(damaged.bytes, 2);
            ASSERT_EQ(slices.size(), 1u);
            const SliceResult& result = slices[0].result;
            EXPECT_EQ(result.status, slice_status::kPatched);
            // firstPresent is set exactly when the damaged slice's last bit does not end a byte.
            EXPECT_EQ(result.firstPresent != 0, damaged.sliceEndBit % 8 != 0);
            EXPECT_LE(result.patchCount, 16);
            ASSERT_EQ(diagnostics.lines.size(), 1u);
            EXPECT_EQ(diagnostics.lines[0].rfind("invalid Huffman code in Decode_MPEG", 0), 0u);

            // The patch rewrites the end of block and the later blocks, so the bytes then match
            // the whole slice exactly.
            ApplyPatch(result, damaged.bytes);
            EXPECT_EQ(damaged.bytes, whole.bytes);
            slices = Check(damaged.bytes, 2);
            ASSERT_EQ(slices.size(), 1u);
            EXPECT_EQ(slices[0].result.status, slice_status::kNothing);
        }
    }
}

TEST(SliceParser, PatchesOnlyTheLastMacroblockOfAnIPicture) {
    const Damage damage{"MPEG-2 4:2:0", true, false, 1, 1};
    struct Case {
        const char* name;
        int pictureType;
        int32_t expected;
    };
    const Case cases[] = {
        {"P picture", 2, 2},
        {"B picture", 3, 2},
        {"not the last macroblock", 1, 3},
        {"count off", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliceStream damaged = DamagedSlice(damage, 3, false, c.pictureType);
        // Two zero bytes, then the 00 00 01 B7 end code.
        damaged.bytes.insert(damaged.bytes.end(), {0, 0, 0, 0, 1, 0xB7});
        DiagnosticLines diagnostics;
        const std::vector<SliceOutcome> slices = Check(damaged.bytes, c.expected);
        ASSERT_EQ(slices.size(), 1u);
        EXPECT_EQ(slices[0].result.status, slice_status::kSyntaxError);
        EXPECT_EQ(slices[0].result.firstPresent, 0);
        EXPECT_EQ(slices[0].result.patchCount, 0);
        EXPECT_EQ(diagnostics.lines.size(), 1u);
    }
}

TEST(SliceParser, ParseSliceRefusesAnotherStartCode) {
    const SliceStream stream = Write(Cases().front());
    // After slice 1's start code is found, ParseSlice refuses each of 0, 2, 0xB0 and 0x101 with
    // kHeaderMissing.
    for (const uint32_t number : {0u, 2u, 0xB0u, 0x101u}) {
        SCOPED_TRACE(number);
        memory_file_stream source(stream.bytes);
        CMPEGFileParser parser(&source, nullptr, nullptr);
        ASSERT_EQ(parser.FindStartCode(start_code::kFirstSlice), 0);
        SliceResult result;
        EXPECT_EQ(parser.ParseSlice(number, result, 3), video_code::kHeaderMissing);
    }
}

}  // namespace
}  // namespace lumora::testing
