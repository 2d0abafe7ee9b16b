/*
 * Writes volume plans through Writer into a temporary folder and checks the files it leaves under
 * VIDEO_TS and AUDIO_TS, byte by byte. The checks cover which IFO, BUP and VOB files appear, pack
 * headers and scrambling marks, splitting at a file size limit, what a stop leaves behind, and two
 * angle VOBs that read one audio track. The fixture builds a default script and a CVolumePlan over
 * a fresh folder, and each test adds title sets and VOBs to it. The AC-3 tests also make a real
 * stream with ffmpeg, import it into a session and point a track at it. The output is then read
 * back with ffmpeg and libdvdread.
 */
#include "mux/writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "accessors/lumora_accessor.h"
#include "build/stop_exceptions.h"
#include "files/paths/file_location.h"
#include "mux/leaf_iterator.h"
#include "mux/nav_pack.h"
#include "mux/pack_list_map.h"
#include "mux/plan_packs.h"
#include "one_vobu_vob.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"
#include "planning/domain_nodes.h"
#include "planning/es_plan.h"
#include "planning/pci_au_list.h"
#include "planning/vob_node.h"
#include "planning/volume_plan.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/stream_types.h"
#include "support/session_media.h"
#include "tree/avtree.h"

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace lumora {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kField = 540000;
constexpr int64_t kSecond = 27000000;
constexpr uint32_t kAudioPacks = 10;
constexpr uint32_t kFrameBytes = 768;  // AC-3 at 192 kbit/s and 48 kHz

// Reads a whole file as bytes. A missing file gives an empty vector, which the IFO checks depend
// on to fail.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A plan over a fresh default script writing into a temporary folder. A title domain gets one
// VOB of one VOBU: its navigation pack and ten AC-3 packs of generated data (no track).
class WriterTest : public ::testing::Test {
  protected:
    // The default script is set up in the constructor, so the tree is complete before SetUp builds
    // the plan over it.
    WriterTest() { CLumoraAccessor(script_.AsTree()).InitDefaultScript(); }
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable, and
        // afterwards the string names the folder it made.
        std::string pattern = (fs::temp_directory_path() / "lumora-writer-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        plan_ = std::make_unique<CVolumePlan>(script_.AsTree());
        const FileSpec folder(folder_.string());
        plan_->SetBaseDirectory(&folder, "DVDVolume", true);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps cleanup from throwing.
        fs::remove_all(folder_, ignored);
    }

    void AddVOB(DomainPlan& domain, uint32_t audio_packs = kAudioPacks) {
        // Adds one VOB of one VOBU, made of a navigation pack and audio_packs AC-3 packs. lists_
        // holds the unit lists it makes.
        testing::AddOneVobuVOB(domain, audio_packs, lists_);
    }

    // An AC-3 file of ffmpeg's, its session file and a track over all of it; answers its bytes.
    std::vector<uint8_t> MakeAC3(double seconds) {
        RegisterAudioStreamClasses();
        const std::string ac3 = (folder_ / "a.ac3").string();
        // RunOrFail runs the shell command. A sine source cut to the given length is encoded into
        // 768-byte AC-3 frames.
        testing::RunOrFail(
            "ffmpeg -v error -y -threads 1 -f lavfi -i sine=frequency=440:sample_rate=48000 -t " +
            std::to_string(seconds) + " -ac 2 -c:a ac3 -b:a 192k -f ac3 '" + ac3 + "' 2>&1");
        std::vector<uint8_t> es = ReadFile(ac3);
        // The byte comparisons later on need a whole number of frames.
        EXPECT_EQ(es.size() % kFrameBytes, 0u);
        const std::string ses = ac3 + ".ses";
        int32_t id = 0;
        {
            // The session is saved and closed when this block ends, before its file is registered
            // under the name sfA.
            DVDSession session;
            EXPECT_EQ(session.Create(ses), 0);
            std::vector<DVDStream> streams;
            EXPECT_EQ(session.Import(ac3, 4, streams), 0);
            EXPECT_EQ(streams.size(), 1u);
            // The imported stream's ID ties the segment below to it.
            if (!streams.empty()) id = streams.front().GetUniqueID();
            streams.clear();
            EXPECT_EQ(session.Save(), 0);
            EXPECT_EQ(session.Close(), 0);
        }
        sessions_.AddSessionFile("sfA", ses);
        es_plan_.SetScriptEditor(sessions_.Editor());
        track_ = &es_plan_.AddTrack();
        track_->format = eAC3AudioStream;
        track_->decodeNumber = 1;
        esSEGMENT segment;
        segment.SFRef = "sfA";
        segment.StreamID = id;
        // An AC-3 frame of 1536 samples at 48 kHz lasts 32 ms, which is 864000 ticks of the 27 MHz
        // clock.
        segment.duration = static_cast<int64_t>(es.size() / kFrameBytes) * 864000;
        segment.totalBytes = es.size();
        track_->segments.push_back(segment);
        return es;
    }

    fs::path VideoTS() const { return folder_ / "DVDVolume" / "VIDEO_TS"; }

    AVTreeNodeRef script_{new AVTree("DVDTitle")};
    std::unique_ptr<CVolumePlan> plan_;
    std::vector<std::unique_ptr<AUList>> lists_;
    testing::SessionScript sessions_;
    CESPlan es_plan_{false, false};
    esTRACK* track_ = nullptr;
    fs::path folder_;
};

// Asks the work to stop at its first progress report.
class StopAtFirstReport : public TickleImplBase {
  public:
    void Finish() override {}
    // Cancels at the first Tickle, which makes Write throw CancelException.
    void Tickle(double) override { SetCancelled(true); }
};

TEST_F(WriterTest, APlanWithoutMenusOrTitleSetsWritesNoVideoFiles) {
    Writer writer(*plan_);
    writer.Write(ProgressRange());
    // With no title sets and no menus, only an empty VIDEO_TS folder is made.
    EXPECT_TRUE(fs::is_empty(VideoTS()));
}

TEST_F(WriterTest, TitleSetsWriteTheirNumberedFilesAndBackupsAreByteCopies) {
    // Of three title sets, only the third gets a VOB. Each set still gets its IFO and BUP, but
    // only VTS_03 gets a title VOB.
    for (int i = 0; i < 3; ++i) plan_->AppendVTS();
    AddVOB(plan_->VTSNodes()[2].TitleDomain());
    Writer writer(*plan_);
    writer.Write(ProgressRange());

    EXPECT_TRUE(fs::exists(VideoTS() / "VIDEO_TS.IFO"));
    EXPECT_FALSE(fs::exists(VideoTS() / "VIDEO_TS.VOB"));
    EXPECT_FALSE(fs::exists(VideoTS() / "VTS_01_1.VOB"));
    for (const char* name : {"VIDEO_TS", "VTS_01_0", "VTS_03_0"}) {
        const std::vector<uint8_t> ifo = ReadFile(VideoTS() / (std::string(name) + ".IFO"));
        EXPECT_FALSE(ifo.empty()) << name;
        EXPECT_EQ(ifo, ReadFile(VideoTS() / (std::string(name) + ".BUP"))) << name;
    }
    const std::vector<uint8_t> vob = ReadFile(VideoTS() / "VTS_03_1.VOB");
    // One navigation pack plus ten audio packs, each 2048 bytes.
    ASSERT_EQ(vob.size(), (1 + kAudioPacks) * 2048u);
    // After the 14-byte pack header comes a start code, 00 00 01, followed by its stream ID, and
    // 0xBB is the system header.
    EXPECT_EQ(vob[14 + 3], 0xBB);  // the navigation pack's system header comes first
    // A_SYNCA of audio stream 0: its first pack follows the navigation pack.
    EXPECT_EQ(vob[1433] << 8 | vob[1434], 1);
    EXPECT_EQ(vob[1435] << 8 | vob[1436], 0);
    for (uint32_t i = 1; i <= kAudioPacks; ++i) {
        // Each audio pack's PES stream ID is 0xBD, private stream 1.
        EXPECT_EQ(vob[i * 2048 + 14 + 3], 0xBD) << i;
        // Byte 20 is the PES flags byte, after the 14 header bytes and the 6 bytes of PES start
        // code, ID and length. The mask 0x30 selects its scrambling control bits.
        EXPECT_EQ(vob[i * 2048 + 20] & 0x30, 0) << "no CSS, nothing scrambled";
    }
}

TEST_F(WriterTest, ScrambledPacksAreMarkedInACSSDomain) {
    plan_->AppendVTS();
    CVTSNode& vts = plan_->VTSNodes()[0];
    vts.SetCSSEnabled(1);
    AddVOB(vts.TitleDomain());
    Writer writer(*plan_);
    writer.Write(ProgressRange());
    const std::vector<uint8_t> vob = ReadFile(VideoTS() / "VTS_01_1.VOB");
    ASSERT_EQ(vob.size(), (1 + kAudioPacks) * 2048u);
    std::vector<uint32_t> marked;
    for (uint32_t i = 0; i <= kAudioPacks; ++i) {
        // Only packs whose scrambling control is 0x10 count as marked. Here those are packs 1, 3,
        // 5, 7 and 9.
        if ((vob[i * 2048 + 20] & 0x30) == 0x10) marked.push_back(i);
    }
    EXPECT_EQ(marked, (std::vector<uint32_t>{1, 3, 5, 7, 9}));
}

TEST_F(WriterTest, ATitleFullAtTheFileLimitContinuesInTheNextNumberedFile) {
    plan_->AppendVTS();
    AddVOB(plan_->VTSNodes()[0].TitleDomain());
    Writer writer(*plan_);
    // At eight sectors per file, the 11 sectors split into 8 in VTS_01_1.VOB and 3 in
    // VTS_01_2.VOB.
    writer.SetSectorsPerFile(8);
    writer.Write(ProgressRange());
    EXPECT_EQ(fs::file_size(VideoTS() / "VTS_01_1.VOB"), 8 * 2048u);
    EXPECT_EQ(fs::file_size(VideoTS() / "VTS_01_2.VOB"), 3 * 2048u);
}

TEST_F(WriterTest, AStopRemovesTheFileBeingWrittenAndKeepsTheFinishedOnes) {
    for (int i = 0; i < 2; ++i) plan_->AppendVTS();
    AddVOB(plan_->VTSNodes()[0].TitleDomain());
    AddVOB(plan_->VTSNodes()[1].TitleDomain(), 40);
    StopAtFirstReport stop;
    Writer writer(*plan_);
    // The stop leaves the finished first title set whole, and VTS_02's IFO exists, but the VOB
    // that was being written is gone.
    EXPECT_THROW(writer.Write(ProgressRange(&stop)), CancelException);
    EXPECT_EQ(fs::file_size(VideoTS() / "VTS_01_1.VOB"), (1 + kAudioPacks) * 2048u);
    EXPECT_TRUE(fs::exists(VideoTS() / "VTS_02_0.IFO"));
    EXPECT_FALSE(fs::exists(VideoTS() / "VTS_02_1.VOB"));
}

TEST_F(WriterTest, AudioManagerMenusMarkEveryPackButTheNavigationPackWithTwo) {
    plan_->AMGNode().SetCSSEnabled(1);
    AddVOB(plan_->AMGNode().MenuDomain());
    Writer writer(*plan_);
    ProgressStepper stepper(ProgressRange(), 1, 32);
    // Writes the audio manager menu VOBs directly, without going through Write. They end up in
    // AUDIO_TS as AUDIO_TS.VOB.
    writer.WriteVOBs(plan_->AMGNode().MenuDomain().VOBS(), 0, VideoAttributes::kPAL,
                     Writer::kAudioManagerMenus, stepper);
    const std::vector<uint8_t> vob = ReadFile(folder_ / "DVDVolume" / "AUDIO_TS" / "AUDIO_TS.VOB");
    ASSERT_EQ(vob.size(), (1 + kAudioPacks) * 2048u);
    EXPECT_EQ(vob[14 + 3], 0xBB);
    for (uint32_t i = 1; i <= kAudioPacks; ++i) EXPECT_EQ(vob[i * 2048 + 20] & 0x30, 0x20) << i;
}

// The two VOBs of an angle block read one AC-3 track at the same time: unit 0 of each, then
// unit 1 of each. Each VOB's packs must carry the whole track, which needs a reader per VOB.
TEST_F(WriterTest, TwoAnglesSharingAnAC3TrackEachCarryTheWholeTrack) {
    // Needs at least four frames, so that each of the two units gets at least two.
    const std::vector<uint8_t> es = MakeAC3(0.5);
    const auto frames = static_cast<uint32_t>(es.size() / kFrameBytes);
    ASSERT_GE(frames, 4u);
    esTRACK& track = *track_;

    plan_->AppendVTS();
    DomainPlan& titles = plan_->VTSNodes()[0].TitleDomain();
    titles.VideoAttributes().SetVideoFormat(VideoAttributes::kPAL);
    CBlockNode& block = titles.VOBS().AppendBlock(CBlockNode());
    block.SetBlockType(CBlockNode::kAngles);
    // Unit 0 takes half the frames, rounded down, and unit 1 the rest. Both VOBs use the same
    // split.
    const uint32_t first_unit = frames / 2;
    const uint32_t units[2] = {first_unit, frames - first_unit};
    uint32_t lbn = 0;
    std::vector<CVobuNode*> vobus;
    for (uint32_t v = 0; v < 2; ++v) {
        CVNode& vob = block.AppendVNode();
        vob.SetID(v + 1);
        CCellNode& cell = vob.AppendCell();
        cell.SetID(1);
        cell.SetAngleCount(2);
        for (uint32_t u = 0; u < 2; ++u) {
            CVobuNode& vobu = cell.AppendVOBU();
            vobu.SetILVUNum(static_cast<int16_t>(u));
            vobu.SetStartTime(u * int64_t{kSecond / 4});
            vobu.SetPlayTime(kSecond / 4);
            // One navigation pack plus one pack per frame of the unit.
            vobu.SetPackCount(static_cast<int32_t>(1 + units[u]));
            vobus.push_back(&vobu);
        }
    }
    // Writing order: VOB 1 unit 0, VOB 2 unit 0, VOB 1 unit 1, VOB 2 unit 1.
    for (uint32_t u = 0; u < 2; ++u) {
        for (uint32_t v = 0; v < 2; ++v) {
            // vobus holds VOB 1's two units and then VOB 2's, hence the index 2v + u. With 16
            // frames, for example, the units start at blocks 0, 9, 18 and 27, and lbn ends at 36.
            vobus[2 * v + u]->SetLBNumber(lbn);
            lbn += 1 + units[u];
        }
    }
    for (uint32_t v = 0; v < 2; ++v) {
        CVNode& vob = *block.VOBs()[v];
        auto nav = std::make_unique<PCIAUList>(PlanStreamType::kNAV, kField);
        for (int u = 0; u < 2; ++u) nav->AddAU({u * (kSecond / 4), kSecond / 4, 0, 0, 0, 0});
        auto audio = std::make_unique<AudioAUList>(PlanStreamType::kAC3);
        // Frame i is stamped i × 42336000, which is 49 × 864000, the frame duration.
        for (uint32_t i = 0; i < frames; ++i) audio->AddAU({kFrameBytes, i * int64_t{42336000}});
        audio->SetTrack(&track);
        PackList* nav_list = RegisterPackList(
            vob.PackLists(), std::make_unique<PackList>(*nav, &vob,
                                                        std::make_unique<testing::FixedChunkPlan>(
                                                            23, 0, PCIAUList::kNAVUnitBytes)));
        PackList* ac3_list = RegisterPackList(
            vob.PackLists(),
            std::make_unique<PackList>(
                *audio, &vob, std::make_unique<testing::FixedChunkPlan>(23, 4, kFrameBytes)));
        // The SCR tables are sized before SetSCR fills them: two slots for the navigation packs
        // and one per frame.
        nav_list->SizeSCRTable(2);
        ac3_list->SizeSCRTable(frames);
        // Within each VOB the SCRs just count up through the packs in unit order, each navigation
        // pack before its unit's frames.
        int64_t scr = 0;
        uint32_t frame = 0;
        for (uint32_t u = 0; u < 2; ++u) {
            CVobuNode& vobu = *vobus[2 * v + u];
            nav_list->Append({PCIAUList::kNAVUnitBytes, &vobu});
            nav_list->SetSCR(u, scr++);
            for (uint32_t i = 0; i < units[u]; ++i, ++frame) {
                ac3_list->Append({kFrameBytes, &vobu});
                ac3_list->SetSCR(frame, scr++);
            }
        }
        // The unit lists move into lists_, so they outlive this loop while the pack lists built on
        // them are still in use.
        lists_.push_back(std::move(nav));
        lists_.push_back(std::move(audio));
    }

    Writer writer(*plan_);
    writer.Write(ProgressRange());
    const std::vector<uint8_t> vob = ReadFile(VideoTS() / "VTS_01_1.VOB");
    // The four units lie back to back in one file of lbn sectors.
    ASSERT_EQ(vob.size(), size_t{lbn} * 2048);
    std::vector<uint8_t> audio[2];
    size_t at = 0;
    for (uint32_t u = 0; u < 2; ++u) {
        for (uint32_t v = 0; v < 2; ++v) {
            at += 2048;  // the unit's navigation pack
            for (uint32_t i = 0; i < units[u]; ++i, at += 2048) {
                // The payload starts after the 14-byte pack header, the 9 fixed PES header bytes,
                // the header data length stored at byte 22, and the 4-byte private stream 1
                // sub-header.
                const size_t payload = at + 14 + 9 + vob[at + 22] + 4;
                audio[v].insert(audio[v].end(), vob.begin() + payload,
                                vob.begin() + payload + kFrameBytes);
            }
        }
    }
    EXPECT_TRUE(audio[0] == es);
    EXPECT_TRUE(audio[1] == es);
}

// A title of one AC-3 track written by the writer plays in ffmpeg without a complaint, its
// navigation pack reads in libdvdread with the plan's values, and ffmpeg gives
// back the track byte for byte.
TEST_F(WriterTest, AWrittenTitleIsReadByFFmpegAsItsSourceStream) {
    const std::vector<uint8_t> es = MakeAC3(1.0);
    plan_->AppendVTS();
    DomainPlan& titles = plan_->VTSNodes()[0].TitleDomain();
    titles.VideoAttributes().SetVideoFormat(VideoAttributes::kPAL);
    CVNode& vob = titles.VOBS().AppendBlock(CBlockNode()).AppendVNode();
    vob.SetID(1);
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    cell.SetAngleCount(1);
    CVobuNode& vobu = cell.AppendVOBU();
    // The VOBU starts at 0.5 s and plays for 1 s, and both unit lists below start at the same 0.5
    // s.
    vobu.SetStartTime(kSecond / 2);
    vobu.SetPlayTime(kSecond);

    auto nav = std::make_unique<PCIAUList>(PlanStreamType::kNAV, kField);
    nav->AddAU({0, kSecond, 0, 0, 0, 0});
    nav->SetStartTime(kSecond / 2);
    auto audio = std::make_unique<AudioAUList>(PlanStreamType::kAC3);
    for (uint32_t i = 0; i < es.size() / kFrameBytes; ++i) {
        audio->AddAU({kFrameBytes, i * int64_t{42336000}});
    }
    audio->SetStartTime(kSecond / 2);
    audio->SetTrack(track_);
    PackList* nav_list = RegisterPackList(
        vob.PackLists(), std::make_unique<PackList>(*nav, &vob,
                                                    std::make_unique<testing::FixedChunkPlan>(
                                                        23, 0, PCIAUList::kNAVUnitBytes)));
    nav_list->Append({PCIAUList::kNAVUnitBytes, &vobu});
    nav_list->SizeSCRTable(1);
    nav_list->SetSCR(0, 0);
    // PlanAC3Packs splits the audio over the single VOBU and adds an AC-3 pack list under stream
    // 0.
    PlanAC3Packs(vob.PackLists(), &vob, audio.get(),
                 LeafIterator(std::make_unique<EntryListCursor>(
                     std::vector<ProgramStreamEntry*>{&vobu}, false)),
                 0);
    PackList& ac3_list = *FindPackList(vob.PackLists(), {PlanStreamType::kAC3, 0});
    ac3_list.SizeSCRTable(ac3_list.PackCount());
    for (uint32_t i = 0; i < ac3_list.PackCount(); ++i) {
        // The navigation pack sits at SCR 0 and the audio packs follow one pack time apart. In
        // integer division, 2048 × 300 × 90 / 1260 = 43885 ticks, so pack i is placed at (i + 1) ×
        // 43885.
        ac3_list.SetSCR(i, (i + 1) * int64_t{2048 * 300 * 90 / 1260});
    }
    // The VOBU's pack count is the navigation pack plus every audio pack.
    vobu.SetPackCount(static_cast<int32_t>(1 + ac3_list.PackCount()));
    lists_.push_back(std::move(nav));
    lists_.push_back(std::move(audio));

    Writer writer(*plan_);
    writer.Write(ProgressRange());
    const std::string vob_path = (VideoTS() / "VTS_01_1.VOB").string();
    EXPECT_EQ(fs::file_size(vob_path), (1 + ac3_list.PackCount()) * 2048u);
    // -err_detect explode stops ffmpeg at any stream error and -v error prints only errors, so
    // empty output means ffmpeg reported nothing.
    EXPECT_EQ(testing::RunOrFail("ffmpeg -v error -err_detect explode -i '" + vob_path +
                                 "' -f null - 2>&1"),
              "");
    // libdvdread reads the navigation pack without a complaint and finds the plan's values.
    std::vector<uint8_t> bytes = ReadFile(vob_path);
    pci_t pci{};
    dsi_t dsi{};
    ::testing::internal::CaptureStderr();
    // stderr is captured so that any message libdvdread prints while parsing fails the check
    // below.
    navRead_PCI(&pci, bytes.data() + nav_offset::kPCI);
    navRead_DSI(&dsi, bytes.data() + nav_offset::kDSI);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // vobu_ea counts from the navigation pack to the VOBU's last pack, so here it equals the AC-3
    // pack count.
    EXPECT_EQ(uint32_t{dsi.dsi_gi.vobu_ea}, ac3_list.PackCount());
    // The PTM fields are in 90 kHz units, so the 0.5 s start is 13500000 / 300 = 45000, and the
    // 1.5 s end is 135000.
    EXPECT_EQ(uint32_t{pci.pci_gi.vobu_s_ptm}, static_cast<uint32_t>(kSecond / 2 / 300));
    EXPECT_EQ(uint32_t{pci.pci_gi.vobu_e_ptm}, static_cast<uint32_t>(3 * kSecond / 2 / 300));
    EXPECT_EQ(uint32_t{dsi.dsi_gi.vobu_vob_idn}, 1u);
    // Audio stream 0's first pack lies one pack after the navigation pack.
    EXPECT_EQ(uint32_t{dsi.synci.a_synca[0]}, 1u);

    const std::string back = (folder_ / "back.ac3").string();
    // Copying the audio stream out without re-encoding lets its bytes be compared with the source.
    testing::RunOrFail("ffmpeg -v error -y -i '" + vob_path + "' -map 0:a -c copy -f ac3 '" + back +
                       "' 2>&1");
    EXPECT_TRUE(ReadFile(back) == es);
}

}  // namespace
}  // namespace lumora
