// The audio folder as the volume writer leaves it: which files, their sizes and copies, the play
// pointers' base sector, the AOB file limit, sector headers, and what a stop or a refused
// plan leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "accessors/lumora_accessor.h"
#include "audio_zone_fixture.h"
#include "audio_zone_pack_parser.h"
#include "build/stop_exceptions.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "file_bytes.h"
#include "files/paths/file_location.h"
#include "mux/asvs_file_writer.h"
#include "mux/ats_muxer.h"
#include "mux/audio_still_planner.h"
#include "mux/dvd_audio_au_lists.h"
#include "mux/mux_factory.h"
#include "mux/pack_list_map.h"
#include "mux/writer.h"
#include "one_vobu_vob.h"
#include "pack_fixture.h"
#include "planning/aob_node.h"
#include "planning/audio_au_list.h"
#include "planning/pci_au_list.h"
#include "planning/vob_node.h"
#include "planning/volume_plan.h"
#include "records/sappt.h"
#include "schema/element_support.h"
#include "schema/image_editors.h"
#include "sessions/params/param_manager.h"
#include "still_set_fixture.h"
#include "support/run_command.h"
#include "support/session_media.h"
#include "support/temp_folder.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// AddSet turns a unit count into play time through this constant. Since 22500 × 1200 = 27,000,000,
// these are 27 MHz ticks, and 300 units come to 6,750,000 ticks, a quarter of a second.
constexpr int64_t kAUTicks = 22500;  // 1/1200 s

using testing::ReadFileBytes;

// Reads four bytes with the most significant first. For example, 00 00 03 FC gives 1020, the first
// address SecondPointer expects once the base of 1000 is added.
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

using testing::Stereo48;

// Asks the work to stop at its first progress report.
class StopAtFirstReport : public TickleImplBase {
  public:
    void Finish() override {}
    // Sets cancelled on the very first progress call, so Write throws CancelException before any
    // later report. Finish does nothing because nothing is held open.
    void Tickle(double) override { SetCancelled(true); }
};

class AudioZoneWriterTest : public ::testing::Test {
  protected:
    // The default script must be in the tree before MakePlan builds a plan over it, so it is set
    // up here, ahead of every test body.
    AudioZoneWriterTest() { CLumoraAccessor(script_.AsTree()).InitDefaultScript(); }

    // The plan over the script; an encrypted disc writes sector headers.
    CVolumePlan& MakePlan(bool encrypted = false) {
        // The encryption status is written into the script before the plan is built, so the new
        // plan sees it. The tests then expect each written sector to be 2054 bytes (a 6-byte
        // header plus 2048) instead of 2048.
        if (encrypted) {
            LMEditor editor(script_.AsTree(), {});
            VolumeInformationEditor info;
            editor.GetVolumeInformation(info).SetDiscEncryptionStatus(1);
        }
        // Each call replaces the previous plan. This is how StillSetWriterTest rebuilds the volume
        // a second time. The files go under folder_/DVDVolume, which is where AudioTS() looks.
        plan_ = std::make_unique<CVolumePlan>(script_.AsTree());
        const FileSpec folder(folder_.Path().string());
        plan_->SetBaseDirectory(&folder, "DVDVolume", true);
        return *plan_;
    }

    // A multiplexed audio title set of one LPCM object of `aus` units with its real-time
    // stream, numbered by its place.
    ATSPlan& AddSet(int64_t aus) {
        AudioVolumePlan& audio = plan_->AudioVolume();
        audio.AddATSPlans(1);
        ATSPlan& set = audio.ATSPlans().back();
        // The number is the set count after the append, so the first AddSet makes set 1 and the
        // second makes set 2. This matches the ATS_01 and ATS_02 file names the tests expect.
        set.SetATSNumber(static_cast<int32_t>(audio.ATSPlanCount()));
        CAOBNode& aob = set.AppendAOB();
        aob.SetID(1);
        CATrackNode& track = aob.AppendTrack();
        track.AppendIndex().SetPlayTime(aus * kAUTicks);
        aob.SetAudioType(Stereo48());
        aob.SetDRC(0x80);
        // The LPCM list and the real-time list span the same aus × kAUTicks as the index play
        // time. All three lengths come from the one argument.
        AddPCM48AUList(aob.AULists(), aus * kAUTicks, Stereo48(), 0, ProgressRange());
        AddRTIAUList(aob.AULists(), aus * kAUTicks, 0);
        // The source holds one Stereo48 frame of bytes per unit. The generator is seeded with the
        // set number, so two sets differ but each run repeats the same bytes.
        std::vector<char> source(static_cast<size_t>(aus) * Stereo48().FrameBytes());
        std::mt19937 random(static_cast<uint32_t>(audio.ATSPlanCount()));
        for (char& byte : source) byte = static_cast<char>(random());
        const fs::path path = folder_ / ("src" + std::to_string(audio.ATSPlanCount()) + ".pcm");
        std::ofstream(path, std::ios::binary).write(source.data(), std::ssize(source));
        aob.SetSourceFileName(path.string());
        // The set is multiplexed here, before any Writer runs. Tests can therefore read
        // PackCount() straight from the returned set.
        MuxATS(set, ProgressRange(), folder_.Path().string() + "/");
        return set;
    }

    // Three play pointers whose sector addresses count from the start of the zone.
    void AddPlayPointers() {
        SAPPT& table = plan_->AMGNode().GetSAPPT();
        // Entry i gets addresses 10i, 10i + 4 and 10i + 9. The entry SecondPointer reads (i = 2)
        // therefore holds 20, 24 and 29 before the base sector is added.
        for (uint32_t i = 0; i < 3; ++i) {
            SAPP& entry = table.SAPP.emplace_back();
            entry.Attach(nullptr, &table);
            entry.Clear();
            entry.firstSector.Set(10 * i);
            entry.secondSector.Set(10 * i + 4);
            entry.lastSector.Set(10 * i + 9);
        }
    }

    // The three addresses of play pointer 2 in each copy of "AUDIO_PP.IFO".
    std::vector<uint32_t> SecondPointer() {
        const std::vector<uint8_t> file = ReadFileBytes(AudioTS() / "AUDIO_PP.IFO");
        // The file must be exactly eight blocks. The loop below treats each block as one copy of
        // the table.
        EXPECT_EQ(file.size(), 8u * SAPPT::kBlock);
        std::vector<uint32_t> addresses;
        for (size_t copy = 0; copy + SAPPT::kBlock <= file.size(); copy += SAPPT::kBlock) {
            // Within each copy, the entry read starts 18 + 52 × 2 = 122 bytes in. Its three
            // big-endian addresses sit at 38, 42 and 46 bytes into the entry.
            const uint8_t* entry = file.data() + copy + 18 + 52 * 2;
            for (int at : {38, 42, 46}) addresses.push_back(BigEndian32(entry + at));
        }
        return addresses;
    }

    // One menu VOB of one VOBU: its navigation pack and two AC-3 packs of generated data.
    void AddMenuVOB(DomainPlan& domain) { testing::AddOneVobuVOB(domain, 2, lists_); }

    std::set<std::string> AudioFiles() const {
        std::set<std::string> names;
        // directory_iterator throws std::filesystem::filesystem_error if AUDIO_TS does not exist.
        // An empty result therefore means the folder was created but left empty. The set makes the
        // comparison ignore file order.
        for (const auto& entry : fs::directory_iterator(AudioTS())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path AudioTS() const { return folder_ / "DVDVolume" / "AUDIO_TS"; }

    testing::TempFolder folder_;
    // Members are destroyed in reverse order of declaration. plan_ is built over script_'s tree
    // and is destroyed before script_, and folder_ outlives all of them.
    AVTreeNodeRef script_{new AVTree("DVDTitle")};
    std::unique_ptr<CVolumePlan> plan_;
    std::vector<std::unique_ptr<AUList>> lists_;
    MuxFactory factory_;
    // scoped_ is built from factory_, so factory_ must stay declared above it to be constructed
    // first.
    ScopedMuxObjectFactory scoped_{factory_};
};

TEST_F(AudioZoneWriterTest, TheZoneWritesEveryFileOnceWithBackupsEqualToTheirInformationFiles) {
    MakePlan();
    // PackCount is read right after muxing, before the Writer runs. It gives the expected size of
    // ATS_01_1.AOB.
    const uint32_t packs = AddSet(300).PackCount();
    AddSet(200);
    // A video title set numbered 3 gets an information file and a backup in AUDIO_TS, but no AOB
    // file.
    plan_->AppendVTS().SetATSNumber(3);
    AddPlayPointers();
    plan_->AMGNode().SetSAMGBaseSector(1000);
    Writer(*plan_).Write(ProgressRange());

    EXPECT_EQ(AudioFiles(),
              (std::set<std::string>{"AUDIO_PP.IFO", "AUDIO_TS.IFO", "AUDIO_TS.BUP", "ATS_01_0.IFO",
                                     "ATS_01_1.AOB", "ATS_01_0.BUP", "ATS_02_0.IFO", "ATS_02_1.AOB",
                                     "ATS_02_0.BUP", "ATS_03_0.IFO", "ATS_03_0.BUP"}));
    for (const char* name : {"AUDIO_TS", "ATS_01_0", "ATS_02_0", "ATS_03_0"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> ifo = ReadFileBytes(AudioTS() / (std::string(name) + ".IFO"));
        EXPECT_FALSE(ifo.empty());
        // Without encryption the information files carry no sector headers, so each size is a
        // whole number of 2048-byte sectors.
        EXPECT_EQ(ifo.size() % 2048, 0u);
        EXPECT_EQ(ReadFileBytes(AudioTS() / (std::string(name) + ".BUP")), ifo);
    }
    // Under the default per-file limit, all of set 1's packs fit in one AOB of packs × 2048 bytes,
    // and no ATS_01_2.AOB is expected.
    EXPECT_EQ(fs::file_size(AudioTS() / "ATS_01_1.AOB"), packs * 2048u);
    // The script's base sector moves every address of every copy.
    const std::vector<uint32_t> copy = {1020, 1024, 1029};
    std::vector<uint32_t> expected;
    // All eight copies in AUDIO_PP.IFO must carry the same moved addresses.
    for (int i = 0; i < 8; ++i) expected.insert(expected.end(), copy.begin(), copy.end());
    EXPECT_EQ(SecondPointer(), expected);
}

TEST_F(AudioZoneWriterTest, WithoutTheScriptsBaseTheVolumeTreeGivesTheEstimate) {
    // The tree of 2 folders and 12 files, as the helper counts it.
    AVTreeNodeRef scratch(new AVTree("volume"));
    Image::DirEntry root(EditorHandle(scratch.AsTree(), scratch.AsTree(), {}));
    root.SetIsDirectory(true);
    for (const char* name : {"AUDIO_TS", "VIDEO_TS"}) {
        Image::DirEntry folder = root.Entries().Append();
        folder.SetName(name);
        folder.SetIsDirectory(true);
        for (int i = 0; i < 6; ++i) folder.Entries().Append().SetName(std::to_string(i));
    }
    EXPECT_EQ(Writer::EstimateSAMGBaseSector(root), 282u);

    // A written volume: every file and folder on disk counts.
    MakePlan();
    AddSet(100);
    plan_->AppendVTS();
    AddPlayPointers();
    Writer(*plan_).Write(ProgressRange());
    uint32_t entries = 0;
    uint32_t folders = 0;
    // Every file and folder under DVDVolume is counted, at any depth. The folders are also counted
    // separately, because the rule counts them twice.
    for (const auto& entry : fs::recursive_directory_iterator(folder_ / "DVDVolume")) {
        ++entries;
        if (entry.is_directory()) ++folders;
    }
    ASSERT_EQ(folders, 2u);
    const uint32_t base = entries + folders + 266;
    // With no base sector set on the script, AddPlayPointers' 20 and 29 are offset by the estimate
    // computed from the disc contents.
    EXPECT_EQ(SecondPointer()[0], base + 20);
    EXPECT_EQ(SecondPointer()[2], base + 29);
}

// The audio manager's menus go into AUDIO_TS.VOB, their packs headed with the manager's code.
TEST_F(AudioZoneWriterTest, AudioManagerMenusAreWrittenWithTheManagersHeader) {
    MakePlan(true);
    AddSet(100);
    CAMGNode& amg = plan_->AMGNode();
    amg.SetCopyrighted(1);
    amg.SetCSSEnabled(1);
    AddMenuVOB(amg.MenuDomain());
    Writer(*plan_).Write(ProgressRange());
    const std::vector<uint8_t> vob = ReadFileBytes(AudioTS() / "AUDIO_TS.VOB");
    ASSERT_EQ(vob.size(), 3 * 2054u);
    // The second header byte of the first menu pack is 200, and both bits of 0x09 are set in its
    // first byte. The manager's information file carries 0 in that second byte instead.
    EXPECT_EQ(vob[1], 200);
    EXPECT_EQ(vob[0] & 0x09, 0x09);
    // The information files of the manager take code 0.
    EXPECT_EQ(ReadFileBytes(AudioTS() / "AUDIO_TS.IFO")[1], 0);
    EXPECT_EQ(ReadFileBytes(AudioTS() / "AUDIO_TS.BUP"), ReadFileBytes(AudioTS() / "AUDIO_TS.IFO"));
}

TEST_F(AudioZoneWriterTest, WithoutAudioTitleSetsNothingIsWrittenEvenWithAStill) {
    MakePlan();
    // The plan holds a still but no audio title set. The expected empty set means not even the
    // manager files are written.
    plan_->AudioVolume().ASVS().AppendASVU().AppendASV();
    Writer(*plan_).Write(ProgressRange());
    EXPECT_EQ(AudioFiles(), std::set<std::string>{});
}

TEST_F(AudioZoneWriterTest, OnePackOverTheFileLimitStartsTheSecondAOB) {
    MakePlan();
    const uint32_t packs = AddSet(300).PackCount();
    Writer writer(*plan_);
    // With the limit one below the set's pack count, the first AOB holds packs − 1 sectors and the
    // one left over opens ATS_01_2.AOB.
    writer.SetSectorsPerFile(packs - 1);
    writer.Write(ProgressRange());
    EXPECT_EQ(fs::file_size(AudioTS() / "ATS_01_1.AOB"), (packs - 1) * 2048u);
    EXPECT_EQ(fs::file_size(AudioTS() / "ATS_01_2.AOB"), 2048u);
    EXPECT_FALSE(fs::exists(AudioTS() / "ATS_01_3.AOB"));
}

TEST_F(AudioZoneWriterTest, ATenthAOBFileIsRefusedAndTheNineFinishedStay) {
    MakePlan();
    AddSet(100);
    Writer writer(*plan_);
    // With one sector per file, each pack needs its own AOB. Nine files of one sector are finished
    // and the tenth is refused.
    writer.SetSectorsPerFile(1);
    try {
        writer.Write(ProgressRange());
        ADD_FAILURE() << "wrote a tenth AOB file";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Audio title set 1 needs more than 9 AOB files.");
    }
    // ATS_01_0.BUP is not expected. The files written before the refusal stay, but nothing is
    // added after it.
    std::set<std::string> expected = {"AUDIO_PP.IFO", "AUDIO_TS.IFO", "AUDIO_TS.BUP",
                                      "ATS_01_0.IFO"};
    for (int k = 1; k <= 9; ++k) expected.insert("ATS_01_" + std::to_string(k) + ".AOB");
    EXPECT_EQ(AudioFiles(), expected);
    EXPECT_EQ(fs::file_size(AudioTS() / "ATS_01_9.AOB"), 2048u);
}

TEST_F(AudioZoneWriterTest, SectorHeadersCarryEachSetsProtection) {
    MakePlan(true);
    AddSet(100);
    ATSPlan& set = AddSet(200);
    set.SetIsCopyrighted(1);
    set.SetCopyrights(2);
    set.SetCSS(1);
    Writer(*plan_).Write(ProgressRange());

    const std::vector<uint8_t> aob = ReadFileBytes(AudioTS() / "ATS_02_1.AOB");
    ASSERT_EQ(aob.size(), set.PackCount() * 2054u);
    std::set<std::vector<uint8_t>> headers;
    for (size_t at = 0; at < aob.size(); at += 2054) {
        const auto pack = testing::ParseAudioZonePack(aob.data() + at + 6);
        ASSERT_EQ(pack.error, "");
        // Packs of sub-stream 0x48 must carry 0xA1 in the first header byte, and every other pack
        // of set 2 must carry 0xE9.
        const bool rti = pack.subStream == 0x48;
        const std::vector<uint8_t> header(aob.begin() + at, aob.begin() + at + 6);
        EXPECT_EQ(header[0], rti ? 0xA1 : 0xE9) << at / 2054;
        headers.insert(header);
    }
    // Exactly two distinct headers may appear, so bytes 1 to 5 are fixed per kind. That is 0x66
    // then zeros after 0xE9, and zeros after 0xA1.
    EXPECT_EQ(headers,
              (std::set<std::vector<uint8_t>>{{0xA1, 0, 0, 0, 0, 0}, {0xE9, 0x66, 0, 0, 0, 0}}));
    for (const char* name : {"ATS_02_0", "AUDIO_TS"}) {
        const std::vector<uint8_t> ifo = ReadFileBytes(AudioTS() / (std::string(name) + ".IFO"));
        EXPECT_EQ(ifo.size() % 2054, 0u) << name;
        EXPECT_EQ(ReadFileBytes(AudioTS() / (std::string(name) + ".BUP")), ifo) << name;
    }
    // Set 2, the protected one, starts its information file with 0xA0. Set 1, left at its
    // defaults, starts with 0x00.
    EXPECT_EQ(ReadFileBytes(AudioTS() / "ATS_02_0.IFO")[0], 0xA0);
    EXPECT_EQ(ReadFileBytes(AudioTS() / "ATS_01_0.IFO")[0], 0x00);
}

// A still of ffmpeg's imported into a session file, planned into the still set of a zone that
// has one audio title set.
class StillSetWriterTest : public AudioZoneWriterTest {
  protected:
    void SetUp() override {
        // This runs after the base constructor has set up the script. If building the session
        // media fails fatally, the test stops before any plan is made.
        ASSERT_NO_FATAL_FAILURE(testing::MakeStillSessionMedia(folder_, media_));
    }

    ASVSPlan& PlanStills() {
        // The still script is pointed at the session file and stream made in SetUp before
        // planning. PlanStills must follow MakePlan, because it uses plan_.
        script_stills_.SessionFile()->SetString("MacPath", media_.ses);
        script_stills_.Stream(0)->SetInt("streamID", media_.id);
        ASVSPlan& set = plan_->AudioVolume().ASVS();
        PlanASVS(set, script_stills_.Set(), script_stills_.Registry());
        MuxASVS(set, ProgressRange(), folder_.Path().string() + "/");
        return set;
    }

    testing::SessionMedia media_;
    testing::StillSetScript script_stills_{3, {{"still.m2v", "NONE"}}};
};

// AUDIO_SV.VOB holds the still's picture, its highlight and the program end; ffmpeg reads it
// without a complaint. With sector headers each pack takes its stream's header.
TEST_F(StillSetWriterTest, TheStillSetIsWrittenBetweenTheManagerAndTheTitleSets) {
    MakePlan();
    AddSet(100);
    PlanStills();
    Writer(*plan_).Write(ProgressRange());
    for (const char* name : {"AUDIO_SV.IFO", "AUDIO_SV.VOB", "AUDIO_SV.BUP"}) {
        EXPECT_EQ(AudioFiles().count(name), 1u) << name;
    }
    EXPECT_EQ(ReadFileBytes(AudioTS() / "AUDIO_SV.BUP"), ReadFileBytes(AudioTS() / "AUDIO_SV.IFO"));
    const std::vector<uint8_t> vob = ReadFileBytes(AudioTS() / "AUDIO_SV.VOB");
    ASSERT_EQ(vob.size(), plan_->AudioVolume().ASVS().PackCount() * 2048u);
    std::vector<uint8_t> picture;
    // The loop stops before the last pack, which is checked separately for the end code 00 00 01
    // B9. Only the payloads of stream 0xE0 are joined for comparison with the source picture.
    for (size_t at = 0; at + 2048 < vob.size(); at += 2048) {
        const auto pack = testing::ParseAudioZonePack(vob.data() + at);
        ASSERT_EQ(pack.error, "") << at / 2048;
        if (pack.streamId != 0xE0) continue;
        picture.insert(picture.end(), vob.data() + at + pack.payloadOffset,
                       vob.data() + at + pack.payloadOffset + pack.payloadSize);
    }
    EXPECT_TRUE(picture == ReadFileBytes(media_.m2v));
    EXPECT_EQ(std::vector<uint8_t>(vob.end() - 2048, vob.end() - 2044),
              (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xB9}));
    int status = -1;
    // stderr is merged into the captured text. With -err_detect explode, any decode problem shows
    // up as output or a nonzero status.
    const std::string said =
        testing::RunCommand("ffmpeg -v error -nostdin -threads 1 -err_detect explode -i '" +
                                (AudioTS() / "AUDIO_SV.VOB").string() + "' -f null - 2>&1",
                            status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "");

    // The volume is removed and the plan rebuilt with encryption. AddSet then reuses the name
    // src1.pcm and seed 1, giving the same source bytes.
    fs::remove_all(folder_ / "DVDVolume");
    MakePlan(true);
    AddSet(100);
    ASVSPlan& set = PlanStills();
    set.SetIsCopyrighted(1);
    set.SetCopyrights(1);
    set.SetCSS(1);
    Writer(*plan_).Write(ProgressRange());
    const std::vector<uint8_t> headed = ReadFileBytes(AudioTS() / "AUDIO_SV.VOB");
    ASSERT_EQ(headed.size(), set.PackCount() * 2054u);
    for (size_t at = 0; at < headed.size(); at += 2054) {
        // The end pack is recognised by 0xB9 at byte 3 after the 6-byte header. It is given id 0,
        // so it takes the 0x99 header like the non-picture packs.
        const bool end = headed[at + 6 + 3] == 0xB9;
        const uint8_t id = end ? 0 : testing::ParseAudioZonePack(headed.data() + at + 6).streamId;
        const bool stillOrSubpicture = id == 0xE0 || id == 0xBD;
        EXPECT_EQ(headed[at], stillOrSubpicture ? 0xD9 : 0x99) << at / 2054;
        EXPECT_EQ(headed[at + 1], 0xC9);
    }
    // The still set's information file starts with 0x90 once the disc is encrypted and the set
    // protected.
    EXPECT_EQ(ReadFileBytes(AudioTS() / "AUDIO_SV.IFO")[0], 0x90);
}

TEST_F(AudioZoneWriterTest, StillPacksTakeTheStillSetsHeaderAndOtherStreamsAreRefused) {
    struct Case {
        uint8_t css;
        PlanStreamType kind;
        std::vector<uint8_t> header;
    };
    // With CSS, the video and sub-picture streams take 0xD9 and the highlight and program-end
    // streams take 0x99, all followed by 0xC9. Without CSS, video takes 0x91 followed by 0.
    const Case cases[] = {
        {1, PlanStreamType::kVideo, {0xD9, 0xC9, 0, 0, 0, 0}},
        {1, PlanStreamType::kSPU, {0xD9, 0xC9, 0, 0, 0, 0}},
        {1, PlanStreamType::kHLI, {0x99, 0xC9, 0, 0, 0, 0}},
        {1, PlanStreamType::kProgramEnd, {0x99, 0xC9, 0, 0, 0, 0}},
        {0, PlanStreamType::kVideo, {0x91, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // A fresh ASVSPlan per case, with no volume plan, is enough for StillSectorHeader, so the
        // cases cannot affect one another.
        ASVSPlan set;
        set.SetIsCopyrighted(1);
        set.SetCopyrights(1);
        set.SetCSS(c.css);
        const SectorHeader header = StillSectorHeader(set, {c.kind, 0});
        EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.end()), c.header);
    }
    CASVNode still;
    try {
        // An AC-3 stream is refused with a std::runtime_error carrying this exact message.
        MakeASVPackWriter(still, {PlanStreamType::kAC3, 0}, false);
        ADD_FAILURE() << "an AC-3 stream got a still pack writer";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Illegal stream type in ASV.");
    }
}

TEST_F(AudioZoneWriterTest, AStopInTheZoneRemovesTheFileBeingWrittenAndKeepsTheFinishedOnes) {
    MakePlan();
    // 1200 units make the set long enough that the first progress report comes while its AOB is
    // still being written.
    AddSet(1200);
    // The video title set's audio files come after every audio title set's.
    plan_->AppendVTS().SetATSNumber(2);
    StopAtFirstReport stop;
    EXPECT_THROW(Writer(*plan_).Write(ProgressRange(&stop)), CancelException);
    // The AOB in progress is removed. The manager files and the set's information file stay, and
    // nothing for the video title set numbered 2 appears.
    EXPECT_EQ(AudioFiles(), (std::set<std::string>{"AUDIO_PP.IFO", "AUDIO_TS.IFO", "AUDIO_TS.BUP",
                                                   "ATS_01_0.IFO"}));
}

TEST_F(AudioZoneWriterTest, AVideoSetNumberTakenByAnAudioSetIsRefusedBeforeAnyFile) {
    MakePlan();
    AddSet(100);
    // Number 1 is already held by the audio set. The clash is caught before any file is written,
    // so AUDIO_TS stays empty.
    plan_->AppendVTS().SetATSNumber(1);
    EXPECT_THROW(Writer(*plan_).Write(ProgressRange()), std::runtime_error);
    EXPECT_EQ(AudioFiles(), std::set<std::string>{});
}

}  // namespace
}  // namespace lumora
