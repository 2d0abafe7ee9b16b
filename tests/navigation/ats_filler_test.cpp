/*
 * Tests CATSFiller by building an ATSPlan in memory, running the filler, writing the plan's ATSI
 * into a MemorySink and reading the bytes back by offset with the audio_ifo reader. Mode, AddTrack
 * and AddChains build the audio objects, tracks and program chains. Written serializes the result,
 * and FillError turns a thrown exception into its message. Any test that inspects bytes must call
 * Run before Written, because the written tables come from what the filler stored.
 */
#include "navigation/ats_filler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_ifo_reader.h"
#include "planning/ats_plan.h"

namespace lumora {
namespace {

using audio_ifo::AudioTitleSet;
using audio_ifo::Be;
using audio_ifo::Bits;

// One second in the units of start and play times; AddTrack also sets 90000 as the same second at
// 90 kHz, which is what the written play times are compared against.
constexpr int64_t kSecond = 27000000;

// One program chain to build: its name, whether it is a title chain (SetIsATT), the channel
// assignment of its audio object, and whether that object is MLP.
struct ChainSpec {
    const char* name;
    bool title;
    unsigned assignment;  ///< 1 two channels, 12 six channels
    bool mlp;
};

// Both channel groups get 16 bits and 48 kHz, so chains built with this mode differ only in
// channel assignment and, when mlp is set, audio type; those are the two inputs the block rules
// compare.
PCMCodingMode Mode(unsigned assignment, bool mlp) {
    PCMCodingMode mode;
    mode.SetBitsPerSample(16);
    mode.SetBitsPerSample(16, 2);
    mode.SetSamplingRate(48000);
    mode.SetSamplingRate(48000, 2);
    mode.SetChannelAssignment(assignment);
    if (mlp) mode.SetAudioType(kAudioTypeMLP48);
    return mode;
}

// A track of the given one-second indexes, the first silent when leadIn, from sector lbn.
CATrackNode& AddTrack(CAOBNode& aob, const std::string& name, int indexes, bool leadIn,
                      uint32_t lbn, int64_t start) {
    // Index i covers sectors lbn + 100i to lbn + 100i + 99 and starts i seconds after start; for
    // example, lbn 300 with three indexes gives 300, 400 and 500.
    CATrackNode& track = aob.AppendTrack();
    track.SetName(name);
    for (int i = 0; i < indexes; ++i) {
        CIndexNode& index = track.AppendIndex();
        index.SetLBNumber(lbn + 100u * static_cast<uint32_t>(i));
        index.SetPackCount(100);
        index.SetStartTime(start + i * kSecond);
        index.SetPlayTime(kSecond);
        index.SetPlayTime90k(90000);
        // Only index 0 can be silent, and only when leadIn is set.
        index.SetIsSilent(leadIn && i == 0);
    }
    return track;
}

// One chain per description, each with one single-index track in its own audio object.
void AddChains(ATSPlan& plan, const std::vector<ChainSpec>& specs) {
    // Each chain's track sits 100 sectors after the previous one, so the audio objects never share
    // sectors.
    uint32_t lbn = 0;
    for (const ChainSpec& spec : specs) {
        CAOBNode& aob = plan.AppendAOB();
        aob.SetAudioType(Mode(spec.assignment, spec.mlp));
        CAPGCNode& chain = plan.AppendPGC();
        chain.SetName(spec.name);
        chain.SetIsATT(spec.title);
        // The track has one index, no lead-in, and starts at time 0.
        chain.AppendProgram().SetTrack(&AddTrack(aob, spec.name, 1, false, lbn, 0));
        lbn += 100;
    }
}

std::vector<uint8_t> Written(ATSPlan& plan) {
    MemorySink sink;
    plan.GetATSI().Write(sink);
    return sink.Bytes();
}

// An empty string means Run returned normally, so a refusal test fails if the filler accepts its
// input.
std::string FillError(ATSPlan& plan) {
    try {
        CATSFiller(plan).Run();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

// Chain a is a stereo title and b a six-channel follower; c is a stereo title and d a stereo MLP
// follower. Each pair should form one block of a first chain (mode 1) and a last chain (mode 3),
// and both chains in a block carry that block's title number.
TEST(CATSFillerTest, ChainsFormBlocksOfATitleAndOneFollower) {
    ATSPlan plan;
    AddChains(plan, {{"a", true, 1, false},
                     {"b", false, 12, false},
                     {"c", true, 1, false},
                     {"d", false, 1, true}});
    CATSFiller(plan).Run();
    const std::vector<uint8_t> file = Written(plan);
    const AudioTitleSet set(file);
    ASSERT_EQ(set.chains.size(), 4u);
    // Only the first chain of each block gets the entry bit, and the title number counts blocks
    // from 1.
    const uint32_t modes[] = {1, 3, 1, 3}, titles[] = {1, 1, 2, 2}, entries[] = {1, 0, 1, 0};
    // Six channels of the same coding give type 2; linear PCM and MLP of one class give type 1.
    const uint32_t types[] = {2, 2, 1, 1}, multichannel[] = {0, 1, 0, 0}, codings[] = {0, 0, 0, 1};
    // The multichannel field is 1 only for chain b, whose assignment is 12, and the coding field
    // is 1 only for d, the MLP chain.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(set.chains[i].blockMode, modes[i]);
        EXPECT_EQ(set.chains[i].title, titles[i]);
        EXPECT_EQ(set.chains[i].entry, entries[i]);
        EXPECT_EQ(set.chains[i].blockType, types[i]);
        EXPECT_EQ(set.chains[i].multichannel, multichannel[i]);
        EXPECT_EQ(set.chains[i].coding, codings[i]);
    }
    // The first chain follows the header and four search pointers.
    EXPECT_EQ(set.chains[0].start, 2048u + 40u);
    // The chain table starts at sector 1 (byte 2048) with an 8-byte header and one 8-byte search
    // pointer per chain, giving 8 + 4 × 8 = 40. Its last-byte field adds four chains of a 16-byte
    // header, one 20-byte program and one 12-byte cell: 40 + 192 − 1 = 231.
    EXPECT_EQ(Be(file, 2048 + 4, 4), 40u + 4 * (16 + 20 + 12) - 1);
}

// The cases are a third chain after a full two-chain block, a first chain that is not a title, and
// a follower whose channels and coding match its title.
TEST(CATSFillerTest, RefusesChainSequencesThatFormNoBlock) {
    const struct {
        std::vector<ChainSpec> chains;
        std::string message;
    } cases[] = {
        {{{"a", true, 1, false}, {"b", false, 12, false}, {"c", false, 1, true}},
         "Audio PGC block limited to two PGCs."},
        {{{"x", false, 1, false}}, "The first PGC (x) in an ATS must be a Title."},
        {{{"a", true, 1, false}, {"y", false, 1, false}},
         "PGC block requires either different number of channels or audio coding mode (y)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ATSPlan plan;
        AddChains(plan, c.chains);
        EXPECT_EQ(FillError(plan), c.message);
    }
}

TEST(CATSFillerTest, ProgramsAndCellsFollowTheTracks) {
    ATSPlan plan;
    CAOBNode& aob = plan.AppendAOB();
    aob.SetAudioType(Mode(1, false));
    // This 3-bit value of the audio object reappears in the low bits of the first program's entry.
    aob.SetChGroup2BitShift(5);
    CAPGCNode& chain = plan.AppendPGC();
    chain.SetName("album");
    chain.SetIsATT(true);
    // A lead-in track of three indexes, a track right after it on disc and in time, and one
    // that starts later on disc.
    CATrackNode& first = AddTrack(aob, "t1", 3, true, 0, 0);
    // Flag 0 shows up as property bit value 1 in the first program.
    first.SetFlag(0, true);
    CATrackNode& second = AddTrack(aob, "t2", 1, false, 300, 3 * kSecond);
    CATrackNode& third = AddTrack(aob, "t3", 1, false, 500, 4 * kSecond);
    // Three programs, one per track. t1's three indexes become cells 1 to 3, and t2 and t3 add one
    // cell each, so there are five cells. The play time sums every index, lead-in included: 5 ×
    // 90000.
    for (CATrackNode* track : {&first, &second, &third}) chain.AppendProgram().SetTrack(track);
    CATSFiller(plan).Run();

    const std::vector<uint8_t> file = Written(plan);
    const AudioTitleSet set(file);
    ASSERT_EQ(set.chains.size(), 1u);
    const audio_ifo::Chain& c = set.chains[0];
    EXPECT_EQ(c.programs, 3u);
    EXPECT_EQ(c.cells, 5u);
    EXPECT_EQ(c.playTime, 5u * 90000);
    // The program table follows the 16-byte chain header, and the cell table follows three 20-byte
    // programs: 16 + 60 = 76. A zero still table offset means the chain has no display list.
    EXPECT_EQ(c.programTable, 16u);
    EXPECT_EQ(c.cellTable, 76u);
    EXPECT_EQ(c.stillTable, 0u);

    // Program offsets come from the chain start plus programTable plus 20 bytes per program.
    const size_t p0 = set.Program(c, 0), p1 = set.Program(c, 1), p2 = set.Program(c, 2);
    EXPECT_EQ(Bits(file, p0, 7, 6), 3u);  // the first program: both discontinuities
    EXPECT_EQ(Bits(file, p1, 7, 6), 0u);  // continues on disc and in time
    EXPECT_EQ(Bits(file, p2, 7, 6), 2u);  // a gap on disc only
    EXPECT_EQ(Bits(file, p0, 2, 0), 5u);  // the object's 3-bit value
    EXPECT_EQ(Be(file, p0 + 2, 2), 1u);   // property bits: real-time text
    // The values 1, 4 and 5 match the number, counted from 1, of each program's first cell, since
    // t1 holds cells 1 to 3.
    EXPECT_EQ(file[p0 + 4], 1u);
    EXPECT_EQ(file[p1 + 4], 4u);
    EXPECT_EQ(file[p2 + 4], 5u);
    EXPECT_EQ(Be(file, p0 + 10, 4), 3u * 90000);  // play time over every index
    EXPECT_EQ(Be(file, p0 + 14, 4), 90000u);      // lead-in time
    // t1 starts at time 0 with a one-second lead-in, so its value is 0 + 90000. t2 starts at 3 s,
    // after t1's three indexes.
    EXPECT_EQ(Be(file, p0 + 6, 4), 90000u);       // lead-in + start
    EXPECT_EQ(Be(file, p1 + 6, 4), 3u * 90000);

    // For each cell: its index number within the track (the lead-in counts as 0), its type, and
    // its first sector. Types expected are 2 for the lead-in, 1 for the other indexes of a
    // multi-index track, and 0 for a single-index track. The last sector is first + 99 because
    // each index has 100 packs.
    const uint32_t numbers[] = {0, 1, 2, 1, 1}, types[] = {2, 1, 1, 0, 0};
    const uint32_t firsts[] = {0, 100, 200, 300, 500};
    for (uint32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const size_t cell = set.Cell(c, k);
        EXPECT_EQ(file[cell], numbers[k]);
        EXPECT_EQ(Bits(file, cell + 1, 7, 6), types[k]);
        EXPECT_EQ(Be(file, cell + 4, 4), firsts[k]);
        EXPECT_EQ(Be(file, cell + 8, 4), firsts[k] + 99);
    }
}

// One display list entry on the only program; the chain's single program and cell put the still
// table at 16 + 20 + 12 = 48 bytes into the chain.
TEST(CATSFillerTest, DisplayListsGetTheirTableAndRoundedDurations) {
    ATSPlan plan;
    AddChains(plan, {{"a", true, 1, false}});
    CAPGNode& program = plan.PGCs().front().Programs().front();
    program.SetASVUNumber(2);
    program.SetDisplayTiming(1);
    program.SetDisplayOrder(0);
    program.SetHomeDList(1);
    CDListNode& item = program.AppendDList();
    item.SetName("still");
    item.SetASVNumber(4);
    item.SetForceSelect(1);
    item.SetMaxDuration(30 * kSecond);
    item.SetMinDuration(5 * kSecond);
    item.SetStartEffectMode(2);
    item.SetStartEffectTime(3 * 16 * 450450);
    CATSFiller(plan).Run();

    const std::vector<uint8_t> file = Written(plan);
    const AudioTitleSet set(file);
    const audio_ifo::Chain& c = set.chains.at(0);
    EXPECT_EQ(c.stillTable, 16u + 20 + 12);
    const size_t table = c.start + c.stillTable;
    EXPECT_EQ(file[table], 2u);
    EXPECT_EQ(Bits(file, table + 1, 3, 2), 1u);
    // The entry begins 6 bytes into the table, as entry = table + 6 relies on, and 15 is 6 plus
    // the nine entry bytes checked below.
    EXPECT_EQ(Be(file, table + 2, 2), 6u);
    EXPECT_EQ(Be(file, table + 4, 2), 15u);
    const size_t entry = table + 6;
    EXPECT_EQ(file[entry], 4u);      // still number
    EXPECT_EQ(file[entry + 2], 1u);  // force select
    EXPECT_EQ(file[entry + 3], 1u);  // home display list
    // The high 16 bits are 0x0384 = 900 and the low 16 bits are 0x0096 = 150, which is 30 s and 5
    // s at 30 units per second.
    EXPECT_EQ(Be(file, entry + 4, 4), 0x03840096u);
    // The start effect mode 2 goes in the high nibble. The time 3 × 16 × 450450 is 3 units of 16 ×
    // 450450, in the low nibble.
    EXPECT_EQ(file[entry + 8], 0x23u);
}

// Each case puts one value past its field's width: 16 effect-time units or mode 16 cannot fit 4
// bits, and 65536 units cannot fit 16 bits. The refusal must name the key and leave the version
// byte at 0x10, which a successful run raises to 0x11.
TEST(CATSFillerTest, RefusesValuesTheirFieldsCannotHoldBeforeWriting) {
    const struct {
        void (*set)(CDListNode&);
        std::string key;
    } cases[] = {
        {[](CDListNode& d) { d.SetStartEffectTime(16 * 16 * 450450); }, "\"startEffectTime\""},
        {[](CDListNode& d) { d.SetEndEffectMode(16); }, "\"endEffectMode\""},
        {[](CDListNode& d) { d.SetMaxDuration(int64_t{65536} * 900900); }, "\"maxDuration\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ATSPlan plan;
        AddChains(plan, {{"a", true, 1, false}});
        CAPGNode& program = plan.PGCs().front().Programs().front();
        program.SetDisplayTiming(1);
        c.set(program.AppendDList());
        const std::string message = FillError(plan);
        EXPECT_NE(message.find(c.key), std::string::npos) << message;
        EXPECT_EQ(plan.GetATSI().ATSI_MAT.VERN.version.Get(), 0x10u);  // nothing written
    }
}

// A single chain with no planned packs.
TEST(CATSFillerTest, LaysOutTheSetAfterItsInformationFile) {
    ATSPlan plan;
    AddChains(plan, {{"a", true, 1, false}});
    CATSFiller(plan).Run();
    const std::vector<uint8_t> file = Written(plan);
    // The information file fills two sectors: the management table in sector 0 and the chain table
    // in sector 1.
    ASSERT_EQ(file.size(), 4096u);
    EXPECT_EQ(audio_ifo::Text(file, 0, 12), "DVDAUDIO-ATS");
    EXPECT_EQ(file[33], 0x11u);
    EXPECT_EQ(Be(file, 28, 4), 1u);   // last sector of the information file
    EXPECT_EQ(Be(file, 196, 4), 2u);  // audio objects
    EXPECT_EQ(Be(file, 204, 4), 1u);  // program chain table
    EXPECT_EQ(Be(file, 128, 4), 2047u);
    EXPECT_EQ(Be(file, 12, 4), 0u + 19);  // no packs planned
    // The plan's sector count is one more than the last sector, 19, written at byte 12.
    EXPECT_EQ(plan.SectorCount(), 0 + 20);
    // The coding mode's attributes: linear PCM, 16 bits, 48 kHz, no second group, stereo.
    EXPECT_EQ(file[256], 0u);
    EXPECT_EQ(file[258], 0x0Fu);
    EXPECT_EQ(file[259], 0x0Fu);
    EXPECT_EQ(Bits(file, 260, 4, 0), 1u);
}

}  // namespace
}  // namespace lumora
