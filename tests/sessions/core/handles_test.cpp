#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "session_fixture.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "tree/avtree.h"

namespace lumora::testing {
namespace {

namespace code = session_code;

TEST(EmptyStreamHandle, AnswersEveryCodeOperationWithMinus19926) {
    DVDStream empty;
    AVTree tree;
    char byte = 0;
    const std::vector<std::pair<const char*, std::function<int32_t()>>> operations = {
        {"SetName", [&] { return empty.SetName("x"); }},
        {"SetStartTime", [&] { return empty.SetStartTime(1.0); }},
        {"GetLastError", [&] { return empty.GetLastError(); }},
        {"SeekToTime", [&] { return empty.SeekToTime(0.0); }},
        {"NextAU", [&] { return empty.NextAU(); }},
        {"SeekToEntryPoint", [&] { return empty.SeekToEntryPoint(0.0); }},
        {"NextEntryPoint", [&] { return empty.NextEntryPoint(); }},
        {"ReadAt", [&] { return empty.ReadAt(&byte, 1, 0); }},
        {"Reparse", [&] { return empty.Reparse(nullptr, nullptr); }},
        {"Close", [&] { return empty.Close(); }},
        {"Save", [&] { return empty.Save(); }},
        {"SetLine21", [&] { return empty.SetLine21(true, "", 0.0, false, "", 0.0); }},
        {"Configure", [&] { return empty.Configure(1, 2); }},
        {"UpdateProxyDescriptor", [&] { return empty.UpdateProxyDescriptor(&tree); }},
        {"SetRawFile", [&] { return empty.SetRawFile("x"); }},
        {"SetAUInfoSize", [&] { return empty.SetAUInfoSize(1); }},
        {"SetupAudio", [&] { return empty.SetupAudio(48000, 16, 2, 0, 0, 0.0); }},
        {"Encode", [&] { return empty.Encode(nullptr, nullptr); }},
        {"Import", [&] { return empty.Import("x", 2); }},
        {"SetSPUSourcePixmap", [&] { return empty.SetSPUSourcePixmap(nullptr); }},
    };
    for (const auto& [name, operation] : operations) {
        EXPECT_EQ(operation(), code::kEmptyStream) << name;
    }
    EXPECT_EQ(empty.GetName(), "");
    EXPECT_EQ(empty.GetStartTime(), 0.0);
    EXPECT_EQ(empty.GetStreamType(), 0);
    EXPECT_EQ(empty.GetDuration(), 0.0);
    EXPECT_EQ(empty.GetUniqueID(), 0);
    EXPECT_EQ(empty.GetCurrentAU(), nullptr);
    EXPECT_EQ(empty.GetEntryPointInfo(), nullptr);
    EXPECT_FALSE(empty.IsPromise());
    EXPECT_FALSE(empty.HasData());
    EXPECT_EQ(empty.GetStreamFilePath(), "");
    EXPECT_EQ(empty.GetRangeSize(0.0, 1.0, false), 0);
    EXPECT_EQ(empty.GetSize(false), 0);
    EXPECT_FALSE(empty.IsProxy());
    EXPECT_EQ(empty.GetOpenLimit(), 0);
    EXPECT_EQ(empty.GetOpenCost(), 0);
    EXPECT_EQ(empty.GetModDate(), 0);
    EXPECT_EQ(empty.GetParamManager(), nullptr);
    EXPECT_FALSE(empty.IsVideo());
    EXPECT_FALSE(empty.IsAudio());
    EXPECT_EQ(empty.GetRawFilePath(), "");
    EXPECT_EQ(empty.GetSourceStartTime(), 0.0);
    EXPECT_EQ(empty.GetSourceDuration(), 0.0);
}

TEST(EmptySessionHandle, AnswersMinus19811AndVisitsNothing) {
    DVDSession empty(nullptr);
    DVDStream stream;
    std::vector<DVDStream> list;
    AVTree tree;
    EXPECT_TRUE(empty.IsEmpty());
    for (const int32_t result :
         {empty.Create("x.ses"), empty.InitNew(), empty.Open("x.ses"), empty.Save(), empty.Close(),
          empty.NewStream(5, stream, false), empty.Import("x", 2, list),
          empty.OpenStream(1, stream), empty.AddProxyStream(&tree, stream),
          empty.ReplaceWithProxy(1, &tree, stream)}) {
        EXPECT_EQ(result, code::kEmptySession);
    }
    EXPECT_EQ(empty.StreamInfoBegin(), empty.StreamInfoEnd());
    EXPECT_EQ(empty.FindStreamInfo(1), empty.StreamInfoEnd());
    EXPECT_EQ(empty.FindStreamInfoByFile("x"), empty.StreamInfoEnd());
    EXPECT_EQ(empty.GetStreamCount(), 0u);
    EXPECT_FALSE(empty.ReleaseResources(0));
    EXPECT_FALSE(empty.IsPathEmpty());
}

TEST(SessionHandles, ShareTheirSessionByUseCount) {
    DVDSession first;
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_TRUE(first.IsPathEmpty());
    {
        DVDSession second(first.Get());
        EXPECT_EQ(first.Get()->useCount, 2u);
    }
    EXPECT_EQ(first.Get()->useCount, 1u);
}

using HandleTest = SessionFolderTest;

TEST_F(HandleTest, CopiesHoldTheirOwnObjectOfTheSameStream) {
    DVDSession session;
    ASSERT_EQ(session.Create(pathOf("h.ses")), 0);
    DVDStream stream;
    ASSERT_EQ(session.NewStream(eSPUStream, stream, false), 0);
    {
        DVDStream copy(stream);
        EXPECT_NE(copy.Get(), stream.Get());
        EXPECT_NE(dynamic_cast<TableStream*>(copy.Get()), nullptr);
        EXPECT_EQ(copy.GetUniqueID(), stream.GetUniqueID());
        EXPECT_EQ(stream.Get()->SharedData()->useCount, 2);
    }
    EXPECT_EQ(stream.Get()->SharedData()->useCount, 1);
    EXPECT_EQ(stream.GetName(), "h_1");

    DVDStream other;
    other = stream;
    const DVDStream& same = other;
    other = same;
    EXPECT_FALSE(other.IsEmpty());
    other = DVDStream();
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(stream.Get()->SharedData()->useCount, 1);
    EXPECT_EQ(stream.SetSPUSourcePixmap(nullptr), code::kNotSupported);
}

TEST_F(HandleTest, SessionTypesAreReportedAsTheStreamTypes) {
    DVDSession session;
    ASSERT_EQ(session.Create(pathOf("t.ses")), 0);
    DVDStream video;
    ASSERT_EQ(session.NewStream(kMPEGVideoAVTreeSessionType, video, false), 0);
    EXPECT_EQ(video.GetStreamType(), eMPEGVideoStream);
    EXPECT_EQ(session.StreamInfoBegin().StreamInfoTree()->Get("StreamType")->GetInt(),
              kMPEGVideoAVTreeSessionType);
    EXPECT_EQ(session.GetStreamCount(), 1u);
    EXPECT_FALSE(session.IsPathEmpty());
}

TEST(StreamTypeNames, AreWrittenForTheReportedCodesOnly) {
    std::ostringstream out;
    for (const int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        out << static_cast<StreamTypeCode>(type) << "|";
    }
    EXPECT_EQ(out.str(),
              "eUnknownStream|eMPEGVideoStream|ePCMAudioStream|eAC3AudioStream|eMPEGAudioStream|"
              "eSPUStream|eHLIStream|eMPEGStillStream|||eDTSAudioStream||");
}

}  // namespace
}  // namespace lumora::testing
