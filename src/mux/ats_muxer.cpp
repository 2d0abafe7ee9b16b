/*
 * Multiplexes a set in three stages over its program streams in file order. First, each stream is
 * planned into packs from its leaves. Then each is multiplexed alone with a VOBMuxer. Last, the
 * packs are numbered across the whole set and each stream is rebased so that its first pack sits
 * at SCR 0. Planning takes 30% of the progress range and multiplexing 70%. The overrun report file
 * is truncated before any work, so it stays empty unless a stream overruns.
 */
#include "mux/ats_muxer.h"

#include <fstream>
#include <limits>
#include <vector>

#include "mux/ats_pack_iterator.h"
#include "mux/leaf_iterator.h"
#include "mux/pack_dump.h"
#include "mux/pack_iterators.h"
#include "mux/plan_program_stream.h"
#include "mux/vob_muxer.h"
#include "planning/volume_plan.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// The interval given to the ProgressStepper of the multiplexing stage.
constexpr uint32_t kProgressInterval = 2000;

// An audio object plans over its list of leaves. Any other stream must be a still with a single
// entry; the reference cast throws std::bad_cast when it is neither.
LeafIterator LeavesOf(ProgramStream& stream) {
    if (auto* aob = dynamic_cast<CAOBNode*>(&stream)) {
        return LeafIterator(std::make_unique<EntryListCursor>(aob->Leaves(), false));
    }
    return LeafIterator(dynamic_cast<CASVNode&>(stream).Entry(), false);
}

// A null volume, a volume without an owner and an empty base directory all raise the same error.
std::string OutputFolder(const AudioVolumePlan* volume) {
    const std::string folder =
        volume != nullptr && volume->Owner() != nullptr ? volume->Owner()->BaseDirectory() : "";
    if (folder.empty()) ThrowError("No output folder is set for the volume.");
    return folder;
}

void WriteOverrunReport(ProgramStream& stream, const StreamKey& key, int64_t scr,
                        std::ostream& report) {
    report << "Overrun on ";
    WriteStreamKey(report, key);
    // Dividing by 300 turns the 27 MHz SCR into 90 kHz ticks, e.g. 27000000 → 90000.
    report << " at SCR " << scr / 300 << ".\n";
    uint32_t listed = 0;
    uint32_t position = 0;
    // position counts every pack, skipped ones too, so the printed LBN is the pack's place in the
    // stream. Packs with SCR 0 are neither listed nor counted toward the limit.
    for (VOBPackIterator packs(stream.PackLists()); !packs.AtEnd() && listed < kOverrunReportPacks;
         packs.Next(), ++position) {
        const Pack& pack = packs.CurrentPack();
        if (pack.SCR() == 0) continue;
        report << "LBN = " << position << "; ";
        DumpPack(report, pack);
        ++listed;
    }
    report.flush();
}

// Each leaf entry gets the iterator's set-wide count at its first pack and the length of its run.
// Packs without an entry are skipped and do not break a run. E.g. entries A, A, B give A a pack
// count of 2 and B a pack count of 1.
void NumberPacks(const std::vector<ProgramStream*>& streams) {
    ProgramStreamEntry* previous = nullptr;
    int32_t run = 0;
    for (ATSPackIterator packs(streams); !packs.AtEnd(); packs.Next()) {
        ProgramStreamEntry* entry = packs.CurrentPack().Entry();
        if (entry == nullptr) continue;
        if (entry != previous) {
            entry->SetLBNumber(packs.Count());
            run = 0;
            previous = entry;
        }
        entry->SetPackCount(++run);
    }
}

void MuxSet(const std::vector<ProgramStream*>& streams, const ProgressRange& progress,
            const std::string& folder) {
    const std::string path = folder + kMuxErrorFileName;
    std::ofstream report(path, std::ios::out | std::ios::trunc);
    if (!report) ThrowError("Couldn't create the overrun report \"" + path + "\".");
    const std::vector<ProgressRange> steps = progress.SplitWeighted({0.3, 0.7});

    // Planning progress is split evenly among the streams, whatever their sizes.
    const std::vector<ProgressRange> parts = steps[0].Split(static_cast<uint32_t>(streams.size()));
    for (size_t i = 0; i < streams.size(); ++i) {
        ProgramStream& stream = *streams[i];
        PlanProgramStreamPacks(stream.PackLists(), stream.AULists(), &stream, LeavesOf(stream),
                               parts[i]);
    }

    // The pack total is only known after planning, and it sizes the stepper.
    uint32_t packs = 0;
    for (const ProgramStream* stream : streams) packs += stream->PackCount();
    ProgressStepper stepper(steps[1], packs, kProgressInterval);
    // The first overrun throws, so later streams are left unmultiplexed.
    for (ProgramStream* stream : streams) MultiplexProgramStream(*stream, stepper, report);
    report.close();

    // Numbering walks the final packs across the whole set, so every stream must be multiplexed
    // first. Rebasing then shifts each stream by its own first SCR.
    NumberPacks(streams);
    for (ProgramStream* stream : streams) RebaseProgramStream(*stream);
}

}  // namespace

void MultiplexProgramStream(ProgramStream& stream, ProgressStepper& stepper, std::ostream& report) {
    // One muxer covers the whole stream: it starts at 0 and has no end limit.
    VOBMuxer muxer(&stream, 0, std::numeric_limits<int64_t>::max());
    for (;;) {
        StreamKey slot;
        bool forced = false;
        const bool done = muxer.Step(true, slot, forced);
        // A slot of any kind other than kNone names the stream that overran; the report is written
        // before the throw.
        if (slot.kind != PlanStreamType::kNone) {
            WriteOverrunReport(stream, slot, muxer.SCR(), report);
            ThrowError("Buffer overrun.");
        }
        // The overrun test comes before the done check, so an overrun on the last step still
        // fails.
        if (done) return;
        stepper.Step();
    }
}

void RebaseProgramStream(ProgramStream& stream) {
    VOBPackIterator packs(stream.PackLists());
    if (packs.AtEnd()) return;
    // E.g. a first pack at SCR 1800 moves the start of every AU list, and of the stream, 1800
    // earlier. An empty stream is left as it is.
    const int64_t first = packs.CurrentPack().SCR();
    for (auto& [key, list] : stream.AULists()) {
        if (!list) RequireFailed("auPlanp", __FILE__, __LINE__);
        list->SetStartTime(list->StartTime() - first);
    }
    stream.SetStartTime(stream.StartTime() - first);
}

// The report goes into the base directory of the volume's owner.
void MuxATS(ATSPlan& plan, const ProgressRange& progress) {
    MuxATS(plan, progress, OutputFolder(plan.Owner()));
}

void MuxASVS(ASVSPlan& plan, const ProgressRange& progress) {
    MuxASVS(plan, progress, OutputFolder(plan.Owner()));
}

void MuxATS(ATSPlan& plan, const ProgressRange& progress, const std::string& folder) {
    MuxSet(SetProgramStreams(plan), progress, folder);
}

void MuxASVS(ASVSPlan& plan, const ProgressRange& progress, const std::string& folder) {
    MuxSet(SetProgramStreams(plan), progress, folder);
}

}  // namespace lumora
