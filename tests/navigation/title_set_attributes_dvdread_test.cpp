// libdvdread judges the title set attribute table filled from a plan and a script: written into
// a video manager, it must read without a failed check and give back the decided attributes.
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dvdread_volume.h"
#include "editor_test_support.h"
#include "navigation/sector_arithmetic.h"
#include "navigation/title_set_attributes.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/volume_plan.h"
#include "records/vmgi.h"

namespace lumora {
namespace {

// Set 1: NTSC 4:3 menus at 352x240 with one LPCM stream, titles with AC-3 and a DTS second
// stream (French) and two subpicture streams. Set 2: PAL 16:9 film titles.
constexpr char kScript[] = R"(DVDTitle = { VTS = [
  vts1 = {
    MenuStreamAttributes = { Audio = { streamCount = 1; Streams = [ { } ]; };
                             Subpicture = { streamCount = 1; }; };
    TitleStreamAttributes = {
      Audio = { streamCount = 2; Streams = [ { type = 1; specificCode = 25966; },
                                             { type = 1; specificCode = 26226; } ]; };
      Subpicture = { streamCount = 2; Streams = [ { type = 1; specificCode = 25966; },
                                                  { type = 1; specificCode = 26226; } ]; }; };
  },
  vts2 = { TitleStreamAttributes = { Video = { filmCameraMode = 1; displayMode = 2; }; }; }
]; })";

// One planned audio stream with its type, bits per sample and channel count.
AudioAttributes Stream(int32_t type, uint16_t bits, uint16_t channels) {
    AudioAttributes audio;
    audio.SetAudioType(type);
    audio.SetQuantization(bits);
    audio.SetChannels(channels);
    return audio;
}

// Two planned sets that match kScript. Set 1 has 352x240 menus carrying one 20-bit, two-channel
// stream of type 0, and titles with six-channel streams of types 1 and 4. Set 2 is PAL at 576
// lines, with aspect code 2 in both domains.
void Plan(CVolumePlan& plan) {
    CVTSNode& first = plan.AppendVTS();
    VideoAttributes& menus = first.MenuDomain().VideoAttributes();
    menus.SetHorizontalResolution(352);
    menus.SetVerticalResolution(240);
    menus.Audio() = {Stream(0, 20, 2)};
    first.TitleDomain().VideoAttributes().Audio() = {Stream(1, 16, 6), Stream(4, 16, 6)};
    CVTSNode& second = plan.AppendVTS();
    for (DomainPlan* domain : {&second.MenuDomain(), &second.TitleDomain()}) {
        VideoAttributes& video = domain->VideoAttributes();
        video.SetVideoFormat(VideoAttributes::kPAL);
        video.SetVerticalResolution(576);
        video.SetAspectRatio(2);
    }
}

// A video manager around the table, laid out with the end addresses and sectors stored.
void WriteManager(VMGI& vmgi, const std::filesystem::path& volume) {
    VMGI_MAT& mat = vmgi.VMGI_MAT;
    testing::Stamp(mat.VMG_ID, "DVDVIDEO-VMG");
    mat.VLMS_ID.VLMS_Ns.Set(1);
    mat.VLMS_ID.VLM_NO.Set(1);
    // The set count must match the number of records filled.
    mat.VTS_Ns.SetCount(vmgi.VTS_ATRT.VTS_ATR.size());
    // Layout returns the manager's size in bytes; the end addresses and sectors below are set
    // after it.
    const uint32_t bytes = vmgi.Layout(0, nullptr);
    for (VTS_ATR& record : vmgi.VTS_ATRT.VTS_ATR) record.VTS_ATR_EA.Set(VTS_ATR::kSize - 1);
    vmgi.VTS_ATRT.VTS_ATRTI.VTS_ATRT_EA.Set(vmgi.VTS_ATRT.Size(0) - 1);
    // LastSectorOfSize(a + 1) is the sector holding byte a: byte 2048 gives sector 1 and byte 2047
    // gives sector 0.
    mat.VTS_ATRT_SA.Set(LastSectorOfSize(mat.VTS_ATRT_SA.Get() + 1));
    mat.VMGI_MAT_EA.Set(mat.Size(0) - 1);
    mat.VMGI_EA.Set(LastSectorOfSize(bytes));
    // Twice the sectors of the information, less one. For example, 3000 bytes take sectors 0 and
    // 1, giving 2 * 2 - 1 = 3.
    mat.VMG_EA.Set(2 * (LastSectorOfSize(bytes) + 1) - 1);
    MemorySink sink;
    vmgi.Write(sink, false);
    testing::WriteInformationFile(volume, "VIDEO_TS", sink);
}

TEST(TitleSetAttributesFile, LibdvdreadReadsTheDecidedAttributes) {
    const std::filesystem::path volume = testing::FreshVolume("navigation_vts_atrt_dvdread");
    testing::Script script(kScript);
    CVolumePlan plan(script.Root());
    Plan(plan);
    VMGI vmgi;
    vmgi.Attach();
    vmgi.Clear();
    FillTitleSetAttributeTable(vmgi.VTS_ATRT, plan);
    WriteManager(vmgi, volume);

    std::string complaints;
    dvd_logger_cb logger{testing::CollectComplaint};
    // libdvdread reports its failed checks through the logger, which collects them in complaints.
    dvd_reader_t* dvd = DVDOpen2(&complaints, &logger, volume.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* ifo = ifoOpenVMGI(dvd);
    ASSERT_NE(ifo, nullptr);
    // Complaints from opening the volume are dropped, so only those from reading the table count.
    complaints.clear();
    EXPECT_EQ(ifoRead_VTS_ATRT(ifo), 1);
    EXPECT_EQ(complaints, "") << "entries past each count must be zero";
    // Unary + turns the libdvdread fields into plain numbers for comparing and printing.
    ASSERT_NE(+ifo->vts_atrt, nullptr);
    ASSERT_EQ(+ifo->vts_atrt->nr_of_vtss, 2);

    const vts_attributes_t& first = ifo->vts_atrt->vts[0];
    EXPECT_EQ(+first.vtsm_vobs_attr.video_format, 0) << "NTSC";
    EXPECT_EQ(+first.vtsm_vobs_attr.display_aspect_ratio, 0);
    EXPECT_EQ(+first.vtsm_vobs_attr.permitted_df, 3);
    EXPECT_EQ(+first.nr_of_vtsm_audio_streams, 1);
    // Planned type 0 reads back as libdvdread format 4, and 20 bits as quantization 1.
    EXPECT_EQ(+first.vtsm_audio_attr.audio_format, 4);
    EXPECT_EQ(+first.vtsm_audio_attr.quantization, 1);
    EXPECT_EQ(+first.nr_of_vtstt_audio_streams, 2);
    // Types 1 and 4 read back as formats 0 and 6, and six channels are stored as 5.
    EXPECT_EQ(+first.vtstt_audio_attr[0].audio_format, 0);
    EXPECT_EQ(+first.vtstt_audio_attr[0].channels, 5);
    EXPECT_EQ(+first.vtstt_audio_attr[1].audio_format, 6);
    EXPECT_EQ(+first.vtstt_audio_attr[1].quantization, 3);
    EXPECT_EQ(+first.vtstt_audio_attr[1].lang_code, 26226);
    EXPECT_EQ(+first.nr_of_vtstt_subp_streams, 2);
    EXPECT_EQ(+first.vtstt_subp_attr[1].lang_code, 26226);

    const vts_attributes_t& second = ifo->vts_atrt->vts[1];
    EXPECT_EQ(+second.vtstt_vobs_video_attr.video_format, 1) << "PAL";
    EXPECT_EQ(+second.vtstt_vobs_video_attr.display_aspect_ratio, 3);
    EXPECT_EQ(+second.vtstt_vobs_video_attr.permitted_df, 2);
    EXPECT_EQ(+second.vtstt_vobs_video_attr.film_mode, 1);
    // Set 2 has no title audio, so its count reads 0.
    EXPECT_EQ(+second.nr_of_vtstt_audio_streams, 0);

    ifoClose(ifo);
    DVDClose(dvd);
    std::filesystem::remove_all(volume);
}

}  // namespace
}  // namespace lumora
