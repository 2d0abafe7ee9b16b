// The video parameter managers and the source list of motion-video streams.
#include <gtest/gtest.h>

#include <array>

#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "sessions/video/asset_sources.h"
#include "sessions/video/video_param_managers.h"
#include "sessions/video_parsers/video_codes.h"
#include "tree/multi_node.h"

namespace lumora::testing {
namespace {

// Parameter numbers index the eight names listed in the next test: 1 is Video_Format, 5 is Quality
// and 7 is ProgressiveSequence.
TEST(VideoParams, AbsentValuesHaveTheirFixedAnswers) {
    AVTree params("MPEGVideoParams");
    MPEGVideoParamManager manager(&params);
    int32_t value = -1;
    // Absent Quality reads as 1 and absent ProgressiveSequence as 0, both answering 0. Absent
    // Video_Format and the out-of-range number 8 answer -20001.
    EXPECT_EQ(manager.GetParam(5, value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(manager.GetParam(7, value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(manager.GetParam(1, value), -20001);
    EXPECT_EQ(manager.GetParam(8, value), -20001);
    EXPECT_EQ(manager.SetParam(8, 0), -20001);
    // Reads that fall back to defaults store nothing in the tree.
    EXPECT_EQ(params.Count(), 0u);
}

TEST(VideoParams, SetParamChecksEachValue) {
    struct Case {
        int32_t mpegType;  ///< -1: none stored
        int32_t number;
        int32_t value;
        bool accepted;
    };
    // Aspect's accepted values depend on the stored MPEG_Type: 7 passes under type 0 but not type
    // 1, and 2 passes under type 1 or none. Quality accepts 31 but not 0 or 32, and MPEG_Type 2 is
    // refused.
    const Case cases[] = {
        {-1, 1, 3, false}, {-1, 1, 2, true},   {0, 4, 7, true},   {0, 4, 2, false},
        {1, 4, 7, false},  {1, 4, 2, true},    {-1, 4, 2, true},  {-1, 4, 11, false},
        {-1, 5, 0, false}, {-1, 5, 32, false}, {-1, 5, 31, true}, {-1, 6, 19, true},
        {-1, 6, 4, false}, {-1, 0, 2, false},  {-1, 7, 1, true},  {-1, 2, 12345, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mpegType << " " << c.number << " " << c.value);
        AVTree params("MPEGVideoParams");
        MPEGVideoParamManager manager(&params);
        // A fresh tree for each case, with MPEG_Type stored first when the case names one.
        if (c.mpegType >= 0) {
            ASSERT_EQ(manager.SetParam(0, c.mpegType), 0);
        }
        DebugOutputCapture capture;
        // Every refusal answers -19007.
        EXPECT_EQ(manager.SetParam(c.number, c.value), c.accepted ? 0 : -19007);
        int32_t stored = -1;
        // Reads the value back by name, using the parameter number as the index into these eight
        // names.
        const int32_t read = manager.GetDefaultValue(
            std::array<const char*, 8>{"MPEG_Type", "Video_Format", "H_Size", "V_Size", "Aspect",
                                       "Quality", "TimeCodeFormat",
                                       "ProgressiveSequence"}[c.number],
            stored);
        if (c.accepted) {
            EXPECT_EQ(stored, c.value);
        } else if (c.number != 0) {
            EXPECT_NE(read, 0);
        }
    }
    AVTree params("MPEGVideoParams");
    MPEGVideoParamManager manager(&params);
    DebugOutputCapture capture;
    EXPECT_EQ(manager.SetParam(1, 3), -19007);
    // The refusal logs the rejected value and the parameter's name.
    EXPECT_NE(capture.Text().find("Invalid value 3 for Video_Format"), std::string::npos);
}

TEST(SourceList, LoadsByTypeAndRefusesNewerRecords) {
    AVTree stream("Stream");
    {
        // Loading a stream without a source array gives no sources and adds an empty array.
        SourceList empty(stream);
        EXPECT_TRUE(empty.Sources().empty());
        EXPECT_NE(AsArray(stream.FindChild("SourceArray")), nullptr);
    }
    AVTreeArray* array = stream.GetOrAddArray("SourceArray");
    DiskSource(Source("clip", 1.0, 2.0, 3.0, 6), "/media/clip.mov").Write(*array->AppendTree());
    AVTree* plain = array->AppendTree();
    Source("other", 0.0, 0.0, 1.0, 19).Write(*plain);
    // A record with the unknown Type 7 still loads, as a plain source of type 0.
    plain->SetInt("Type", 7);
    SourceList list(stream);
    ASSERT_EQ(list.Sources().size(), 2u);
    ASSERT_EQ(list.Sources()[0]->GetType(), 2);
    EXPECT_EQ(static_cast<const DiskSource&>(*list.Sources()[0]).GetPath(), "/media/clip.mov");
    EXPECT_EQ(list.Sources()[1]->GetType(), 0);
    // The second number passed to Source is read back as the source start.
    EXPECT_DOUBLE_EQ(list.Sources()[0]->GetSourceStart(), 2.0);
    // The plain source, starting at 0.0, counts as earlier than the disk source starting at 2.0.
    EXPECT_TRUE(list.Sources()[1]->IsEarlierThan(*list.Sources()[0]));

    // A CompatibleVersion of 2 on one record makes the whole load throw kSourceTooNew.
    plain->SetInt("CompatibleVersion", 2);
    DebugOutputCapture capture;
    try {
        SourceList newer(stream);
        ADD_FAILURE();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), video_code::kSourceTooNew);
    }
}

TEST(SourceList, WritingReplacesTheStoredRecords) {
    AVTree stream("Stream");
    Source("old", 0, 0, 1, 6).Write(*stream.GetOrAddArray("SourceArray")->AppendTree());
    SourceList list(stream);
    // Passing true adds to the record already loaded, giving three sources.
    list.AddTapeSource(Source("a", 0, 0, 1, 6), true);
    list.AddTapeSource(Source("b", 1, 1, 1, 6), true);
    ASSERT_EQ(list.Sources().size(), 3u);
    list.Write(stream);
    EXPECT_EQ(AsArray(stream.FindChild("SourceArray"))->Count(), 3u);
    // Write replaces the stored array, so writing twice does not duplicate records.
    list.Write(stream);
    EXPECT_EQ(AsArray(stream.FindChild("SourceArray"))->Count(), 3u);
    // Passing false replaces every source with this one, as the single written record shows.
    list.AddTapeSource(Source("tape", 2.5, 3600, 10, 19), false);
    list.Write(stream);
    const AVTreeArray* array = AsArray(stream.FindChild("SourceArray"));
    ASSERT_EQ(array->Count(), 1u);
    const AVTree* element = AsTree(array->GetChild(0));
    EXPECT_EQ(element->Get("Type")->GetInt(), 1);
    EXPECT_EQ(element->Get("Name")->GetString(), "tape");
    EXPECT_DOUBLE_EQ(element->Get("SourceStart")->GetDouble(), 3600);
    EXPECT_EQ(element->Get("CompatibleVersion")->GetInt(), 1);
}

}  // namespace
}  // namespace lumora::testing
