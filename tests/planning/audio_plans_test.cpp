/*
 * Checks the audio side of a volume plan: limits on each set's tables, unique names, down-mix
 * slots, index retiming when an audio object moves, deep copies of a set, name lookups and the
 * AUDIO_TS directory listing. A fixture fills a default script tree and builds a CVolumePlan over
 * it. Set() returns the first title set numbered 1, so every message reads "ATS1". GivePacks gives
 * an audio object a pack count, and AudioFiles writes the volume's directory entries into a fresh
 * tree and reads back each file's name and sector count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "accessors/lumora_accessor.h"
#include "planning/asvs_plan.h"
#include "planning/ats_plan.h"
#include "planning/volume_plan.h"
#include "runtime/diagnostics_sink.h"
#include "schema/element_support.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

// A pack list that only reports a count.
class CountedPacks : public PackListBase {
  public:
    // Reports a fixed pack count; Clone copies the count, so a copied stream keeps the same size.
    explicit CountedPacks(uint32_t count) : count_(count) {}
    uint32_t PackCount() const override { return count_; }
    std::unique_ptr<PackListBase> Clone() const override {
        return std::make_unique<CountedPacks>(*this);
    }

  private:
    uint32_t count_;
};

// Installs the list under the {kAPCM48, 0} key and replaces any earlier one; the listing uses this
// count as the object file's sectors, e.g. 524272 packs give a 524272-sector .AOB.
void GivePacks(ProgramStream& stream, uint32_t count) {
    stream.PackLists()[{PlanStreamType::kAPCM48, 0}] = std::make_unique<CountedPacks>(count);
}

// The modes differ only in channel count, so Mode(1) to Mode(9) are nine distinct audio types and
// a repeated count is a repeated type.
PCMCodingMode Mode(uint16_t channels) {
    PCMCodingMode mode;
    mode.SetAudioType(kAudioTypeAPCM48);
    mode.SetChannels(channels);
    return mode;
}

// Only the width is set, so each width gives a distinct attribute entry.
ASVSVideoAttributes Still(uint16_t width) {
    ASVSVideoAttributes attributes;
    attributes.horizontal_resolution = width;
    return attributes;
}

class AudioPlansTest : public ::testing::Test {
  protected:
    // Runs after script_ and plan_ are built, so it fills the tree that plan_ already holds.
    AudioPlansTest() { CLumoraAccessor(script_.AsTree()).InitDefaultScript(); }

    ATSPlan& Set() {
        ATSPlan& set = plan_.AudioVolume().ATSPlans().front();
        set.SetATSNumber(1);
        return set;
    }

    // Builds a new "volume" tree on every call, so listings never pile up. Returns the AUDIO_TS
    // entries in the order AddDirEntries wrote them, is empty when no such folder was made, and
    // lets its errors propagate.
    std::vector<std::pair<std::string, uint32_t>> AudioFiles() {
        AVTreeNodeRef image(new AVTree("volume"));
        Image::DirEntry volume(EditorHandle(image.AsTree(), image.AsTree(), {}));
        plan_.AudioVolume().AddDirEntries(volume);
        std::vector<std::pair<std::string, uint32_t>> files;
        if (!volume.Entries().Contains("AUDIO_TS")) return files;
        Image::DirEntryArray entries = volume.Entries().FindByName("AUDIO_TS").Entries();
        for (size_t i = 0; i < entries.GetCount(); ++i) {
            files.emplace_back(entries.At(i).GetName(), entries.At(i).GetSectors());
        }
        return files;
    }

    // Declared before plan_, so the tree exists when plan_ is constructed from it.
    AVTreeNodeRef script_{new AVTree("DVDTitle")};
    CVolumePlan plan_{script_.AsTree()};
};

TEST_F(AudioPlansTest, TableLimitsAndUniqueNamesRaiseTheirMessages) {
    plan_.AudioVolume().AddATSPlans(1);
    std::vector<std::string> log;
    // Captures everything logged while the cases run; the old sink is put back before the checks
    // that read the log.
    const DiagnosticsSink previous =
        SetDiagnosticsSink([&log](std::string_view text) { log.emplace_back(text); });
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string message;
    };
    // Each case must throw a std::runtime_error with exactly its message. All cases share one set,
    // so what one case leaves stays for the next. Slots 16 and -1 both fall outside 0 to 15 and
    // report the same limit.
    const std::vector<Case> cases = {
        {"ninth coding mode",
         [&] {
             // The ninth add overflows the table of eight entries, and the first eight stay
             // (checked below).
             for (uint16_t c = 1; c <= 9; ++c) Set().AddAudioType(Mode(c));
         },
         "Exceeded the maximum of 8 audio types in ATS1."},
        {"down-mix slot 16", [&] { Set().SetDownMix(PCMDownMix(), 16); },
         "Exceeded the maximum of 16 audio down mix matricies in ATS1."},
        {"down-mix slot -1", [&] { Set().SetDownMix(PCMDownMix(), -1); },
         "Exceeded the maximum of 16 audio down mix matricies in ATS1."},
        {"fifth still attributes",
         [&] {
             for (uint16_t w = 1; w <= 5; ++w) plan_.AudioVolume().ASVS().AddAttribute(Still(w));
         },
         "Exceeded the maximum of 4 video types in ASVS."},
        {"repeated chain",
         [&] {
             // Two chains now share the name x, which the set reports as not unique.
             Set().AppendPGC().SetName("x");
             Set().AppendPGC().SetName("x");
             Set().FindPGC("x");
         },
         "PGC name x is not unique."},
        {"track in two objects",
         [&] {
             // The duplicate spans two audio objects, so track names must be unique across the
             // whole set.
             Set().AppendAOB().AppendTrack().SetName("x");
             Set().AppendAOB().AppendTrack().SetName("x");
             Set().FindTrack("x");
         },
         "Track name x is not unique."},
    };
    // A case that returns normally counts as a failure; any other exception type escapes the loop
    // and fails the test.
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.name << " did not raise";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
    }
    SetDiagnosticsSink(previous);
    // Re-adding Mode(3) finds the equal third entry and returns its index 2 without growing the
    // full table; Still(2) likewise gives index 1.
    EXPECT_EQ(Set().AudioTypeCount(), 8);
    EXPECT_EQ(Set().AddAudioType(Mode(3)), 2);
    EXPECT_EQ(plan_.AudioVolume().ASVS().AttributeCount(), 4);
    EXPECT_EQ(plan_.AudioVolume().ASVS().AddAttribute(Still(2)), 1);
    std::string joined;
    for (const std::string& text : log) joined += text;
    // The log must hold the dump of Still(1)'s entry, whose Hz. Res. of 1 is the width given; the
    // other values come from a default-constructed attribute.
    EXPECT_NE(
        joined.find("Attribute table : \nFormat = 2, Aspect = 1, Comp. Mode = 0, Disp. Mode = "
                    "3, Hz. Res. = 1, Vt. Res. = 480, Button = 0\n"),
        std::string::npos)
        << joined;
    EXPECT_NE(joined.find("Adding to attribute table : \nFormat = 2"), std::string::npos);
}

TEST_F(AudioPlansTest, DownMixSlotsGrowTheCountAndTracksReachTheirSetsTable) {
    plan_.AudioVolume().AddATSPlans(1);
    // Filling slot 5 makes the table six long, slots 0 through 5.
    EXPECT_EQ(Set().SetDownMix(PCMDownMix(), 5), 5);
    EXPECT_EQ(Set().DownMixCount(), 6);
    PCMDownMix loud;
    loud.SetCoefficientIndex(0, 3, false);
    CATrackNode& track = Set().AppendAOB().AppendTrack();
    EXPECT_FALSE(track.HasDownMixSlot());
    // The track's own matrix lands in slot 6, just past the six existing slots.
    track.SetDownMixMatrix(loud);
    EXPECT_EQ(track.DownMixSlot(), 6);
    EXPECT_EQ(track.DownMix(), loud);
    track.SetFlag(0, true);
    track.SetFlag(0, false);
    EXPECT_EQ(track.Flags(), 0);
}

TEST_F(AudioPlansTest, MovingAnObjectShiftsEveryIndexAndCopiesKeepTheirOwners) {
    plan_.AudioVolume().AddATSPlans(1);
    CAOBNode& aob = Set().AppendAOB();
    const std::vector<int64_t> starts = {1000, 3000, 7000, 8000, 9000};
    int32_t number = 0;
    // Track 0 gets indexes numbered 0 to 2 starting at 1000, 3000 and 7000; track 1 gets 3 and 4
    // at 8000 and 9000. Each plays 100.
    for (int t = 0; t < 2; ++t) {
        CATrackNode& track = aob.AppendTrack();
        for (int i = 0; i < 3 - t; ++i) {
            CIndexNode& index = track.AppendIndex();
            index.SetNumber(number);
            index.SetStartTime(starts[static_cast<size_t>(number++)]);
            index.SetPlayTime(100);
        }
    }
    // PlayTime sums the five play times (5 × 100), not the span from 1000 to 9100.
    EXPECT_EQ(aob.PlayTime(), 500);
    // The first index of track 1 is the fourth in the object and reports CellID 3.
    EXPECT_EQ(aob.Tracks()[1].Indexes()[0].CellID(), 3u);
    // Moving the object from 1000 to 5000 adds 4000 to every index start and keeps their spacing:
    // 3000 → 7000, 9000 → 13000.
    aob.SetStartTime(5000);
    std::vector<int64_t> moved;
    for (ProgramStreamEntry* leaf : aob.Leaves()) moved.push_back(leaf->StartTime());
    EXPECT_EQ(moved, (std::vector<int64_t>{5000, 7000, 11000, 12000, 13000}));

    CAPGNode& program = Set().AppendPGC().AppendProgram();
    program.SetTrack(&aob.Tracks()[1]);
    aob.Tracks()[1].SetExclusionFlag(true);
    // The copy must point the program's track and every owner at its own nodes, not at those of
    // Set().
    const ATSPlan copy(Set());
    EXPECT_EQ(copy.PGCs().front().Programs().front().Track(), &copy.AOBs().front().Tracks()[1]);
    const CAOBNode& copied = copy.AOBs().front();
    EXPECT_EQ(copied.Owner(), &copy);
    EXPECT_EQ(copied.Tracks()[1].Owner(), &copied);
    EXPECT_EQ(copied.Tracks()[1].Indexes()[0].Owner(), &copied.Tracks()[1]);
    EXPECT_TRUE(copied.Tracks()[1].ExclusionFlag());
    EXPECT_FALSE(copied.Tracks()[0].ExclusionFlag());
}

// ProgramNumber("d") is 3, its place in its own chain counted from 1, while ProgramCount counts
// all four programs of the set. CellNumber gives -1 for a pair never set.
TEST_F(AudioPlansTest, LookupsNumberProgramsDisplayListsAndCells) {
    plan_.AudioVolume().AddATSPlans(2);
    ATSPlan& second = plan_.AudioVolume().ATSPlans()[1];
    second.AppendPGC().AppendProgram().SetName("a");
    CAPGCNode& chain = second.AppendPGC();
    for (const char* name : {"b", "c", "d"}) chain.AppendProgram().SetName(name);
    chain.Programs()[2].AppendDList().SetName("s1");
    chain.Programs()[2].AppendDList().SetName("s2");
    chain.SetCellNumber("i1", "d", 4);
    EXPECT_EQ(plan_.AudioVolume().ProgramNumber("d"), 3);
    EXPECT_EQ(plan_.AudioVolume().DListNumber("s2"), 2);
    EXPECT_EQ(plan_.AudioVolume().CellNumber("i1", "d"), 4);
    EXPECT_EQ(plan_.AudioVolume().CellNumber("i1", "c"), -1);
    EXPECT_EQ(second.ProgramCount(), 4u);
}

TEST_F(AudioPlansTest, DirectoryEntriesSplitObjectsAndNameSetsWithTwoDigits) {
    // With nothing planned, the volume writes no AUDIO_TS folder.
    EXPECT_TRUE(AudioFiles().empty());
    plan_.AudioVolume().ASVS().AppendASVU();
    plan_.AudioVolume().AddATSPlans(3);
    auto& sets = plan_.AudioVolume().ATSPlans();
    sets[0].SetATSNumber(3);
    GivePacks(sets[0].AppendAOB(), 524272);
    GivePacks(sets[0].AppendAOB(), 1);
    sets[1].SetATSNumber(12);
    sets[2].SetATSNumber(4);
    const uint32_t ifo = InformationFileSectors(sets[0].GetATSI().Size(0));
    const uint32_t sv = InformationFileSectors(plan_.AudioVolume().ASVS().GetASVSI().Size(0));
    using Files = std::vector<std::pair<std::string, uint32_t>>;
    // The AUDIO_SV files come first, then each set in plan order (3, 12, 4, not sorted) with a
    // two-digit number. Each audio object gets its own file, numbered from 1, between the set's
    // .IFO and .BUP. A set without objects has only those two. One ifo size serves all three sets.
    EXPECT_EQ(AudioFiles(), (Files{{"AUDIO_SV.IFO", sv},
                                   {"AUDIO_SV.VOB", 0},
                                   {"AUDIO_SV.BUP", sv},
                                   {"ATS_03_0.IFO", ifo},
                                   {"ATS_03_1.AOB", 524272},
                                   {"ATS_03_2.AOB", 1},
                                   {"ATS_03_0.BUP", ifo},
                                   {"ATS_12_0.IFO", ifo},
                                   {"ATS_12_0.BUP", ifo},
                                   {"ATS_04_0.IFO", ifo},
                                   {"ATS_04_0.BUP", ifo}}));
}

TEST_F(AudioPlansTest, DirectoryEntriesRefuseATenthObjectFileAndThreeDigitNumbers) {
    plan_.AudioVolume().AddATSPlans(1);
    // Nine full objects give 11 files: the .IFO, nine .AOB files and the .BUP.
    for (int i = 0; i < 9; ++i) GivePacks(Set().AppendAOB(), 524272);
    EXPECT_EQ(AudioFiles().size(), 11u);
    GivePacks(Set().AppendAOB(), 1);
    try {
        AudioFiles();
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        // One more pack makes 4718449, past the limit of 9 × 524272 = 4718448.
        EXPECT_EQ(std::string(error.what()),
                  "ATS1 has 4718449 packs; its audio objects may fill 9 files of 524272 "
                  "sectors, 4718448 packs.");
    }
    Set().SetATSNumber(100);
    EXPECT_THROW(AudioFiles(), std::runtime_error);
}

}  // namespace
}  // namespace lumora
