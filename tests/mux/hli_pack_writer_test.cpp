// The highlight pack of a still: the record read from the still's highlight session, the
// commands of its button events compiled into every group's button entries, and the fixed
// times; each pack read back by the independent pack parser.
#include "mux/hli_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "accessors/button_event_accessor.h"
#include "audio_zone_fixture.h"
#include "audio_zone_pack_parser.h"
#include "build/build_log_session.h"
#include "mux/ats_muxer.h"
#include "mux/audio_zone_planner.h"
#include "mux/mux_factory.h"
#include "mux/pack_list.h"
#include "mux/pack_list_map.h"
#include "planning/volume_plan.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_types.h"
#include "sessions/menu/highlight_accessor.h"
#include "sessions/menu/menu_param_managers.h"
#include "sessions/menu/menu_stream_classes.h"
#include "still_set_fixture.h"
#include "support/temp_folder.h"

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace lumora {
namespace {

constexpr StreamKey kHighlightKey{PlanStreamType::kHLI, 0};

// The command word of event j: LinkTKN to track j.
uint64_t LinkToTrack(int j) {
    return 0x2002000000000000ULL | static_cast<uint64_t>(j);
}

// A still set of one still, planned and multiplexed: a 4:3 picture, a subpicture and a
// highlight stream, with button events whose commands link to tracks 1..n.
class PlannedStill {
  public:
    explicit PlannedStill(int events, bool highlight = true) : script_(3, StreamsOf(highlight)) {
        opener_.streams = {
            {"still.m2v", testing::Picture(2, 1)}, {"a.sup", {5, 3000, {}}}, {"h.hli", {6, 0, {}}}};
        CButtonEventAccessor list(script_.Still()->GetOrAddArray("ButtonEvent"), 0, nullptr);
        for (int j = 1; j <= events; ++j) {
            list.AppendNamed("event" + std::to_string(j));
            CCommandAccessor command = list.GetCommandArray().Current();
            command.SetCommandType(2);
            command.SetSpecificCommand(2);
            command.SetDestinationTrack(j);
        }
        PlanASVS(Set(), script_.Set(), script_.Registry(), opener_);
        MuxASVS(Set(), ProgressRange(), folder_.Path().string() + "/");
    }

    // Points the still's highlight at a new session of that many groups and buttons.
    void WriteHighlightSession(int groups, int buttons) {
        const std::string path = folder_.File("highlight.ses");
        DVDSession session;
        ASSERT_EQ(session.Create(path), 0);
        DVDStream stream;
        ASSERT_EQ(session.NewStream(eHLIStream, stream, false), 0);
        ASSERT_EQ(stream.SetName("HLI_still1"), 0);
        AVTree info("HLI");
        CHighlightAccessor highlight(&info);
        highlight.SetDefaults();
        highlight.SetButtonGroupCount(groups);
        for (int j = 0; j < buttons; ++j) highlight.AddButton();
        highlight.SetForceActive(1);
        auto* params = dynamic_cast<HLIParamManager*>(stream.GetParamManager());
        ASSERT_NE(params, nullptr);
        ASSERT_EQ(params->SetParamTreeById(0, &info, nullptr), 0);
        Still().SetSessionStream(kHighlightKey, {path, stream.GetUniqueID()});
        stream = DVDStream();
        ASSERT_EQ(session.Close(), 0);
    }

    // Plans the zone script's title set into the still's volume.
    void PlanTitleSet(const testing::AudioZoneScript& zone) {
        plan_.AudioVolume().AddATSPlans(1);
        PlanATS(plan_.AudioVolume().ATSPlans().front(), zone.SetAccessor(), ProgressRange());
    }

    // The first command of event j.
    CCommandAccessor EventCommand(int j) const {
        return CButtonEventAccessor(Events(), j - 1, nullptr).GetCommandArray().Current();
    }

    ASVSPlan& Set() { return plan_.AudioVolume().ASVS(); }
    CASVNode& Still() { return Set().Units().front().Stills().front(); }
    AVTreeArray* Events() const { return AsArray(script_.Still()->FindChild("ButtonEvent")); }

    // Writes the still's highlight pack and reads the pack and its record back.
    std::pair<testing::ParsedAudioZonePack, testing::ParsedHighlight> WriteHighlightPack() {
        auto* list = dynamic_cast<PackList*>(Still().PackLists().at(kHighlightKey).get());
        EXPECT_NE(list, nullptr);
        const Pack pack = list->Begin();
        HLIPackWriter writer(Still());
        writer.Write(pack, 0);
        const uint8_t* bytes = writer.PackBuffer();
        const testing::ParsedAudioZonePack parsed = testing::ParseAudioZonePack(bytes);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.streamId, 0xBF);
        EXPECT_EQ(parsed.subStream, 0x02);
        EXPECT_EQ(parsed.payloadSize, static_cast<int>(pack.AUBytes()));
        record_.assign(bytes + parsed.payloadOffset, bytes + parsed.payloadOffset + 694);
        return {parsed, testing::ParseHighlightRecord(record_.data())};
    }

    /// The bytes of the last record written.
    const std::vector<uint8_t>& RecordBytes() const { return record_; }

  private:
    static std::vector<std::pair<std::string, std::string>> StreamsOf(bool highlight) {
        std::vector<std::pair<std::string, std::string>> streams = {{"still.m2v", "NONE"},
                                                                    {"a.sup", "NONE"}};
        if (highlight) streams.emplace_back("h.hli", "NONE");
        return streams;
    }

    testing::TempFolder folder_;
    testing::StillSetScript script_;
    AVTreeNodeRef held_{new AVTree("DVDTitle")};
    CVolumePlan plan_{held_.AsTree()};
    testing::FakeOpener opener_;
    std::vector<uint8_t> record_;
};

class HLIPackWriterTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterMenuStreamClasses(); }

    MuxFactory factory_;
    ScopedMuxObjectFactory scoped_{factory_};
};

TEST_F(HLIPackWriterTest, TheRecordStartsAtFourTenthsAndNeverEnds) {
    PlannedStill still(2);
    still.WriteHighlightSession(2, 2);
    const auto [pack, record] = still.WriteHighlightPack();
    EXPECT_EQ(record.status, 1);
    EXPECT_EQ(record.start, 36000u);
    EXPECT_EQ(record.end, 0xFFFFFFFFu);
    EXPECT_EQ(record.selectEnd, 0xFFFFFFFFu);
    EXPECT_EQ(record.buttons, 2);
    EXPECT_EQ(record.forcedSelect, 0);
    EXPECT_EQ(record.forcedAction, 0);

    // libdvdread reads the same record where a navigation pack's presentation control
    // information keeps it, and finds nothing inconsistent.
    std::vector<unsigned char> pci(979, 0);
    std::memcpy(pci.data() + 96, still.RecordBytes().data(), 694);
    pci_t read;
    std::memset(&read, 0, sizeof read);
    ::testing::internal::CaptureStderr();
    navRead_PCI(&read, pci.data());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(+read.hli.hl_gi.hli_ss, 1);
    EXPECT_EQ(+read.hli.hl_gi.hli_s_ptm, 36000u);
    EXPECT_EQ(+read.hli.hl_gi.hli_e_ptm, 0xFFFFFFFFu);
    EXPECT_EQ(+read.hli.hl_gi.btn_se_e_ptm, 0xFFFFFFFFu);
    EXPECT_EQ(+read.hli.hl_gi.btngr_ns, 2);
    EXPECT_EQ(+read.hli.hl_gi.btn_ns, 2);
    EXPECT_EQ(+read.hli.hl_gi.foac_btnn, 0);
    for (int entry : {0, 1, 18, 19}) {
        SCOPED_TRACE(entry);
        const uint8_t* command = read.hli.btnit[entry].cmd.bytes;
        EXPECT_EQ(std::vector<uint8_t>(command, command + 8),
                  (std::vector<uint8_t>{0x20, 0x02, 0, 0, 0, 0, 0,
                                        static_cast<uint8_t>(entry % 18 + 1)}));
    }
}

// Every group's entries carry the commands of the events in button order; groups start at
// entries 1; 1 and 19; 1, 13 and 25. No other entry holds a command.
TEST_F(HLIPackWriterTest, EachGroupCarriesTheEventCommandsFromItsFirstEntry) {
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {1, {1}}, {2, {1, 19}}, {3, {1, 13, 25}}};
    for (const auto& [groups, starts] : cases) {
        SCOPED_TRACE(groups);
        PlannedStill still(3);
        still.WriteHighlightSession(groups, 3);
        const auto [pack, record] = still.WriteHighlightPack();
        EXPECT_EQ(record.groups, groups);
        std::array<uint64_t, 36> expected{};
        for (int first : starts) {
            for (int j = 1; j <= 3; ++j) expected[first + j - 2] = LinkToTrack(j);
        }
        EXPECT_EQ(record.commands, expected);
    }
}

// Events and buttons are matched one to one: extra events are left out with a warning in the
// build log; missing events are added to the script with an empty command.
TEST_F(HLIPackWriterTest, EventsAreMatchedToButtons) {
    struct Case {
        int events, buttons;
        int eventsAfter;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {5, 3, 5, "Warning: more button events (5) than buttons (3)\n"},
        {1, 2, 2, ""},
        {2, 2, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.events) + " events, " + std::to_string(c.buttons));
        PlannedStill still(c.events);
        still.WriteHighlightSession(1, c.buttons);
        testing::TempFolder logs;
        std::array<uint64_t, 36> commands{};
        {
            BuildLogSession session(logs.Path().string());
            commands = still.WriteHighlightPack().second.commands;
        }
        std::ifstream in(logs / "build.log");
        const std::string log{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(log.find("Warning:") != std::string::npos, !c.warning.empty()) << log;
        if (!c.warning.empty()) EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        EXPECT_EQ(static_cast<int>(still.Events()->Count()), c.eventsAfter);
        std::array<uint64_t, 36> expected{};
        for (int j = 1; j <= std::min(c.events, c.buttons); ++j) expected[j - 1] = LinkToTrack(j);
        EXPECT_EQ(commands, expected);
    }
}

// Programs and cells named by the commands are numbered through the title sets of the still's
// volume: program pg_t1 is 1, its track's cell t1_c2 is 2.
TEST_F(HLIPackWriterTest, DestinationsAreNumberedThroughTheVolumesTitleSets) {
    testing::TempFolder media;
    testing::AudioZoneScript zone;
    AVTree* object = zone.AddLPCM("aob1", 48000, testing::SizedFile(media / "a.pcm", 2'000'000));
    testing::AudioZoneScript::AddTrack(object, "t1", {1.0, 1.0});
    zone.AddChain("pgc1", {"t1"});
    PlannedStill still(2);
    still.PlanTitleSet(zone);
    CCommandAccessor program = still.EventCommand(1);
    program.SetSpecificCommand(6);
    program.SetDestinationTrack(0);
    program.SetMainDestination("pg_t1");
    CCommandAccessor cell = still.EventCommand(2);
    cell.SetSpecificCommand(7);
    cell.SetDestinationTrack(0);
    cell.SetMainDestination("pg_t1");
    cell.SetSubDestination("t1_c2");
    still.WriteHighlightSession(1, 2);
    const auto [pack, record] = still.WriteHighlightPack();
    EXPECT_EQ(record.commands[0], 0x2006000000000001ULL);
    EXPECT_EQ(record.commands[1], 0x2007000000000002ULL);
}

// A still without a highlight stream gets a cleared record marked as holding no highlight.
TEST_F(HLIPackWriterTest, WithoutAHighlightStreamTheRecordIsCleared) {
    PlannedStill still(0, false);
    const auto [pack, record] = still.WriteHighlightPack();
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(record.start, 36000u);
    EXPECT_EQ(record.end, 0xFFFFFFFFu);
    EXPECT_EQ(record.groups, 0);
    EXPECT_EQ(record.buttons, 0);
    EXPECT_EQ(record.commands, (std::array<uint64_t, 36>{}));
}

TEST_F(HLIPackWriterTest, AHighlightStreamMissingFromItsSessionIsRefused) {
    PlannedStill still(1);
    still.WriteHighlightSession(1, 1);
    SessionStream place = still.Still().FindSessionStream(kHighlightKey);
    place.stream_id += 100;
    still.Still().SetSessionStream(kHighlightKey, place);
    try {
        HLIPackWriter writer(still.Still());
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Failed to open " + place.session_path);
    }
}

}  // namespace
}  // namespace lumora
