/*
 * Tests that the audio manager filler turns a planned volume into the manager's information table
 * and its play-pointer file, and then reads the written bytes back at fixed offsets. The fixture
 * plans one audio title set with one audio object of three tracks and two title chains, and lists
 * its titles in the manager's title list. Run fills the title set and then the manager, in that
 * order. Manager and PlayPointers serialize into a memory sink for checking. A derived fixture
 * adds a scripted menu domain, and other tests cover a video title set, the 314-pointer cap,
 * excluded tracks and refusals of values too wide for their fields.
 */
#include "navigation/amg_filler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accessors/amg_precompiler.h"
#include "audio_ifo_reader.h"
#include "editor_test_support.h"
#include "navigation/ats_filler.h"
#include "navigation/filler_steps.h"
#include "navigation/video_ats_filler.h"
#include "planning/domain_plan.h"
#include "planning/volume_plan.h"
#include "records/pgci.h"
#include "records/vtsi.h"

namespace lumora {
namespace {

using audio_ifo::Be;
using audio_ifo::Bits;

// Ticks in one second on the 27 MHz clock that track start and play times use. The same second is
// 90000 on the 90 kHz clock that the written play times use.
constexpr int64_t kSecond = 27000000;

// An audio title set of two title chains: "a" with two tracks, "b" with one, all of one audio
// object; the tracks start at the given sectors and 27 MHz times, each 100 packs and 1 s long.
class CAMGFillerTest : public ::testing::Test {
  protected:
    // Runs in the member initializer of set_, which is declared after plan_. The plan therefore
    // exists before a title set is added to it.
    static ATSPlan& AddSet(CVolumePlan& plan) {
        plan.AudioVolume().AddATSPlans(1);
        return plan.AudioVolume().ATSPlans().front();
    }

    // The default script declares an empty manager, and the menu fixture passes its own script.
    // script_ is declared before plan_ and so is built before plan_ reads its root.
    explicit CAMGFillerTest(const char* script = "DVDTitle = { AMG = { }; }") : script_(script) {
        AudioVolumePlan& audio = plan_.AudioVolume();
        set_.SetATSNumber(1);
        CAOBNode& aob = set_.AppendAOB();
        // 24 bits and 96 kHz for both sample groups (the overloads taking 2), with channel
        // assignment 1. The play-pointer test reads these back.
        PCMCodingMode mode;
        mode.SetBitsPerSample(24);
        mode.SetBitsPerSample(24, 2);
        mode.SetSamplingRate(96000);
        mode.SetSamplingRate(96000, 2);
        mode.SetChannelAssignment(1);
        aob.SetAudioType(mode);
        // Each track is 100 packs long, so the tracks cover sectors 0-99, 100-199 and 250-349.
        // Their starts are 0, 1.5 s and 3 s.
        const uint32_t sectors[] = {0, 100, 250};
        const int64_t starts[] = {0, kSecond + kSecond / 2, 3 * kSecond};
        for (int t = 0; t < 3; ++t) {
            CATrackNode& track = aob.AppendTrack();
            track.SetName("t" + std::to_string(t + 1));
            CIndexNode& index = track.AppendIndex();
            index.SetLBNumber(sectors[t]);
            index.SetPackCount(100);
            index.SetStartTime(starts[t]);
            index.SetPlayTime(kSecond);
            // The same one-second length is given on both clocks.
            index.SetPlayTime90k(90000);
        }
        for (const char* name : {"a", "b"}) {
            CAPGCNode& chain = set_.AppendPGC();
            chain.SetName(name);
            chain.SetIsATT(true);
        }
        // Chain "a" plays tracks 1 and 2, and chain "b" plays track 3.
        set_.PGCs()[0].AppendProgram().SetTrack(&aob.Tracks()[0]);
        set_.PGCs()[0].AppendProgram().SetTrack(&aob.Tracks()[1]);
        set_.PGCs()[1].AppendProgram().SetTrack(&aob.Tracks()[2]);
        // Both titles sit in title group 1. They differ in number and flag.
        AddTitle(1, 1, "a", 0);
        AddTitle(1, 2, "b", 1);
        // Written back as the digits 0x2345 in both files. The refusal test shows that 10000 is
        // rejected.
        plan_.AMGNode().SetHGR_INF(2345);
        audio.SetPVR_ID("LABEL");
    }

    // Every title belongs to audio title set 1 with title type 1. An index of 0 makes the set
    // title index default to the title number, so titles past the set's own chain order must pass
    // the index.
    void AddTitle(int32_t group, int32_t number, const std::string& name, uint8_t flag,
                  int32_t index = 0) {
        PrecompiledGroupInfo title;
        title.titleGroup = group;
        title.titleNumber = number;
        title.atsNumber = 1;
        title.atsTitleIndex = index != 0 ? index : number;
        title.name = name;
        title.titleType = 1;
        title.flag = flag;
        plan_.AMGNode().TitleList().Insert(title);
    }

    // The title set is filled before the manager, which writes pointers from the set's filled
    // data.
    void Run() {
        CATSFiller(set_).Run();
        CAMGFiller(plan_).Run();
    }

    // Serializes only the manager information table, starting at its first sector.
    std::vector<uint8_t> Manager() {
        MemorySink sink;
        plan_.AMGNode().GetAMGI().Write(sink);
        return sink.Bytes();
    }

    // Serializes the play-pointer table that PlayPointersOfEveryTrackWithTheirLinks reads.
    std::vector<uint8_t> PlayPointers() {
        MemorySink sink;
        plan_.AMGNode().GetSAPPT().Write(sink);
        return sink.Bytes();
    }

    testing::Script script_;
    CVolumePlan plan_{script_.Root()};
    // A reference into the plan's list of title set plans.
    ATSPlan& set_ = AddSet(plan_);
};

TEST_F(CAMGFillerTest, ManagementTableAndTitleSearchPointers) {
    Run();
    const std::vector<uint8_t> file = Manager();
    EXPECT_EQ(audio_ifo::Text(file, 0, 12), "DVDAUDIO-AMG");
    EXPECT_EQ(file[33], 0x11u);
    EXPECT_EQ(Be(file, 52, 2), 0x2345u);
    EXPECT_EQ(Bits(file, 62, 6, 0), 0u);
    EXPECT_EQ(Bits(file, 63, 6, 0), 1u);
    EXPECT_EQ(audio_ifo::Text(file, 64, 5), "LABEL");
    for (size_t b = 69; b < 96; ++b) ASSERT_EQ(file[b], 0u) << b;
    EXPECT_EQ(Be(file, 48, 4), 0u);  // no stills
    // Bytes 196 and 200 hold 1 and 2, matching one title group and two titles.
    EXPECT_EQ(Be(file, 196, 4), 1u);
    EXPECT_EQ(Be(file, 200, 4), 2u);
    EXPECT_EQ(Be(file, 28, 4), 2u);
    // The manager's last sector is twice the information's last sector plus 17, here 2 * 2 + 17 =
    // 21. That is why the title set pointers below hold 22.
    EXPECT_EQ(Be(file, 12, 4), 2u * 2 + 17);
    EXPECT_EQ(Be(file, 204, 4), 0u);  // no menus
    EXPECT_EQ(Be(file, 256, 2), 0u);

    // The second sector holds the first title search pointer table, and the third sector (2 *
    // 2048) holds the second.
    const size_t att = 2048;
    EXPECT_EQ(Be(file, att, 2), 2u);
    // The end address is inclusive: a 4-byte header plus two 14-byte entries gives 4 + 28 - 1 =
    // 31.
    EXPECT_EQ(Be(file, att + 2, 2), 4u + 28 - 1);
    // Chain "a" has two programs and "b" has one. Each program lasts one second, so the play times
    // are 2 * 90000 and 90000.
    const uint32_t categories[] = {0x81, 0xC1}, programs[] = {2, 1};
    for (size_t i = 0; i < 2; ++i) {
        const size_t entry = att + 4 + 14 * i;
        EXPECT_EQ(file[entry], categories[i]);
        EXPECT_EQ(file[entry + 1], programs[i]);
        EXPECT_EQ(Be(file, entry + 4, 4), programs[i] * 90000);
        EXPECT_EQ(file[entry + 8], 1u);
        EXPECT_EQ(file[entry + 9], i + 1);
        EXPECT_EQ(Be(file, entry + 10, 4), 22u);  // right after the audio manager
        const size_t audio = 2 * 2048 + 4 + 14 * i;
        EXPECT_EQ(file[audio], 0x81u);
        EXPECT_EQ(Be(file, audio + 10, 4), 22u);
    }
}

TEST_F(CAMGFillerTest, PlayPointersOfEveryTrackWithTheirLinks) {
    Run();
    const std::vector<uint8_t> file = PlayPointers();
    // The play-pointer file is 8 sectors of 2048 bytes.
    ASSERT_EQ(file.size(), 16384u);
    EXPECT_EQ(audio_ifo::Text(file, 0, 12), "DVDAUDIOSAPP");
    EXPECT_EQ(Be(file, 12, 2), 3u);
    EXPECT_EQ(file[14], 0u);
    EXPECT_EQ(Be(file, 16, 2), 0x2345u);
    // The audio title set starts at 22 and its objects 2 sectors later; AUDIO_PP.IFO's 64
    // sectors come before them.
    const uint32_t base = 22 + 63 + 1 + 2;
    const uint32_t firsts[] = {0, 100, 250}, links[] = {3, 1, 3}, numbers[] = {1, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Entries are 52 bytes each and start after an 18-byte header.
        const size_t entry = 18 + 52 * i;
        EXPECT_EQ(file[entry], 1u);
        EXPECT_EQ(file[entry + 1], numbers[i]);
        EXPECT_EQ(Be(file, entry + 6, 4), 90000u);
        EXPECT_EQ(Bits(file, entry + 14, 7, 6), links[i]);
        EXPECT_EQ(Bits(file, entry + 14, 5, 4), 0u);  // linear PCM of an audio title set
        EXPECT_EQ(file[entry + 15], 0x2Fu);           // 24 bits, no second group
        EXPECT_EQ(file[entry + 16], 0x1Fu);           // 96 kHz
        EXPECT_EQ(Bits(file, entry + 17, 4, 0), 1u);
        EXPECT_EQ(Be(file, entry + 38, 4), base + firsts[i]);
        EXPECT_EQ(Be(file, entry + 42, 4), base + firsts[i]);
        // The last sector is first + 99 because each track spans 100 packs.
        EXPECT_EQ(Be(file, entry + 46, 4), base + firsts[i] + 99);
    }
    // The second track's start of 1.5 s is 40500000 ticks at 27 MHz. At 90 kHz that is 40500000 /
    // 300 = 135000.
    EXPECT_EQ(Be(file, 18 + 52 + 2, 4), 135000u);
}

// Three tracks plus 3 * 105 added programs give 318 candidate pointers. Only 314 fit, and byte 14
// flags the cut.
TEST_F(CAMGFillerTest, KeepsTheFirst314PlayPointersAndSaysSo) {
    CATrackNode& track = set_.AOBs().front().Tracks().front();
    const char* names[] = {"c", "d", "e"};
    for (int32_t i = 0; i < 3; ++i) {
        CAPGCNode& chain = set_.AppendPGC();
        chain.SetName(names[i]);
        chain.SetIsATT(true);
        // Every added program plays the same first track, so each still yields a pointer.
        for (int p = 0; p < 105; ++p) chain.AppendProgram().SetTrack(&track);
        // The chains go into groups 2, 3 and 4 with set title indexes 3, 4 and 5, after "a" and
        // "b".
        AddTitle(2 + i, 1, names[i], 1, 3 + i);
    }
    Run();
    const std::vector<uint8_t> file = PlayPointers();
    ASSERT_EQ(file.size(), 16384u);
    EXPECT_EQ(Be(file, 12, 2), 314u);
    EXPECT_EQ(file[14], 1u);
    // Pointer 313 (0-based): a and b fill 0-2, c fills 3-107, d fills 108-212 and e starts at 213.
    // So 313 is program 101 of group 4.
    const size_t last = 18 + 52 * 313;
    EXPECT_EQ(file[last], 4u);
    EXPECT_EQ(file[last + 1], 101u);
}

TEST_F(CAMGFillerTest, AnExcludedTrackGetsNoPlayPointerButKeepsItsNumber) {
    // Excludes the middle track of chain "a".
    set_.AOBs().front().Tracks()[1].SetExclusionFlag(true);
    Run();
    const std::vector<uint8_t> file = PlayPointers();
    // Only tracks 1 and 3 get entries. The second entry keeps track number 3 and its own sector
    // 250.
    ASSERT_EQ(Be(file, 12, 2), 2u);
    EXPECT_EQ(file[14], 1u) << "fewer entries than tracks";
    const uint32_t numbers[] = {1, 3}, firsts[] = {0, 250};
    for (size_t i = 0; i < 2; ++i) {
        const size_t entry = 18 + 52 * i;
        EXPECT_EQ(file[entry], 1u) << i;
        EXPECT_EQ(file[entry + 1], numbers[i]) << i;
        EXPECT_EQ(Be(file, entry + 38, 4), 22u + 63 + 1 + 2 + firsts[i]) << i;
        EXPECT_EQ(Bits(file, entry + 14, 7, 6), 3u) << i;
    }
}

// A video title set whose title VOBs follow 100 menu packs, with one two-cell title in linear
// PCM stereo, played by audio players through the audio title set it carries.
void AddVideoTitleSet(CVolumePlan& plan) {
    // Every record is attached to its parent and cleared before its fields are set.
    CVTSNode& node = plan.AppendVTS();
    node.SetATSNumber(2);
    VTSI& vtsi = node.GetVTSI();
    // The title objects begin 100 sectors into the set, after the menu packs.
    vtsi.VTSI_MAT.VTSTT_VOBS_SA.Set(100);
    vtsi.VTSI_MAT.VTS_ATRI.VTS_AST_Ns.count.Set(1);
    vtsi.VTSI_MAT.VTS_ATRI.VTS_AST_ATRT.streams[0].codingMode.Set(4);
    vtsi.VTSI_MAT.VTS_ATRI.VTS_AST_ATRT.streams[0].channels.Set(1);
    VTS_PGCIT& table = vtsi.VTS_PGCIT;
    table.VTS_PGCI_SRP.resize(1);
    table.VTS_PGCI_SRP[0].Attach(nullptr, &table);
    table.VTS_PGCI_SRP[0].Clear();
    table.VTS_PGCI_SRP[0].VTS_PGC_CAT.entry.Set(1);
    table.PGCI.resize(1);
    PGCI& chain = table.PGCI[0];
    chain.Attach(nullptr, &table);
    chain.Clear();
    // One program made of two cells, with a play time of 2 s.
    chain.PGC_GI.PGC_CNT.PGC_PG_Ns.Set(1);
    chain.PGC_GI.PGC_CNT.PGC_C_Ns.Set(2);
    chain.PGC_GI.PGC_PB_TM.seconds.SetBCD(2);
    chain.PGC_GI.PGC_AST_CTLT[0].available.Set(1);
    chain.PGC_PGMAP.resize(1);
    chain.PGC_PGMAP[0].Attach(nullptr, &chain);
    chain.PGC_PGMAP[0].Clear();
    chain.PGC_PGMAP[0].EN_CN.resize(1);
    chain.PGC_PGMAP[0].EN_CN[0].Attach(nullptr, &chain.PGC_PGMAP[0]);
    chain.PGC_PGMAP[0].EN_CN[0].cell.Set(1);
    chain.C_PBIT.resize(1);
    C_PBIT& cells = chain.C_PBIT[0];
    cells.Attach(nullptr, &chain);
    cells.Clear();
    cells.C_PBI.resize(2);
    // The cells span sectors 0-49 and 50-99 of the title objects, one second each. The title's
    // pointer therefore ends 99 sectors after it starts.
    for (uint32_t c = 0; c < 2; ++c) {
        cells.C_PBI[c].Attach(nullptr, &cells);
        cells.C_PBI[c].Clear();
        cells.C_PBI[c].C_PBTM.seconds.SetBCD(1);
        cells.C_PBI[c].C_FVOBU_SA.Set(50 * c);
        cells.C_PBI[c].C_LVOBU_EA.Set(50 * c + 49);
    }
    // Derives the audio title set information carried by the video set from the VTSI built above.
    FillVideoTitleSetATSI(vtsi, node.GetATSI());
}

TEST_F(CAMGFillerTest, AVideoSetTitlePointsIntoItsTitleObjectsInItsOwnGroup) {
    AddVideoTitleSet(plan_);
    // Title group 2 for video set 1, title 1, reached through audio title set 2.
    PrecompiledGroupInfo title;
    title.titleGroup = 2;
    title.titleNumber = 1;
    title.atsNumber = 2;
    title.atsTitleIndex = 1;
    title.vtsNumber = 1;
    title.vtsTitleNumber = 1;
    title.name = "video";
    title.titleType = 3;
    plan_.AMGNode().TitleList().Insert(title);
    Run();

    const std::vector<uint8_t> manager = Manager();
    // The manager now counts two title groups.
    EXPECT_EQ(Bits(manager, 63, 6, 0), 2u);
    // The third 14-byte entry, after the two titles of group 1.
    const size_t video = 2048 + 4 + 14 * 2;
    EXPECT_EQ(manager[video], 0x02u);   // not audio only, group 2
    EXPECT_EQ(manager[video + 2], 1u);  // one angle
    const uint64_t videoStart = Be(manager, video + 10, 4);
    const size_t audio = 2 * 2048 + 4 + 14 * 2;
    EXPECT_EQ(manager[audio], 0x82u);
    EXPECT_EQ(manager[audio + 1], 1u);
    EXPECT_EQ(Be(manager, audio + 4, 4), 2u * 90000);

    const std::vector<uint8_t> file = PlayPointers();
    // Three track pointers plus one for the video title.
    ASSERT_EQ(Be(file, 12, 2), 4u);
    const size_t entry = 18 + 52 * 3;
    EXPECT_EQ(file[entry], 2u);
    EXPECT_EQ(file[entry + 1], 1u);
    EXPECT_EQ(Bits(file, entry + 14, 5, 5), 1u);
    EXPECT_EQ(Be(file, entry + 6, 4), 2u * 90000);
    // The title VOBs start 100 sectors into the set; the play pointers sit 64 sectors further on,
    // as every play pointer does.
    EXPECT_EQ(Be(file, entry + 38, 4), videoStart + 64 + 100);
    EXPECT_EQ(Be(file, entry + 46, 4), videoStart + 64 + 100 + 99);
    // The set's own information records the same start sector.
    EXPECT_EQ(plan_.VTSNodes()[0].GetATSI().ATSI_MAT.reserved192.Get(), videoStart);
}

// Each case sets one value that is too wide for its field. It expects a message naming the key and
// an unchanged byte 33, since the manager is not filled. The values are reset afterwards so that
// the next case fails only on its own value.
TEST_F(CAMGFillerTest, RefusesValuesCutToTheirFieldsBeforeWriting) {
    const struct {
        void (*set)(CVolumePlan&);
        std::string key;
    } cases[] = {
        {[](CVolumePlan& p) { p.AudioVolume().SetPVR_ID(std::string(33, 'x')); }, "\"PVR_ID\""},
        {[](CVolumePlan& p) { p.AMGNode().SetHGR_INF(10000); }, "\"HGR_INF\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        c.set(plan_);
        // Runs the manager filler alone, because the refusal must come before anything is written.
        const std::string message = testing::ThrownText([&] { CAMGFiller(plan_).Run(); });
        EXPECT_NE(message.find(c.key), std::string::npos) << message;
        EXPECT_EQ(Manager()[33], 0x10u);  // nothing written
        plan_.AudioVolume().SetPVR_ID("");
        plan_.AMGNode().SetHGR_INF(0);
    }
}

// The audio manager with a menu language unit "en" of two chains linked to each other and an
// empty unit "fr", planned in the menu domain; RunMenus' chain filler only records what it is given
// and marks each chain's program count.
constexpr char kMenuScript[] = R"(DVDTitle = {
  AMG = { AMGM_LU = [ en = { LCD = 25966;
    LU_PGCI_SRP = [ s1 = { bpIDReference = "am1"; }, s2 = { bpIDReference = "am2"; } ]; },
    fr = { LCD = 26226; } ]; };
  PGC = [ am1 = { domain = "AMGM"; PGC_NV_CTL = { srpIDReferenceNextPGCN = "s2"; }; },
          am2 = { domain = "AMGM"; PGC_NV_CTL = { srpIDReferencePreviousPGCN = "s1"; }; } ];
})";

// Menu fixture: the plan's language units match the script's units and LCD values, and the menu
// domain carries one planned audio stream.
class CAMGMenuTest : public CAMGFillerTest {
  protected:
    CAMGMenuTest() : CAMGFillerTest(kMenuScript) {
        LUNode& unit = Menus().NavPlan().AppendLU();
        unit.SetLanguageCode(25966);
        for (const char* ref : {"am1", "am2"}) unit.AppendPGC().SetRef(ref);
        Menus().NavPlan().AppendLU().SetLanguageCode(26226);
        AudioAttributes stream;
        stream.SetAudioType(0);
        stream.SetQuantization(20);
        stream.SetChannels(2);
        // The second stream is left at its defaults, so only one menu audio stream is written. One
        // refusal case sets its type to trigger "Too many audio streams".
        Menus().VideoAttributes().Audio() = {stream, AudioAttributes{}};
    }

    DomainPlan& Menus() { return plan_.AMGNode().MenuDomain(); }

    // Swaps in a chain filler that logs "ref NTSC|PAL domain;" for each menu chain. It gives am1
    // 11 programs and any other chain 22, so that each chain's written bytes can be found.
    void RunMenus() {
        CATSFiller(set_).Run();
        CAMGFiller filler(plan_);
        filler.SetProgramChainFiller(
            [this](PGCI& record, PGCNode& node, bool ntsc, PGCDomainKind domain) {
                seen_ += node.Ref() + (ntsc ? " NTSC " : " PAL ") +
                         std::to_string(static_cast<int>(domain)) + ";";
                record.PGC_GI.PGC_CNT.PGC_PG_Ns.Set(node.Ref() == "am1" ? 11 : 22);
            });
        filler.Run();
    }

    std::string seen_;
};

TEST_F(CAMGMenuTest, MenuFieldsAndLanguageUnits) {
    RunMenus();
    // Both chains are filled in order, as NTSC, with domain kind 3.
    EXPECT_EQ(seen_, "am1 NTSC 3;am2 NTSC 3;");
    const std::vector<uint8_t> file = Manager();
    const uint64_t informationLast = Be(file, 28, 4);
    EXPECT_EQ(informationLast, 3u) << "management table, two search pointer tables, menus";
    EXPECT_EQ(Be(file, 192, 4), informationLast + 1) << "menu VOBs follow the information";
    EXPECT_EQ(Be(file, 204, 4), 3u);
    // 2 * 3 + 17 = 23 sectors of manager once the menus add to the information.
    EXPECT_EQ(Be(file, 12, 4), 2 * informationLast + 17);
    EXPECT_EQ(Be(file, 256, 2), 0x4300u) << "MPEG-2, 525 lines, 4:3, display mode 3, 720x480";
    EXPECT_EQ(Be(file, 340, 2), 1u);
    EXPECT_EQ(Be(file, 348, 2), 1u);
    EXPECT_EQ(Bits(file, 350, 7, 5), 4u) << "linear PCM";
    EXPECT_EQ(Bits(file, 351, 7, 6), 1u) << "20 bits";
    EXPECT_EQ(Bits(file, 351, 5, 4), 0u);
    EXPECT_EQ(Bits(file, 351, 2, 0), 1u) << "two channels";

    const audio_ifo::AudioManagerMenus menus(file);
    ASSERT_EQ(menus.units.size(), 2u);
    const audio_ifo::MenuUnit& unit = menus.units[0];
    EXPECT_EQ(unit.language, 25966u);
    EXPECT_EQ(unit.exists, 1u);
    // The unit begins after the table's 8-byte header and two 8-byte unit pointers.
    EXPECT_EQ(unit.start, menus.table + 8 + 16);
    ASSERT_EQ(unit.chains.size(), 2u);
    const uint32_t entries[] = {1, 0}, types[] = {2, 0}, programs[] = {11, 22};
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(unit.chains[c].entry, entries[c]) << c;
        EXPECT_EQ(unit.chains[c].type, types[c]) << c;
        EXPECT_EQ(file.at(unit.chains[c].start + 2), programs[c]) << c;
    }
    // The chains begin after the unit's 8-byte header and two 8-byte chain pointers.
    EXPECT_EQ(unit.chains[0].start, unit.start + 8 + 16);
    // Both chains are taken to be the same size, so the unit ends one chain length after the
    // second chain starts.
    const size_t chainBytes = unit.chains[1].start - unit.chains[0].start;
    EXPECT_EQ(unit.last, unit.chains[1].start + chainBytes - 1);
    const audio_ifo::MenuUnit& empty = menus.units[1];
    EXPECT_EQ(empty.language, 26226u);
    EXPECT_EQ(empty.exists, 0u) << "no menu in a unit without chains";
    EXPECT_TRUE(empty.chains.empty());
    EXPECT_EQ(empty.start, unit.last + 1);
    // An empty unit is its 8-byte header alone.
    EXPECT_EQ(empty.last, empty.start + 7);
    EXPECT_EQ(menus.last, empty.last);
    // The audio title set moves back by the two menu sectors the information gained.
    EXPECT_EQ(Be(file, 2048 + 4 + 10, 4), 2 * informationLast + 18);
}

TEST_F(CAMGMenuTest, TheNavigationStepFillsTheMenuChainsWithTheChainFiller) {
    // The default navigation step uses the real chain filler rather than the logging one.
    CATSFiller(set_).Run();
    DVDNavigationFillerSteps().FillAMG(plan_);
    const std::vector<uint8_t> file = Manager();
    const audio_ifo::AudioManagerMenus menus(file);
    ASSERT_EQ(menus.units.size(), 2u);
    ASSERT_EQ(menus.units[0].chains.size(), 2u);
    // Next and previous program chain numbers, from the unit's search pointers.
    EXPECT_EQ(Be(file, menus.units[0].chains[0].start + 156, 2), 2u);
    EXPECT_EQ(Be(file, menus.units[0].chains[1].start + 158, 2), 1u);
}

// Each case changes one menu attribute, and the attributes are restored afterwards. Error cases
// check the message and that byte 33 still shows an unwritten manager. The passing case checks the
// two video attribute bytes.
TEST_F(CAMGMenuTest, MenuAttributesAndTheirRefusals) {
    const struct {
        const char* what;
        void (*set)(VideoAttributes&);
        uint32_t videoBytes;
        std::string error;
    } cases[] = {
        {"second audio stream", [](VideoAttributes& v) { v.Audio()[1].SetAudioType(1); }, 0,
         "Too many audio streams in AMGM."},
        {"aspect 5", [](VideoAttributes& v) { v.SetAspectRatio(5); }, 0,
         "Illegal Video Still aspect ratio."},
        {"640x480", [](VideoAttributes& v) { v.SetHorizontalResolution(640); }, 0,
         "Illegal picture resolution."},
        {"nine channels", [](VideoAttributes& v) { v.Audio()[0].SetChannels(9); }, 0,
         "Channels of the audio manager menu's audio stream"},
        // Last: a filled manager no longer shows that nothing was written.
        {"PAL 16:9 352x288 MPEG-1",
         [](VideoAttributes& v) {
             v.SetVideoFormat(VideoAttributes::kPAL);
             v.SetAspectRatio(2);
             v.SetCompressionType(0);
             v.SetHorizontalResolution(352);
             v.SetVerticalResolution(288);
         },
         0x1C18, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VideoAttributes saved = Menus().VideoAttributes();
        c.set(Menus().VideoAttributes());
        if (c.error.empty()) {
            RunMenus();
            EXPECT_EQ(Be(Manager(), 256, 2), c.videoBytes);
        } else {
            const std::string message = testing::ThrownText([&] { RunMenus(); });
            EXPECT_NE(message.find(c.error), std::string::npos) << message;
            EXPECT_EQ(Manager()[33], 0x10u) << "nothing written";
        }
        Menus().VideoAttributes() = saved;
    }
}

TEST_F(CAMGMenuTest, ALanguageCodeWiderThanItsFieldIsRefusedBeforeWriting) {
    // 70000 does not fit the 16-bit language code, so the message names the key and the limit
    // 65535.
    AsTree(script_.Root()->Get("AMG/AMGM_LU/en"))->SetInt("LCD", 70000);
    const std::string message = testing::ThrownText([&] { RunMenus(); });
    EXPECT_NE(message.find("\"LCD\""), std::string::npos) << message;
    EXPECT_NE(message.find("65535"), std::string::npos) << message;
    EXPECT_EQ(Manager()[33], 0x10u) << "nothing written";
}

}  // namespace
}  // namespace lumora
