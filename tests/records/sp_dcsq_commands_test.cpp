/*
 * Checks subpicture display-control commands in three ways. Fixed-size commands write their code
 * byte and packed bit fields. CHG_COLCON works out its size field and its per-unit change counts
 * on layout. A bounded AttachWithin reads CHG_COLCON's units, termination included, from exactly
 * the bytes its size field covers, refuses sizes that disagree with the data, and writes the same
 * bytes back.
 */
#include "records/sp_dcsq_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace lumora {
namespace {

template <class R>
std::vector<Byte> Written(R& record, bool relayout) {
    MemorySink sink;
    record.Write(sink, relayout);
    return sink.Bytes();
}

TEST(SubpictureCommands, FixedCommandBytes) {
    CMD_END end;
    end.Attach();
    end.Clear();
    // Clear puts kFSTA_DSP in the single byte, and the byte then changes to 0xFF once kCMD_END is
    // set.
    EXPECT_EQ(Written(end, true), std::vector<Byte>{kFSTA_DSP});
    end.value.Set(kCMD_END);
    EXPECT_EQ(Written(end, true), std::vector<Byte>{0xFF});

    SET_DAREA area;
    area.Attach();
    area.Clear();
    area.code.Set(kSET_DAREA);
    area.startX.Set(0);
    area.endX.Set(719);
    area.startY.Set(0);
    area.endY.Set(479);
    // Each pair of coordinates takes three bytes: two zero bits, a 10-bit start, two zero bits and
    // a 10-bit end. That makes 0, 719 into 0x00 0x02 0xCF, and 0, 479 into 0x00 0x01 0xDF.
    EXPECT_EQ(Written(area, true), (std::vector<Byte>{0x05, 0x00, 0x02, 0xCF, 0x00, 0x01, 0xDF}));
    // A coordinate past 10 bits keeps its low bits and never reaches the reserved bits.
    area.startX.Set(1024 + 5);
    EXPECT_EQ(Written(area, true)[1], 0x00);
    // 1029 keeps its low ten bits, 5, which puts 0x52 in byte 2 and leaves byte 1 at zero.
    EXPECT_EQ(Written(area, true)[2], 0x52);

    SET_DSPXA addresses;
    addresses.Attach();
    addresses.code.Set(kSET_DSPXA);
    addresses.topField.Set(4);
    addresses.bottomField.Set(0x123);
    // The code byte is followed by two 16-bit big-endian addresses.
    EXPECT_EQ(Written(addresses, true), (std::vector<Byte>{0x06, 0x00, 0x04, 0x01, 0x23}));

    SET_COLOR colours;
    colours.Attach();
    colours.code.Set(kSET_COLOR);
    colours.emphasis2.Set(1);
    colours.emphasis1.Set(2);
    colours.pattern.Set(3);
    colours.background.Set(0);
    // Four 4-bit colour numbers follow the code byte, two per byte: 1 and 2, then 3 and 0.
    EXPECT_EQ(Written(colours, true), (std::vector<Byte>{0x03, 0x12, 0x30}));
    EXPECT_EQ(colours.Size(0), 3u);
}

TEST(SubpictureCommands, ColourChangeCarriesItsByteSize) {
    CHG_COLCON change;
    change.Attach();
    change.Clear();
    change.code.Set(kCHG_COLCON);
    change.PXCD.resize(1);
    PXCD& unit = change.PXCD[0];
    unit.Attach();
    unit.Clear();
    unit.LN_CTLI.startLine.Set(2);
    unit.LN_CTLI.endLine.Set(0x3FF);
    unit.PX_CTLI.resize(2);
    for (PX_CTLI& entry : unit.PX_CTLI) {
        entry.Attach();
        entry.Clear();
    }
    unit.PX_CTLI[1].startColumn.Set(0x155);
    unit.PX_CTLI[1].backgroundContrast.Set(0xF);

    // The size counts from the size field to the end: 19 bytes less the command byte.
    EXPECT_EQ(change.Size(0), 19u);
    // The 19 bytes are the command byte, 2 size bytes, 4 line bytes and two 6-byte column entries.
    EXPECT_EQ(change.Layout(0, nullptr), 19u);
    EXPECT_EQ(change.size.Get(), 18u);
    // Layout stores the number of PX_CTLI entries in the line info.
    EXPECT_EQ(unit.LN_CTLI.changes.Get(), 2u);
    const std::vector<Byte> bytes = Written(change, false);
    ASSERT_EQ(bytes.size(), 19u);
    EXPECT_EQ(std::vector<Byte>(bytes.begin(), bytes.begin() + 7),
              (std::vector<Byte>{0x07, 0x00, 0x12, 0x00, 0x02, 0x23, 0xFF}));
    EXPECT_EQ(std::vector<Byte>(bytes.begin() + 13, bytes.end()),
              (std::vector<Byte>{0x01, 0x55, 0x00, 0x00, 0x00, 0x0F}));

    // Sixteen changes in one line range do not fit the 4-bit count.
    unit.PX_CTLI.resize(16);
    for (PX_CTLI& entry : unit.PX_CTLI) entry.Attach();
    EXPECT_THROW(change.Layout(0, nullptr), std::runtime_error);
}

// Commands as decoders see them, read back through a bounded attach: the units come from the
// bytes the size field covers, the termination code included, and write out unchanged.
TEST(SubpictureCommands, ColourChangeReadsItsUnitsFromTheBytesItsSizeCovers) {
    // The size 0x10 covers the 16 bytes after the command: 2 for itself, one unit of 4 line bytes
    // and 6 column bytes, and the 4-byte termination code.
    const std::vector<Byte> one_change{0x07, 0x00, 0x10, 0x00, 0x02, 0x10, 0x0A, 0x00, 0x00,
                                       0x12, 0x34, 0x56, 0x78, 0x0F, 0xFF, 0xFF, 0xFF};
    std::vector<Byte> bytes = one_change;
    Byte* cursor = bytes.data();
    CHG_COLCON change;
    change.AttachWithin(&cursor, bytes.size());
    ASSERT_EQ(change.PXCD.size(), 2u);
    const PXCD& unit = change.PXCD[0];
    EXPECT_EQ(unit.LN_CTLI.startLine.Get(), 2u);
    EXPECT_EQ(unit.LN_CTLI.endLine.Get(), 10u);
    ASSERT_EQ(unit.PX_CTLI.size(), 1u);
    EXPECT_EQ(unit.PX_CTLI[0].emphasis2Color.Get(), 1u);
    EXPECT_EQ(unit.PX_CTLI[0].backgroundContrast.Get(), 8u);
    // The termination code is read as a unit of its own, with no column entries.
    EXPECT_TRUE(change.PXCD[1].IsTermination());
    EXPECT_TRUE(change.PXCD[1].PX_CTLI.empty());
    EXPECT_EQ(Written(change, false), one_change);
    EXPECT_EQ(Written(change, true), one_change);

    // Size 6 covers only the size field and the termination code.
    std::vector<Byte> closing_only{0x07, 0x00, 0x06, 0x0F, 0xFF, 0xFF, 0xFF};
    cursor = closing_only.data();
    CHG_COLCON closing;
    closing.AttachWithin(&cursor, closing_only.size());
    EXPECT_EQ(closing.PXCD.size(), 1u);
    EXPECT_EQ(Written(closing, true), closing_only);

    const struct {
        const char* name;
        std::vector<Byte> bytes;
    } refused[] = {
        {"size past the bytes", {0x07, 0x00, 0x20, 0x0F, 0xFF, 0xFF, 0xFF}},
        {"size below its own field", {0x07, 0x00, 0x01, 0x0F, 0xFF, 0xFF, 0xFF}},
        {"size ending inside a unit", {0x07, 0x00, 0x05, 0x0F, 0xFF, 0xFF, 0xFF}},
        {"unit running past the size",
         {0x07, 0x00, 0x06, 0x00, 0x02, 0x10, 0x0A, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78}},
    };
    for (const auto& c : refused) {
        std::vector<Byte> damaged = c.bytes;
        cursor = damaged.data();
        CHG_COLCON read;
        EXPECT_THROW(read.AttachWithin(&cursor, damaged.size()), std::runtime_error) << c.name;
    }
}

}  // namespace
}  // namespace lumora
