// The information records of a full DVD-Audio zone filled and laid out: 9 audio title sets of 5
// title chains with 7 one-minute tracks each (315 tracks, so the play pointer table is full at
// 314), then the audio manager with its title search pointers and play pointers.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "accessors/amg_precompiler.h"
#include "navigation/amg_filler.h"
#include "navigation/ats_filler.h"
#include "planning/volume_plan.h"
#include "tree/avtree.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

// Nine sets of five chains of seven tracks give 315 tracks, and each one-minute track takes 8000
// packs.
constexpr int kSets = 9;
constexpr int kChains = 5;
constexpr int kTracks = 7;
constexpr int64_t kMinute = 60LL * 27000000;
constexpr int32_t kMinutePacks = 8000;

// Builds one audio title set: one AOB whose PCM mode is 24-bit at 96 kHz, and five chains of seven
// tracks each. Each chain is also entered as a title in the audio manager's title list.
void AddSet(CVolumePlan& plan, ATSPlan& set, int number) {
    set.SetATSNumber(number);
    CAOBNode& aob = set.AppendAOB();
    PCMCodingMode mode;
    mode.SetBitsPerSample(24);
    mode.SetBitsPerSample(24, 2);
    mode.SetSamplingRate(96000);
    mode.SetSamplingRate(96000, 2);
    mode.SetChannelAssignment(1);
    aob.SetAudioType(mode);
    for (int c = 0; c < kChains; ++c) {
        CAPGCNode& chain = set.AppendPGC();
        chain.SetName("s" + std::to_string(number) + "c" + std::to_string(c));
        chain.SetIsATT(true);
        for (int t = 0; t < kTracks; ++t) {
            // Positions count the tracks of this set only and restart at 0 in every set. For chain
            // 2, track 3 the position is 17, so the index starts at logical block 136000 and at 17
            // minutes.
            const int position = c * kTracks + t;
            CATrackNode& track = aob.AppendTrack();
            track.SetName(chain.Name() + "t" + std::to_string(t));
            CIndexNode& index = track.AppendIndex();
            index.SetLBNumber(static_cast<uint32_t>(position * kMinutePacks));
            index.SetPackCount(kMinutePacks);
            index.SetStartTime(position * kMinute);
            index.SetPlayTime(kMinute);
            // The same minute is given twice: in 27 MHz ticks through SetPlayTime and as 5400000
            // ticks of 90 kHz.
            index.SetPlayTime90k(60 * 90000);
            chain.AppendProgram().SetTrack(&track);
        }
        // The title group and the ATS number both equal the set number. The title number and the
        // ATS title index both run from 1 to 5 within each set.
        PrecompiledGroupInfo title;
        title.titleGroup = number;
        title.titleNumber = c + 1;
        title.atsNumber = number;
        title.atsTitleIndex = c + 1;
        title.name = chain.Name();
        title.titleType = 1;
        plan.AMGNode().TitleList().Insert(title);
    }
}

void BM_AudioZoneInformationRecords(benchmark::State& state) {
    // The plan is built on a script tree holding only an empty AMG subtree; the sets are added
    // through the plan itself.
    AVTreeNodeRef script(new AVTree("DVDTitle"));
    script.AsTree()->GetOrAddTree("AMG");
    CVolumePlan plan(script.AsTree());
    plan.AudioVolume().AddATSPlans(kSets);
    int number = 1;
    // Sets are numbered from 1 in the order ATSPlans returns them.
    for (ATSPlan& set : plan.AudioVolume().ATSPlans()) AddSet(plan, set, number++);
    // The plan is built once, outside the loop, so only filling is timed. Every iteration refills
    // all nine sets and then the audio manager on the same plan.
    for (auto _ : state) {
        for (ATSPlan& set : plan.AudioVolume().ATSPlans()) CATSFiller(set).Run();
        CAMGFiller(plan).Run();
        benchmark::DoNotOptimize(plan.AMGNode().GetSAPPT().SAPP.size());
    }
}
BENCHMARK(BM_AudioZoneInformationRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
