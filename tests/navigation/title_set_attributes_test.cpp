/*
 * Checks FillTitleSetAttributes and FillTitleSetAttributeTable, which turn planned video and audio
 * attributes plus a title set's script stream attributes into VTS_ATR records. Fill builds the
 * script for one set and passes the chosen menu and title video, along with the script's chain
 * array and asset compliance, catching any thrown text. Only a successful fill is written to
 * bytes, so each test either reads record fields and byte offsets or compares the error message.
 * The cases cover search pointers, picture sizes and formats, aspect and display fields, audio and
 * subpicture counts, linear PCM depths and menu audio.
 */
#include "navigation/title_set_attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "editors/editor_arrays.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/volume_plan.h"
#include "records/byte_stream.h"
#include "records/vts_atrt.h"

namespace lumora {
namespace {

constexpr int32_t kPAL = VideoAttributes::kPAL;
constexpr int32_t kNTSC = VideoAttributes::kNTSC;

// One title set whose menus and titles carry the given script attributes.
std::string OneSet(const std::string& menu, const std::string& title, int compliance = 0) {
    // compliance becomes AssetCompliance, which decides whether some picture sizes are accepted.
    return "DVDTitle = { AssetCompliance = " + std::to_string(compliance) +
           "; VTS = [ vts1 = { MenuStreamAttributes = { " + menu +
           " }; TitleStreamAttributes = { " + title + " }; } ]; }";
}

// The aspect defaults to 1, which the tests treat as 4:3.
VideoAttributes Video(int32_t format, int16_t width, int16_t height, int32_t aspect = 1) {
    VideoAttributes video;
    video.SetVideoFormat(format);
    video.SetHorizontalResolution(width);
    video.SetVerticalResolution(height);
    video.SetAspectRatio(aspect);
    return video;
}

// The defaults give a 16-bit, two-channel stream with rate code 0.
AudioAttributes Audio(int32_t type, uint16_t bits = 16, uint16_t rate = 0, uint16_t channels = 2) {
    AudioAttributes audio;
    audio.SetAudioType(type);
    audio.SetQuantization(bits);
    audio.SetSamplingRate(rate);
    audio.SetChannels(channels);
    return audio;
}

// The result of one fill: the record, the thrown text if any, and the written bytes only when that
// text is empty.
struct Filled {
    VTS_ATR record;
    std::string error;
    std::vector<Byte> bytes;
};

// Fills one title set's attributes; the record's bytes when it succeeds, else the error text.
Filled Fill(const std::string& script_text, const VideoAttributes& menus,
            const VideoAttributes& titles) {
    testing::Script script(script_text);
    LMEditor root = script.Editor();
    PGCArray pgcs;
    root.GetPGCArray(pgcs);
    VTSEditor vts;
    root.GetVTS(0, vts);
    Filled filled;
    // The record is attached and cleared before filling, so it starts zeroed.
    filled.record.Attach();
    filled.record.Clear();
    // ThrownText returns an empty string when the fill does not throw.
    filled.error = testing::ThrownText([&] {
        FillTitleSetAttributes(filled.record, menus, titles, vts, pgcs, root.GetAssetCompliance());
    });
    if (filled.error.empty()) {
        MemorySink sink;
        filled.record.Write(sink, false);
        filled.bytes = sink.Bytes();
    }
    return filled;
}

TEST(TitleSetAttributes, SearchPointersOfThreeSetsAndTheirCount) {
    testing::Script script("DVDTitle = { VTS = [ a = { }, b = { }, c = { } ]; }");
    CVolumePlan plan(script.Root());
    for (int v = 0; v < 3; ++v) plan.AppendVTS();
    VTS_ATRT table;
    table.Attach();
    table.Clear();
    FillTitleSetAttributeTable(table, plan);
    ASSERT_EQ(table.VTS_ATR_SRP.size(), 3u);
    // The pointers follow the 20-byte table head, and each record takes 776 bytes: 20, then 20 +
    // 776 = 796, then 796 + 776 = 1572.
    const uint32_t starts[] = {20, 796, 1572};
    for (size_t v = 0; v < 3; ++v) EXPECT_EQ(table.VTS_ATR_SRP[v].VTS_ATR_SA.Get(), starts[v]);
    // The set count is checked after Layout.
    table.Layout(0, nullptr);
    EXPECT_EQ(table.VTS_ATRTI.VTS_Ns.count.Get(), 3u);
}

TEST(TitleSetAttributes, PictureSizesFormatsAndAspects) {
    const VideoAttributes ntsc = Video(kNTSC, 720, 480);
    {
        const Filled f = Fill(OneSet("", ""), Video(kNTSC, 352, 240), ntsc);
        ASSERT_EQ(f.error, "");
        // 352x240 NTSC gives resolution code 3.
        EXPECT_EQ(f.record.VTS_ATRI.VTSM_V_ATR.sourceResolution.Get(), 3u);
        // Menu video attributes start at byte 8, so their second byte is at 9.
        EXPECT_EQ(f.bytes[8 + 1], 0x18) << "menu video byte 1";
    }
    // 352x288 is refused for NTSC.
    EXPECT_EQ(Fill(OneSet("", ""), Video(kNTSC, 352, 288), ntsc).error,
              "Illegal picture resolution.");
    EXPECT_EQ(Fill(OneSet("", ""), Video(3, 720, 480), ntsc).error, "Unsupported video format.");
    const VideoAttributes pal_menu = Video(kPAL, 720, 576);
    const VideoAttributes odd_title = Video(kPAL, 544, 576);
    // PAL 544x576 is accepted as code 7 only when AssetCompliance is 1; with 0 it is refused.
    EXPECT_EQ(Fill(OneSet("", "", 1), pal_menu, odd_title)
                  .record.VTS_ATRI.VTS_V_ATR.sourceResolution.Get(),
              7u);
    EXPECT_EQ(Fill(OneSet("", "", 0), pal_menu, odd_title).error, "Illegal picture resolution.");

    const std::string film = "Video = { filmCameraMode = 1; }";
    const Filled pal = Fill(OneSet("", film), pal_menu, Video(kPAL, 720, 576));
    EXPECT_EQ(pal.record.VTS_ATRI.VTS_V_ATR.filmCameraMode.Get(), 1u);
    // tvSystem is 1 for PAL and 0 for NTSC.
    EXPECT_EQ(pal.record.VTS_ATRI.VTS_V_ATR.tvSystem.Get(), 1u);
    const Filled nt = Fill(OneSet("", film), ntsc, ntsc);
    EXPECT_EQ(nt.record.VTS_ATRI.VTS_V_ATR.filmCameraMode.Get(), 0u) << "film mode is PAL only";
    EXPECT_EQ(nt.record.VTS_ATRI.VTS_V_ATR.tvSystem.Get(), 0u);

    // Aspect code 2 is the wide picture; any other code, 0 included, is 4:3.
    const std::string video = "Video = { displayMode = 1; sourceLetterboxed = 1; }";
    for (int32_t aspect : {0, 1, 2, 7}) {
        const Filled f = Fill(OneSet(video, video), Video(kNTSC, 720, 480, aspect),
                              Video(kNTSC, 720, 480, aspect));
        ASSERT_EQ(f.error, "") << aspect;
        const bool wide = aspect == 2;
        for (const auto* v :
             {&f.record.VTS_ATRI.VTS_V_ATR.aspectRatio, &f.record.VTS_ATRI.VTSM_V_ATR.aspectRatio})
            EXPECT_EQ(v->Get(), wide ? 3u : 0u) << aspect;
        // From the same script values, display mode and letterbox come out 1 and 0 for the wide
        // picture but 3 and 1 for 4:3.
        EXPECT_EQ(f.record.VTS_ATRI.VTS_V_ATR.displayMode.Get(), wide ? 1u : 3u) << aspect;
        EXPECT_EQ(f.record.VTS_ATRI.VTS_V_ATR.letterboxed.Get(), wide ? 0u : 1u) << aspect;
        EXPECT_EQ(f.record.VTS_ATRI.VTSM_V_ATR.displayMode.Get(), wide ? 1u : 3u) << aspect;
    }
}

TEST(TitleSetAttributes, TitleAudioEntriesPastTheCountStayZero) {
    VideoAttributes titles = Video(kNTSC, 720, 480);
    // The plan has three streams, but the script's streamCount of 2 limits what is written.
    titles.Audio() = {Audio(1), Audio(4, 16, 0, 6), Audio(0, 24, 1, 2)};
    const std::string audio =
        "Audio = { streamCount = 2; applicationMode = 1; Streams = [ "
        "{ type = 1; specificCode = 25966; }, { type = 1; specificCode = 26226; "
        "specificCodeExtension = 2; } ]; }; Subpicture = { streamCount = 1; Streams = [ "
        "{ type = 1; specificCode = 25966; } ]; }";
    const Filled f = Fill(OneSet("", audio), Video(kNTSC, 720, 480), titles);
    ASSERT_EQ(f.error, "");
    const VTS_ATRI& a = f.record.VTS_ATRI;
    EXPECT_EQ(a.VTS_AST_Ns.count.Get(), 2u);
    const VTS_AST_ATR& ac3 = a.VTS_AST_ATRT.streams[0];
    EXPECT_EQ(ac3.codingMode.Get(), 0u);
    // The 16-bit AC-3 stream stores quantization 3 and stores its two channels as 1.
    EXPECT_EQ(ac3.quantization.Get(), 3u);
    EXPECT_EQ(ac3.channels.Get(), 1u);
    EXPECT_EQ(ac3.languageCode.Get(), 25966u);
    EXPECT_EQ(ac3.applicationMode.Get(), 1u);
    const VTS_AST_ATR& dts = a.VTS_AST_ATRT.streams[1];
    // Planned type 4 becomes coding mode 6, and six channels are stored as 5.
    EXPECT_EQ(dts.codingMode.Get(), 6u);
    EXPECT_EQ(dts.quantization.Get(), 3u);
    EXPECT_EQ(dts.channels.Get(), 5u);
    EXPECT_EQ(dts.languageCode.Get(), 26226u);
    EXPECT_EQ(dts.codeExtension.Get(), 2u);
    // Title audio entries start 268 bytes into the record; entries 2 to 7 are zero although the
    // plan holds a third stream.
    EXPECT_TRUE(std::all_of(f.bytes.begin() + 268 + 16, f.bytes.begin() + 268 + 64,
                            [](Byte b) { return b == 0; }));
    // Subpicture entries follow their own count, and the unused second entry stays 0.
    EXPECT_EQ(a.VTS_SPST_Ns.count.Get(), 1u);
    EXPECT_EQ(a.VTS_SPST_ATRT.streams[0].languageCode.Get(), 25966u);
    EXPECT_EQ(a.VTS_SPST_ATRT.streams[1].languageCode.Get(), 0u);

    const std::string short_list = "Subpicture = { streamCount = 2; Streams = [ { } ]; }";
    // A count larger than the Streams list is refused, and the message gives both numbers.
    EXPECT_EQ(Fill(OneSet("", short_list), Video(kNTSC, 720, 480), titles).error,
              "Title subpicture \"streamCount\" is 2 but 1 stream attributes are given.");
}

TEST(TitleSetAttributes, LinearPcmDepthsAndMenuAudio) {
    const std::string one = "Audio = { streamCount = 1; Streams = [ { } ]; }";
    // Linear PCM depths 16, 20 and 24 map to quantization 0, 1 and 2.
    for (const auto& [bits, code] : {std::pair{16, 0u}, {20, 1u}, {24, 2u}}) {
        VideoAttributes titles = Video(kNTSC, 720, 480);
        titles.Audio() = {Audio(0, static_cast<uint16_t>(bits), 1)};
        const Filled f = Fill(OneSet("", one), Video(kNTSC, 720, 480), titles);
        ASSERT_EQ(f.error, "") << bits;
        // Planned type 0 is linear PCM, coding mode 4.
        EXPECT_EQ(f.record.VTS_ATRI.VTS_AST_ATRT.streams[0].codingMode.Get(), 4u);
        EXPECT_EQ(f.record.VTS_ATRI.VTS_AST_ATRT.streams[0].quantization.Get(), code) << bits;
        EXPECT_EQ(f.record.VTS_ATRI.VTS_AST_ATRT.streams[0].samplingFrequency.Get(), 1u);
    }
    VideoAttributes odd = Video(kNTSC, 720, 480);
    odd.Audio() = {Audio(0, 18)};
    const std::string error = Fill(OneSet("", one), Video(kNTSC, 720, 480), odd).error;
    // Any other depth, such as 18, is refused.
    EXPECT_NE(error.find("18 bits per sample"), std::string::npos) << error;
    EXPECT_EQ(Fill(OneSet(one, ""), odd, Video(kNTSC, 720, 480)).error.empty(), false)
        << "the menu's linear PCM is checked too";

    VideoAttributes menus = Video(kNTSC, 720, 480);
    menus.Audio() = {Audio(0, 20, 0, 2)};
    // A menu with streamCount 0 writes no audio even though the plan holds a stream.
    const Filled silent = Fill(OneSet("Audio = { streamCount = 0; }", ""), menus, menus);
    ASSERT_EQ(silent.error, "");
    EXPECT_EQ(silent.record.VTS_ATRI.VTSM_AST_Ns.count.Get(), 0u);
    // Bytes 10 to 19 hold the menu audio count and attributes, and all of them are zero here.
    EXPECT_TRUE(std::all_of(silent.bytes.begin() + 10, silent.bytes.begin() + 20, [](Byte b) {
        return b == 0;
    })) << "menu audio count and attributes";
    const Filled sounding = Fill(OneSet(one, ""), menus, menus);
    EXPECT_EQ(sounding.record.VTS_ATRI.VTSM_AST_ATR.codingMode.Get(), 4u);
    // 20-bit menu linear PCM stores quantization 1 and stores its two channels as 1.
    EXPECT_EQ(sounding.record.VTS_ATRI.VTSM_AST_ATR.quantization.Get(), 1u);
    EXPECT_EQ(sounding.record.VTS_ATRI.VTSM_AST_ATR.channels.Get(), 1u);
}

}  // namespace
}  // namespace lumora
