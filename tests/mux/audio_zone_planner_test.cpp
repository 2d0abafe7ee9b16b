/*
 * Checks the audio title set planner: each test builds a script with the audio zone fixture, plans
 * it with PlanATS or PlanAudioZone, and compares the objects, tracks, index units, program chains
 * and AU lists it produces with worked values. Scripts that should fail are checked by the exact
 * text of their exception, so a change to a planner message must be matched here. The fixture adds
 * one title set plan in its constructor and installs a MuxFactory for each test. The last test
 * builds its own script root, factory and output folder, plans a whole zone, and checks the packs
 * and report file that planning leaves.
 */
#include "mux/audio_zone_planner.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "accessors/vts_accessors.h"
#include "audio_zone_fixture.h"
#include "files/paths/file_location.h"
#include "mux/dvd_audio_au_lists.h"
#include "mux/mux_factory.h"
#include "mux/pack_iterators.h"
#include "planning/spu_au_list.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using testing::AudioZoneScript;

// Ticks of the 27 MHz clock in one second, the unit of the start and play times compared below.
constexpr int64_t kSecond = 27000000;

class AudioZonePlannerTest : public ::testing::Test {
  protected:
    // Adds the single title set plan that Set() returns, so Set() is valid from the start of each
    // test.
    AudioZonePlannerTest() { plan_.AudioVolume().AddATSPlans(1); }

    ATSPlan& Set() { return plan_.AudioVolume().ATSPlans().front(); }

    // A source large enough for any object of these tests.
    std::string Source() { return testing::SizedFile(folder_ / "source.pcm", 2'000'000); }

    // Plans the script's title set and answers the error, empty when none.
    std::string PlanError() {
        // Any std::exception from planning becomes its message, so a test can assert an empty
        // string for success.
        try {
            PlanATS(Set(), script_.SetAccessor(), ProgressRange());
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    // One entry per index across every object and track: start time, play time, and play time at
    // 90 kHz.
    std::vector<std::vector<int64_t>> Units() {
        std::vector<std::vector<int64_t>> units;
        for (CAOBNode& aob : Set().AOBs()) {
            for (CATrackNode& track : aob.Tracks()) {
                for (CIndexNode& index : track.Indexes()) {
                    units.push_back({index.StartTime(), index.PlayTime(), index.PlayTime90k()});
                }
            }
        }
        return units;
    }

    testing::TempFolder folder_;
    // Declared before plan_, which is built from this tree; members initialize in declaration
    // order.
    AVTreeNodeRef volume_script_{new AVTree("DVDTitle")};
    CVolumePlan plan_{volume_script_.AsTree()};
    AudioZoneScript script_;
    MuxFactory factory_;
    ScopedMuxObjectFactory scoped_{factory_};
};

// Index units snap to whole audio frames, 1200 a second at 48 kHz, so a frame lasts 22,500 ticks,
// while the running total stays on the script's times: at 44.1 kHz one second is 1102.5 frames,
// the first track takes 1103 (27,012,244 ticks) and the second 1102, so two seconds end exactly at
// 54,000,000.
TEST_F(AudioZonePlannerTest, IndexUnitsEndOnWholeAudioFramesAcrossTracks) {
    struct Case {
        int32_t rate;
        std::vector<double> first_track;
        double second_track;
        std::vector<std::vector<int64_t>> units;
    };
    // Third case: 0.0101 s is 272,700 ticks, or 12.12 frames, cut to 12 frames or 270,000 ticks,
    // and a zero-length second track still gets an index starting there.
    const std::vector<Case> cases = {
        {48000,
         {1.0, 1.0},
         1.0,
         {{0, kSecond, 90000}, {kSecond, kSecond, 90000}, {2 * kSecond, kSecond, 90000}}},
        {44100, {1.0}, 1.0, {{0, 27012244, 90040}, {27012244, 26987756, 89960}}},
        {48000, {0.0101}, 0.0, {{0, 270000, 900}, {270000, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        AudioZoneScript script;
        AVTree* aob = script.AddLPCM("aob1", c.rate, Source());
        AVTree* first = AudioZoneScript::AddTrack(aob, "t1", {});
        // The first track gets one cell per listed time, so the first case has two cells and two
        // index units in that track.
        for (double seconds : c.first_track) {
            AsArray(first->FindChild("CELLS"))->AddTree("c")->SetDouble("PlayTime", seconds);
        }
        AudioZoneScript::AddTrack(aob, "t2", {c.second_track});
        ATSPlan set;
        PlanATS(set, script.SetAccessor(), ProgressRange());
        std::vector<std::vector<int64_t>> units;
        int32_t number = 0;
        for (CATrackNode& track : set.AOBs().front().Tracks()) {
            for (CIndexNode& index : track.Indexes()) {
                // Index numbers run from 0 across both tracks of the object rather than restarting
                // for each track.
                EXPECT_EQ(index.Number(), number++);
                units.push_back({index.StartTime(), index.PlayTime(), index.PlayTime90k()});
            }
        }
        EXPECT_EQ(units, c.units);
    }
}

TEST_F(AudioZonePlannerTest, BadScriptsFailWithTheirMessages) {
    struct Case {
        const char* name;
        std::function<void(AudioZoneScript&, const std::string&)> build;
        std::string message;
    };
    // Two one-second tracks in aob1, for the chain cases to reference by name.
    const auto one_track = [](AudioZoneScript& s, const std::string& source) {
        AudioZoneScript::AddTrack(s.AddLPCM("aob1", 48000, source), "t1", {1.0});
        AudioZoneScript::AddTrack(AsTree(AsArray(s.Set()->FindChild("AOBS"))->GetChild(0)), "t2",
                                  {1.0});
    };
    // Gives a program one named display list and points it at unit1, which every case's plan
    // defines.
    const auto dlist = [](AVTree* program, const std::string& name) {
        program->GetOrAddArray("DLIST")->AddTree(name);
        program->SetString("asvuReference", "unit1");
    };
    const std::vector<Case> cases = {
        {"32 kHz",
         [](AudioZoneScript& s, const std::string& source) {
             AudioZoneScript::AddTrack(s.AddLPCM("aob1", 32000, source), "t1", {1.0});
         },
         "Illegal sampling rate."},
        {"silent second cell",
         [](AudioZoneScript& s, const std::string& source) {
             AVTree* track =
                 AudioZoneScript::AddTrack(s.AddLPCM("aob1", 48000, source), "t1", {1.0, 1.0});
             AsTree(AsArray(track->FindChild("CELLS"))->GetChild(1))->SetBool("IsSilent", true);
         },
         "Only the first cell in a program may be silent."},
        {"missing track",
         [&](AudioZoneScript& s, const std::string& source) {
             one_track(s, source);
             s.AddChain("pgc1", {"t9"});
         },
         "Failed to find track t9 for PGC pgc1"},
        {"some programs with display lists",
         [&](AudioZoneScript& s, const std::string& source) {
             one_track(s, source);
             AVTree* chain = s.AddChain("pgc1", {"t1", "t2"});
             // Only the first of the two programs gets a display list, which the planner refuses.
             dlist(AsTree(AsArray(chain->FindChild("PGS"))->GetChild(0)), "d1");
         },
         "All programs within PGC pgc1 must have DLISTs."},
        {"display order 1",
         [&](AudioZoneScript& s, const std::string& source) {
             one_track(s, source);
             AVTree* program =
                 AsTree(AsArray(s.AddChain("pgc1", {"t1"})->FindChild("PGS"))->GetChild(0));
             dlist(program, "d1");
             // Display order 1 is refused, while the 3 used in the program test passes.
             program->SetInt("displayOrder", 1);
         },
         "Illegal value of DLIST display order in program pg_t1"},
        {"display timing 2",
         [&](AudioZoneScript& s, const std::string& source) {
             one_track(s, source);
             AVTree* program =
                 AsTree(AsArray(s.AddChain("pgc1", {"t1"})->FindChild("PGS"))->GetChild(0));
             dlist(program, "d1");
             program->SetInt("displayTiming", 2);
         },
         "Illegal value of DLIST display timing in program pg_t1"},
        {"unknown home list",
         [&](AudioZoneScript& s, const std::string& source) {
             one_track(s, source);
             AVTree* program =
                 AsTree(AsArray(s.AddChain("pgc1", {"t1"})->FindChild("PGS"))->GetChild(0));
             dlist(program, "d1");
             program->SetString("HomeDLIST", "x");
         },
         "Unable to find Home DLIST x"},
        {"short source",
         [](AudioZoneScript& s, const std::string&) {
             // A path that cannot be opened fails with the open error before any length check.
             AudioZoneScript::AddTrack(s.AddLPCM("aob1", 48000, "/nonexistent/short.pcm"), "t1",
                                       {1.0});
         },
         "Error opening file /nonexistent/short.pcm"},
    };
    const std::string source = Source();
    for (const Case& c : cases) {
        // A fresh plan for each case, with unit1 appended so asvuReference resolves and only the
        // case's own fault remains.
        CVolumePlan plan(volume_script_.AsTree());
        plan.AudioVolume().AddATSPlans(1);
        plan.AudioVolume().ASVS().AppendASVU().SetName("unit1");
        AudioZoneScript script;
        c.build(script, source);
        try {
            PlanATS(plan.AudioVolume().ATSPlans().front(), script.SetAccessor(), ProgressRange());
            // Reached only when planning did not throw.
            ADD_FAILURE() << c.name << " passed";
        } catch (const std::exception& error) {
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
    }
}

TEST_F(AudioZonePlannerTest, AShortPCMSourceIsRefusedWhilePlanning) {
    // One second at 48 kHz, 16-bit stereo: 1200 frames of 160 bytes.
    const std::string exact = testing::SizedFile(folder_ / "exact.pcm", 1200 * 160);
    // One byte short of a whole second of frames.
    const std::string shorter = testing::SizedFile(folder_ / "short.pcm", 1200 * 160 - 1);
    for (const std::string& source : {exact, shorter}) {
        AudioZoneScript script;
        AudioZoneScript::AddTrack(script.AddLPCM("aob1", 48000, source), "t1", {1.0});
        ATSPlan set;
        if (source == exact) {
            PlanATS(set, script.SetAccessor(), ProgressRange());
            // Exactly one second of source gives the full 1200 units in the object's first AU
            // list.
            EXPECT_EQ(set.AOBs().front().AULists().begin()->second->Size(), 1200u);
        } else {
            // The inner try checks the message and rethrows, so EXPECT_THROW still sees a
            // std::runtime_error.
            EXPECT_THROW(
                {
                    try {
                        PlanATS(set, script.SetAccessor(), ProgressRange());
                    } catch (const std::runtime_error& error) {
                        EXPECT_EQ(std::string(error.what()), "Premature end of file: " + shorter);
                        throw;
                    }
                },
                std::runtime_error);
        }
    }
}

TEST_F(AudioZonePlannerTest, ProgramsGetCellsDisplayListsAndTheirHome) {
    const std::string source = Source();
    AVTree* aob = script_.AddLPCM("aob1", 48000, source);
    AudioZoneScript::AddTrack(aob, "t1", {0.5, 0.5});
    AudioZoneScript::AddTrack(aob, "t2", {1.0});
    AVTree* chain = script_.AddChain("pgc1", {"t1", "t2"});
    // Each program shows still2 at 0.5 s from its first list and names its second list as home.
    for (int p = 0; p < 2; ++p) {
        AVTree* program = AsTree(AsArray(chain->FindChild("PGS"))->GetChild(p));
        program->SetString("asvuReference", "unit1");
        program->SetInt("displayOrder", 3);
        AVTreeArray* lists = program->AddArray("DLIST");
        AVTree* shown = lists->AddTree("show" + std::to_string(p));
        shown->SetString("asvReference", "still2");
        shown->SetDouble("PTS", 0.5);
        lists->AddTree("other" + std::to_string(p));
        program->SetString("HomeDLIST", "other" + std::to_string(p));
    }
    CASVUNode& unit = plan_.AudioVolume().ASVS().AppendASVU();
    unit.SetName("unit1");
    unit.SetNumber(1);
    // Two stills, still1 and still2, with IDs 1 and 2, in the unit numbered 1.
    for (int s = 1; s <= 2; ++s) {
        CASVNode& still = unit.AppendASV();
        still.SetName("still" + std::to_string(s));
        still.SetID(static_cast<uint32_t>(s));
    }
    ASSERT_EQ(PlanError(), "");
    const CAPGCNode& pgc = Set().PGCs().front();
    // Cell numbers count across the whole chain from 1: t1's two cells are 1 and 2, so t2's only
    // cell is 3.
    EXPECT_EQ(pgc.CellNumber("t1_c2", "pg_t1"), 2);
    EXPECT_EQ(pgc.CellNumber("t2_c1", "pg_t2"), 3);
    EXPECT_EQ(pgc.CellCount(), 3u);
    const CAPGNode& program = pgc.Programs()[1];
    EXPECT_EQ(program.Track(), &Set().AOBs().front().Tracks()[1]);
    EXPECT_EQ(program.ASVUNumber(), 1);
    EXPECT_EQ(program.DisplayOrder(), 3);
    // The second program's home list other1 is the second of its lists, so its number is 2.
    EXPECT_EQ(program.HomeDList(), 2);
    // still2 resolves to display number 2, and its 0.5 s PTS to half of kSecond.
    EXPECT_EQ(program.DLists()[0].ASVNumber(), 2);
    EXPECT_EQ(program.DLists()[0].PTS(), kSecond / 2);
    EXPECT_EQ(Set().AOBs().front().Tracks()[0].DownMixFlag(), 0);
}

TEST(DVDAudioAUListsTest, ListsFollowThePlayTimeArithmetically) {
    PCMCodingMode mode;
    mode.SetChannelAssignment(1);
    struct Case {
        int32_t type;
        uint32_t rate;
        uint32_t count;
    };
    // At 44.1 kHz one second is 1102.5 frames, and the list holds 1103, covering the part frame.
    for (const Case& c :
         {Case{kAudioTypeAPCM48, 48000, 1200}, Case{kAudioTypeAPCM441, 44100, 1103}}) {
        mode.SetSamplingRate(c.rate);
        mode.SetAudioType(c.type);
        AUListMap map;
        if (c.rate == 48000) {
            AddPCM48AUList(map, kSecond, mode, 0, ProgressRange());
        } else {
            AddPCM441AUList(map, kSecond, mode, 0, ProgressRange());
        }
        const AUList& list = *map.begin()->second;
        EXPECT_EQ(list.Size(), c.count) << c.rate;
        EXPECT_EQ(static_cast<int32_t>(list.StreamType()), c.type);
        // 1200 units in under 1000 bytes means the list does not store each unit separately.
        EXPECT_LT(list.StorageBytes(), 1000u);
    }
    // 45,045,000 ticks fit in one real-time information unit; one tick more needs a second unit.
    for (const auto& [play_time, count] :
         {std::pair<int64_t, uint32_t>{45045000, 1}, {45045001, 2}}) {
        AUListMap map;
        AddRTIAUList(map, play_time, 0);
        const AUList& list = *map.begin()->second;
        EXPECT_EQ(list.Size(), count) << play_time;
        EXPECT_EQ(list.StreamType(), PlanStreamType::kRTI);
    }
}

TEST_F(AudioZonePlannerTest, AZoneWithoutTitleSetsOrStillsPlansOnlyTheVolumeValues) {
    AVTreeNodeRef root(new AVTree("DVDTitle"));
    CLumoraAccessor(root.AsTree()).InitDefaultScript();
    AVTree* zone = root.AsTree()->GetOrAddTree("AudioZone");
    // Removes both arrays in case the default script created them, leaving a zone with neither
    // title sets nor stills.
    for (const char* key : {"ATSS", "ASVS"}) {
        if (zone->FindChild(key) != nullptr) zone->Remove(key);
    }
    zone->SetInt("VolumeNumber", 2);
    CVolumePlan plan(root.AsTree());
    PlanAudioZone(plan, CLumoraAccessor(root.AsTree()), ProgressRange());
    EXPECT_EQ(plan.AudioVolume().VolumeNumber(), 2);
    // The volume number still comes through while no title set plan is made.
    EXPECT_EQ(plan.AudioVolume().ATSPlanCount(), 0u);
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// A whole zone planned from the script root: both objects multiplexed from SCR 0, the report
// file left empty in the output folder, the marked video title set numbered after the sets.
TEST(AudioZoneTest, PlansAndMultiplexesEveryTitleSetOfTheZone) {
    testing::TempFolder folder;
    AVTreeNodeRef held(new AVTree("DVDTitle"));
    AVTree* root = held.AsTree();
    CLumoraAccessor script(root);
    script.InitDefaultScript();
    const std::string source = testing::SizedFile(folder / "tone.pcm", 400'000);
    AVTree* zone = root->GetOrAddTree("AudioZone");
    zone->SetInt("VolumeNumber", 1);
    AVTree* set = zone->GetOrAddArray("ATSS")->AddTree("ats1");
    AVTreeArray* objects = set->AddArray("AOBS");
    for (const char* name : {"aob1", "aob2"}) {
        AVTree* aob = objects->AddTree(name);
        aob->SetInt("ChannelAssignment", 1);
        aob->SetInt("Q1", 16);
        aob->SetInt("SR1", 48000);
        aob->SetInt("Q2", 16);
        aob->SetInt("SR2", 48000);
        aob->SetString("SourceFile", source);
        aob->AddTree("RTTSource");
        aob->AddArray("PGS");
        AudioZoneScript::AddTrack(aob, std::string(name) + "_t", {0.5});
    }
    set->AddArray("PGCS");
    // Two video title sets in the script, the second marked IsATS; the plan below appends two
    // matching nodes.
    script.AddVTS();
    script.AddVTS().GetCurrent()->SetBool("IsATS", true);

    MuxFactory factory;
    ScopedMuxObjectFactory scoped(factory);
    CVolumePlan plan(root);
    const FileSpec output(folder.Path().string());
    // Output goes into the temporary folder, where the report file muxerr.out is expected
    // afterwards.
    plan.SetBaseDirectory(&output, "DVDVolume", false);
    plan.AppendVTS();
    plan.AppendVTS();
    PlanAudioZone(plan, script, ProgressRange());

    ASSERT_EQ(plan.AudioVolume().ATSPlanCount(), 1u);
    ATSPlan& ats = plan.AudioVolume().ATSPlans().front();
    EXPECT_EQ(ats.ATSNumber(), 1);
    ASSERT_EQ(ats.AOBs().size(), 2u);
    for (CAOBNode& aob : ats.AOBs()) {
        VOBPackIterator packs(aob.PackLists());
        ASSERT_FALSE(packs.AtEnd());
        EXPECT_EQ(packs.CurrentPack().SCR(), 0) << aob.Name();
        EXPECT_EQ(aob.Tracks()[0].Flags(), 1);
        EXPECT_EQ(aob.AULists().size(), 2u);
    }
    // The second object starts at the logical block where the first object's packs end.
    EXPECT_EQ(ats.AOBs()[1].FirstLBN(), ats.AOBs()[0].PackCount());
    EXPECT_TRUE(std::filesystem::exists(folder / "muxerr.out"));
    EXPECT_EQ(std::filesystem::file_size(folder / "muxerr.out"), 0u);
    EXPECT_EQ(plan.VTSNodes()[0].ATSNumber(), 0);
    // The unmarked set keeps 0; the marked one is numbered 2, after the single audio title set.
    EXPECT_EQ(plan.VTSNodes()[1].ATSNumber(), 2);

    // With a third set marked in the script while the plan holds two nodes, numbering throws.
    script.AddVTS().GetCurrent()->SetBool("IsATS", true);
    EXPECT_THROW(NumberVideoATS(plan, script, 1), std::runtime_error);
}

}  // namespace
}  // namespace lumora
