/*
 * Checks VideoAUList and its helpers on hand-built records. Records are added in decode order, and
 * the list is closed with Complete or AddGOP before any AUIterator walk. The tests trace the
 * decode times of closed and open GOPs and the field counts DecodeFieldCounter::Step returns. They
 * also cover the stills and sequence ends Complete marks around gaps, the messages it throws for
 * impossible timing, frame-start offsets walked in both directions, and pts lookup with the GOP
 * walking functions.
 */
#include "planning/video_au_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lumora {
namespace {

constexpr int64_t kField = 540000;
// Every record made by Frame lasts kFrame, two fields, so the times below read as whole frames.
constexpr int64_t kFrame = 2 * kField;

// Builds a frame picture (structure 3), top field first and without repeat_first_field, lasting
// exactly one frame.
VideoAURecord Frame(uint32_t type, int64_t pts, bool gop_start, uint32_t size = 1000) {
    VideoAURecord record;
    record.size = size;
    record.pts = pts;
    record.duration = kFrame;
    record.gop_start = gop_start;
    record.picture_coding_type = type;
    record.picture_structure = 3;
    record.top_field_first = true;
    return record;
}

std::vector<int64_t> DecodeTimes(const VideoAUList& list) {
    std::vector<int64_t> times;
    for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next()) times.push_back(at.Time());
    return times;
}

// Returns the runtime_error message Complete throws, or an empty string when Complete does not
// throw.
std::string CompleteError(VideoAUList& list, int64_t vob_end) {
    try {
        list.Complete(vob_end);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(VideoAUListTest, ClosedAndOpenGOPsDecodeOneFrameAhead) {
    VideoAUList closed(kField);
    closed.AddAU(Frame(1, 0, true));
    closed.AddAU(Frame(2, kFrame, false));
    closed.AddAU(Frame(2, 2 * kFrame, false));
    closed.AddAU(Frame(2, 3 * kFrame, false));
    // AddGOP closes this single GOP at 4 frames in place of Complete.
    closed.AddGOP(4 * kFrame);
    const std::vector<int64_t> expected = {-kFrame, 0, kFrame, 2 * kFrame};
    EXPECT_EQ(DecodeTimes(closed), expected);

    VideoAUList open(kField);
    open.AddAU(Frame(1, 2 * kFrame, true));
    open.AddAU(Frame(3, 0, false));
    open.AddAU(Frame(3, kFrame, false));
    open.AddAU(Frame(2, 3 * kFrame, false));
    open.Complete(4 * kFrame);
    EXPECT_EQ(DecodeTimes(open), expected);
    AUIterator b = open.Begin();
    b.Next();
    // The first B picture decodes at its own pts of 0.
    EXPECT_EQ(b.Time(), b.PTS());
    EXPECT_FALSE(b.IsStill());
}

TEST(VideoAUListTest, FieldSteps) {
    const struct {
        bool progressive;
        uint32_t type;
        uint32_t structure;
        bool tff;
        bool rff;
        uint16_t fields;
    } cases[] = {
        {false, 3, 3, false, true, 3},  // interlaced B frame with repeat_first_field
        {false, 3, 3, false, false, 2}, {false, 3, 1, false, false, 1},
        {true, 3, 3, true, true, 6},  // progressive B with repeat_first_field and top first
        {true, 3, 3, false, true, 4},   {true, 3, 3, false, false, 2},
    };
    // Each case follows one plain frame anchor, so only the tested picture's structure and flags
    // change the count.
    for (const auto& c : cases) {
        DecodeFieldCounter counter;
        counter.Init(c.progressive);
        counter.Step(1, 3, false, false);  // an anchor
        EXPECT_EQ(counter.Step(c.type, c.structure, c.tff, c.rff), c.fields)
            << c.progressive << " " << c.type << " " << c.tff << c.rff;
    }
    DecodeFieldCounter counter;
    counter.Init(false);
    // With no anchor before it, a top field picture counts 1, and the bottom field that pairs with
    // it also counts 1.
    EXPECT_EQ(counter.Step(1, 1, false, false), 1);  // no anchor, top field
    EXPECT_EQ(counter.Step(1, 2, false, false), 1);  // bottom field after a field anchor
    // Reset forgets the previous anchor, which the no-anchor case on the next line needs.
    counter.Reset();
    EXPECT_EQ(counter.Step(2, 2, false, false), 2);  // no anchor, bottom field
    counter.Step(1, 3, false, true);
    EXPECT_EQ(counter.Step(2, 2, false, false), 2);  // bottom field after a repeating frame
}

// Pictures at 0 and 1 frames, then a GOP at 10 and 11: the first GOP ends at 2 frames, long before
// the next starts at 10. Both of its pictures become stills, and only its last carries the
// sequence end.
TEST(VideoAUListTest, GapMakesAStillWithASequenceEnd) {
    VideoAUList list(kField);
    list.AddAU(Frame(1, 0, true));
    list.AddAU(Frame(2, kFrame, false));
    list.AddAU(Frame(1, 10 * kFrame, true));
    list.AddAU(Frame(2, 11 * kFrame, false));
    list.Complete(12 * kFrame);
    AUIterator at = list.Begin();
    EXPECT_TRUE(at.IsStill());
    EXPECT_FALSE(at.IsSequenceEnd());
    at.Next();
    EXPECT_TRUE(at.IsStill());
    EXPECT_TRUE(at.IsSequenceEnd());
    at.Next();
    EXPECT_FALSE(at.IsStill());
    EXPECT_EQ(at.Time(), 9 * kFrame);  // the clock restarts from the GOP's own times
    at.Next();
    // The last picture ends exactly at the VOB end of 12 frames, so no sequence end is marked
    // there.
    EXPECT_FALSE(at.IsSequenceEnd());
}

TEST(VideoAUListTest, LastGOPBeforeTheVOBEndIsAStill) {
    VideoAUList list(kField);
    list.AddAU(Frame(1, 0, true));
    list.Complete(5 * kFrame);
    EXPECT_TRUE(list.Begin().IsStill());
    EXPECT_TRUE(list.Begin().IsSequenceEnd());
}

TEST(VideoAUListTest, CompleteRefusesOverlaps) {
    VideoAUList past_end(kField);
    past_end.AddAU(Frame(1, 0, true));
    past_end.AddAU(Frame(2, kFrame, false));
    // The P picture ends at 2 frames, past a VOB end of 1 frame.
    EXPECT_EQ(CompleteError(past_end, kFrame), "Video runs off the end of the VOB.");

    // The first GOP's P picture ends at 3 frames, while the next GOP starts at 1 frame.
    VideoAUList overlap(kField);
    overlap.AddAU(Frame(1, 0, true));
    overlap.AddAU(Frame(2, 2 * kFrame, false));
    overlap.AddAU(Frame(1, kFrame, true));
    EXPECT_EQ(CompleteError(overlap, 10 * kFrame), "GOP end greater than following GOP start.");

    VideoAUList late(kField);
    late.AddAU(Frame(1, 2 * kFrame, true));
    late.AddAU(Frame(2, 0, false));  // a P picture shown before the I picture it follows
    late.AddAU(Frame(2, 3 * kFrame, false));
    EXPECT_EQ(CompleteError(late, 10 * kFrame), "Video DTS greater than PTS.");

    // Pictures lasting a single field, the first also marked repeat_first_field, are refused with
    // the message below.
    VideoAUList double_rate(kField);
    VideoAURecord fast = Frame(1, 0, true);
    fast.duration = kField;
    fast.repeat_first_field = true;
    double_rate.AddAU(fast);
    VideoAURecord next = Frame(2, kField, false);
    next.duration = kField;
    double_rate.AddAU(next);
    EXPECT_EQ(CompleteError(double_rate, 10 * kFrame),
              "At double frame rates, all pictures must be a single frame period in duration.");
}

// Two field pictures, top then bottom, each one field long, fill the VOB up to kFrame; the first
// decode time comes out two fields before the top field's pts of 0.
TEST(VideoAUListTest, TopFieldFirstPictureStartsOneFieldEarlier) {
    VideoAUList list(kField);
    VideoAURecord top = Frame(1, 0, true);
    top.picture_structure = 1;
    top.duration = kField;
    VideoAURecord bottom = Frame(1, kField, false);
    bottom.picture_structure = 2;
    bottom.duration = kField;
    list.AddAU(top);
    list.AddAU(bottom);
    list.Complete(kFrame);
    EXPECT_EQ(list.Begin().Time(), -2 * kField);
    EXPECT_EQ(list.Begin().PictureStructure(), 1u);
}

// Frame-start offsets are run-length coded; the byte position read going forward must equal the
// one read coming back, which holds only when the cursors move in the protocol's order.
TEST(VideoAUListTest, ForwardAndBackwardWalksReadTheSameBytes) {
    // Offsets 12 12 | 0 0 0 | 40 | 12 12 form four runs. Sizes 100 to 170 put the byte positions
    // at 0, 100, 210, 330 and so on, and they sum to a TotalBytes of 1080.
    VideoAUList list(kField);
    const uint32_t offsets[] = {12, 12, 0, 0, 0, 40, 12, 12};
    for (int i = 0; i < 8; ++i) {
        VideoAURecord record = Frame(i % 4 == 0 ? 1 : 2, i * kFrame, i % 4 == 0, 100 + i * 10);
        record.frame_start_offset = offsets[i];
        list.AddAU(record);
    }
    list.Complete(8 * kFrame);
    EXPECT_EQ(list.FrameStartRuns().size(), 4u);
    std::vector<uint64_t> forward;
    std::vector<uint32_t> forward_offsets;
    for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next()) {
        forward.push_back(at.BytePosition());
        forward_offsets.push_back(at.FrameStartOffset());
    }
    std::vector<uint64_t> backward(8);
    std::vector<uint32_t> backward_offsets(8);
    // End sits at TotalBytes, and each Previous steps back one AU, so the loop fills the vectors
    // from index 7 down to 0.
    AUIterator at = list.End();
    EXPECT_EQ(at.BytePosition(), list.TotalBytes());
    for (int i = 7; i >= 0; --i) {
        at.Previous();
        backward[i] = at.BytePosition();
        backward_offsets[i] = at.FrameStartOffset();
    }
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward_offsets, backward_offsets);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(offsets), std::end(offsets)), forward_offsets);
    // At(6) jumps straight to an AU, at byte position 100 + 110 + ... + 150 = 750, and must decode
    // the same run offset, 12.
    EXPECT_EQ(list.At(6).BytePosition(), forward[6]);
    EXPECT_EQ(list.At(6).FrameStartOffset(), 12u);
}

TEST(VideoAUListTest, LookupAndGOPWalks) {
    VideoAUList list(kField);
    // Two open GOPs in decode order: I B B P, then I B B P.
    const int64_t pts[] = {2, 0, 1, 3, 6, 4, 5, 7};
    // Types follow the decode index: indexes 0 and 4 are I, pts 3 and 7 are P, and the rest are B.
    for (int i = 0; i < 8; ++i)
        list.AddAU(
            Frame(i == 0 || i == 4 ? 1 : (pts[i] % 4 == 3 ? 2 : 3), pts[i] * kFrame, i % 4 == 0));
    list.Complete(8 * kFrame);
    for (int i = 0; i < 8; ++i) {
        // Lookup finds each AU by its pts, whatever its place in decode order.
        AUIterator found = list.Lookup(pts[i] * kFrame);
        EXPECT_EQ(found.PTS(), pts[i] * kFrame) << i;
    }
    AUIterator walk = list.Begin();
    // From index 0 the next GOP start is index 4; a second call runs off the end, and rewinding
    // from the end returns to index 4.
    NextGOPStart(walk);
    EXPECT_EQ(walk.Index(), 4u);
    NextGOPStart(walk);
    EXPECT_TRUE(walk.AtEnd());
    RewindToGOPStart(walk);
    EXPECT_EQ(walk.Index(), 4u);
    int64_t start = 0;
    int64_t length = 0;
    AUIterator inside = list.At(6);
    // CurrentGOPExtent leaves the iterator at index 6. It reports the GOP's earliest pts, 4
    // frames, and its span of four frames, from pts 4 to the end of pts 7.
    CurrentGOPExtent(inside, start, length);
    EXPECT_EQ(inside.Index(), 6u);
    EXPECT_EQ(start, 4 * kFrame);
    EXPECT_EQ(length, 4 * kFrame);

    VideoAUList no_gop_start(kField);
    no_gop_start.AddAU(Frame(2, 0, false));
    AUIterator first = no_gop_start.Begin();
    // With no GOP start at or before it, rewinding stays at index 0.
    RewindToGOPStart(first);
    EXPECT_EQ(first.Index(), 0u);
}

}  // namespace
}  // namespace lumora
