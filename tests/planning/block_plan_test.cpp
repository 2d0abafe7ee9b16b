// Block plan records: slot numbers, the cell walk across programs, the text dump, and the
// frame-grid aligner that keeps an audio track's spans in whole frames.
#include "planning/block_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "planning/grid_aligner.h"

namespace lumora {
namespace {

// Keys are {kind, logicalSequence, decodeType, fourth field}. Kinds 1, 3 and 7 give 0, and kind 2
// with sequence 3 gives 2. For kind 5 the slot depends on sequence and decode type: sequence 2
// gives 4 at decode type 1 and 5 at decode type 2.
TEST(SegmentSlotNumberTest, FollowsTheStreamKind) {
    struct Case {
        SegmentKey key;
        int32_t slot;
    };
    const Case cases[] = {
        {{5, 2, 1, 3}, 4}, {{5, 1, 3, 3}, 0}, {{5, 2, 2, 3}, 5}, {{2, 3, 3, 0}, 2},
        {{1, 4, 3, 0}, 0}, {{7, 2, 3, 0}, 0}, {{3, 1, 3, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentSlotNumber(c.key), c.slot)
            << c.key.kind << "," << c.key.logicalSequence << "," << c.key.decodeType;
    }
}

TEST(SegmentKeyTest, OrdersFieldByFieldAsSignedNumbers) {
    EXPECT_LT((SegmentKey{1, 2, 3, 0}), (SegmentKey{2, 1, 3, 0}));
    // The third field compares as signed, so -1 sorts before 0.
    EXPECT_LT((SegmentKey{5, 1, -1, 3}), (SegmentKey{5, 1, 0, 3}));
    EXPECT_LT((SegmentKey{5, 1, 2, 2}), (SegmentKey{5, 1, 2, 3}));
}

// Of four programs, only the second (cells a, b) and the fourth (cell c) have cells; the iterator
// must step over the empty first and third.
TEST(PGCCellIteratorTest, WalksCellsAcrossProgramsSkippingEmptyOnes) {
    PGCRecord record;
    record.programs.resize(4);
    auto program = record.programs.begin();
    ++program;  // the first program has no cell
    program->cells.resize(2);
    program->cells.front().plan.name = "a";
    program->cells.back().plan.name = "b";
    (++(++program))->cells.resize(1);
    // program now points at the fourth program, which leaves the third empty.
    program->cells.front().plan.name = "c";

    std::vector<std::string> names;
    for (PGCCellIterator it(record); it.NotAtEnd(); it.Next())
        names.push_back(it.Current().plan.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

    PGCRecord empty;
    empty.programs.resize(2);
    // With no cell anywhere, the iterator starts at its end.
    EXPECT_FALSE(PGCCellIterator(empty).NotAtEnd());
}

TEST(BlockPlanDumpTest, EmptyCollectionWritesThreeLineEnds) {
    std::ostringstream out;
    DumpBlockPlan(out, BlockPlanCollection());
    EXPECT_EQ(out.str(), "\n\n\n");
}

TEST(BlockPlanDumpTest, WritesViewsBlocksAndRecords) {
    BlockPlanCollection collection;
    // A view lists each chain's programs and their VOBID/CellID placements. The two blocks, one
    // angle and one contiguous, are dumped with "First VOB" and "Num VOBs" taken from their third
    // and fourth fields.
    collection.views.push_back({"pgc1", {{"PG 1", {{"bp1", 1, 1}, {"bp1", 2, 1}}}}});
    collection.blocks.push_back({1, 1, 1, 2});
    collection.blocks.push_back({0, 0, 3, 1});
    PGCRecord& record = collection.pgcs.emplace_back();
    record.name = "pgc1";
    CellRecord& cell = record.programs.emplace_back(ProgramRecord{"PG 1", {}}).cells.emplace_back();
    cell.plan.name = "bp1";
    cell.plan.seamless = true;
    // Dumped as "truefalse      900900    2": the seamless flag, a second flag left false, the
    // duration and the angle count.
    cell.plan.duration = 900900;
    cell.plan.angleCount = 2;
    cell.placements = {{"bp1", 1, 1}};
    StreamSegment segment;
    segment.streamName = "video";
    segment.esOffset = 10;
    segment.cellOffset = 20;
    segment.duration = 30;
    segment.sfReference = "sf1";
    segment.streamID = 224;
    cell.plan.segments[{1, 1, 3, 0}].push_back(segment);

    std::ostringstream out;
    DumpBlockPlan(out, collection);
    const std::string pad32(28, ' ');
    const std::string expected =
        "pgc1\n\tPG 1\n\t\tVOBID =    1 CellID =    1\n\t\tVOBID =    2 CellID =    1\n\n\n"
        "\n"
        "Angle Block.First VOB:  1.\tNum VOBs:  2.\n\n"
        "Contiguous Block.First VOB:  3.\tNum VOBs:  1.\n\n"
        "\n" +
        pad32 + "pgc1\n\t" + pad32 + "PG 1\n" +
        "\t\tVOB 0\tCell 0\n\t\t    \t\tVOBID =    1 CellID =    1\n\n"
        "\t\tCell:  bp1\ttruefalse      900900    2\n"
        "\t\t\t" +
        std::string(27, ' ') + "video" + std::string(10, ' ') + "10" + std::string(10, ' ') + "20" +
        std::string(10, ' ') + "30" + std::string(29, ' ') + "sf1" + std::string(9, ' ') +
        "224\n"
        "\n";
    EXPECT_EQ(out.str(), expected);
}

// Both the edit and the new key go to the copy only.
TEST(BlockPlanRecordsTest, CopiesAreDeep) {
    CellPlan plan;
    plan.segments[{3, 1, 3, 0}].push_back(StreamSegment{});
    CellPlan copy = plan;
    copy.segments[{3, 1, 3, 0}].front().duration = 5;
    copy.segments[{2, 1, 3, 0}];
    EXPECT_EQ(plan.segments.size(), 1u);
    EXPECT_EQ(plan.segments.begin()->second.front().duration, 0);
}

// Ends land on the 10-tick grid (25 → 30, 47 → 50, 60 unchanged). Each start moves to the previous
// span's end, so the spans stay back to back. Count counts the aligned spans.
TEST(GridAlignerTest, SpansKeepToOneFrameGrid) {
    GridAligner aligner;
    aligner.SetPeriod(10);
    std::vector<GridSpan> spans = {{0, 25}, {25, 47}, {47, 60}};
    for (GridSpan& span : spans) aligner.Align(span);
    EXPECT_EQ(spans[0].start, 0);
    EXPECT_EQ(spans[0].end, 30);
    EXPECT_EQ(spans[1].start, 30);
    EXPECT_EQ(spans[1].end, 50);
    EXPECT_EQ(spans[2].start, 50);
    EXPECT_EQ(spans[2].end, 60);
    EXPECT_EQ(aligner.Count(), 3u);
}

TEST(GridAlignerTest, WholeFramesAndAFreshAlignerChangeNothing) {
    GridAligner framed;
    framed.SetPeriod(10);
    GridSpan whole{5, 25};
    framed.Align(whole);
    GridSpan next{25, 31};
    framed.Align(next);
    EXPECT_EQ(whole.end, 25);
    // The second span ends at 31, 6 ticks past the grid point 25, which Phase reports; its start
    // 25 needs no move.
    EXPECT_EQ(framed.Phase(), 6);
    EXPECT_EQ(next.start, 25);

    // Without SetPeriod, Align leaves spans untouched, even when applied twice.
    GridAligner fresh;
    GridSpan span{3, 7};
    fresh.Align(span);
    fresh.Align(span);
    EXPECT_EQ(span.start, 3);
    EXPECT_EQ(span.end, 7);
}

}  // namespace
}  // namespace lumora
