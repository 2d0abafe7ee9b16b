/*
 * Builds a VOB's navigation-pack AU list, with one unit per VOBU, and a DivX AU list sampled from
 * the video list. PlanPCIAUs only copies VOBU times. PlanHighlightAUs first reads every highlight
 * AU from the track source and snaps it to the frame grid; AssignHighlightsToVOBUs then marks each
 * VOBU with the highlight it shows, as new or repeated, before the records are appended. A
 * highlight the VOBUs cannot hold raises an "HLI buffer overflow." error located at its VOB time.
 */
#include "planning/pci_au_planner.h"

#include <memory>
#include <new>

#include "planning/divx_au_list.h"
#include "planning/planning_error.h"
#include "planning/video_au_list.h"
#include "runtime/progress.h"
#include "runtime/time_values.h"
#include "sessions/core/session_codes.h"

namespace lumora {
namespace {

constexpr uint32_t kNoHighlight = 0;
constexpr uint32_t kNewHighlight = 1;
constexpr uint32_t kRepeatHighlight = 2;

PCIAUList& StorePCIList(AUListMap& lists, int64_t field_period) {
    // The list is stored as kind NAV under index 0; if the stored result is not a PCIAUList, that
    // is reported as an allocation failure.
    auto* list = dynamic_cast<PCIAUList*>(Insert(
        lists,
        std::make_unique<PCIAUList>(AUList::StreamType::kNAV, static_cast<int32_t>(field_period)),
        0));
    if (list == nullptr) throw std::bad_alloc();
    return *list;
}

std::vector<PCIAURecord> VOBURecords(const std::vector<VOBUTimes>& vobus) {
    std::vector<PCIAURecord> records;
    records.reserve(vobus.size());
    for (const VOBUTimes& vobu : vobus) {
        PCIAURecord record;
        record.start = vobu.start;
        record.duration = vobu.duration;
        records.push_back(record);
    }
    return records;
}

[[noreturn]] void Overflow(const HighlightRecord& highlight, const AUPlanVOB& vob) {
    throw pgc_error("HLI buffer overflow.", vob.LocateVOBTime(highlight.time));
}

}  // namespace

void AssignHighlightsToVOBUs(std::vector<PCIAURecord>& vobus,
                             const std::vector<HighlightRecord>& highlights, const AUPlanVOB& vob) {
    // From the last VOBU back: a highlight becomes pending once it still shows at a VOBU's start
    // and stays pending until the VOBU in which it begins.
    size_t remaining = highlights.size();
    std::vector<const HighlightRecord*> pending;
    for (auto vobu = vobus.rbegin(); vobu != vobus.rend(); ++vobu) {
        // For example, with highlights H1 (0, 100) and H2 (100, 50) and VOBUs at 0, 60, 100 and
        // 130, going backwards gives: 130 repeats H2, 100 marks H2 new, 60 repeats H1 and 0 marks
        // H1 new.
        while (remaining > 0 &&
               highlights[remaining - 1].time + highlights[remaining - 1].duration > vobu->start) {
            pending.push_back(&highlights[--remaining]);
        }
        // A VOBU carries one highlight, so two highlights still showing at its start cannot both
        // be held.
        if (pending.size() > 1) Overflow(*pending.back(), vob);
        if (pending.empty()) {
            vobu->hli_kind = kNoHighlight;
            vobu->hli_duration = 0;
            continue;
        }
        const HighlightRecord& highlight = *pending.front();
        vobu->hli_field = highlight.value;
        vobu->hli_start = highlight.time;
        vobu->hli_duration = highlight.duration;
        // The highlight begins in this VOBU, so earlier VOBUs start before it and no longer carry
        // it.
        if (highlight.time >= vobu->start) {
            vobu->hli_kind = kNewHighlight;
            pending.clear();
        } else {
            vobu->hli_kind = kRepeatHighlight;
        }
    }
    // A highlight that begins before the first VOBU, or that no VOBU took.
    if (!pending.empty()) Overflow(*pending.front(), vob);
    if (remaining > 0) Overflow(highlights[remaining - 1], vob);
}

void PlanHighlightAUs(AUListMap& lists, int64_t field_period, int64_t video_start,
                      const std::vector<VOBUTimes>& vobus, AUTrackSource& source, AUPlanVOB& vob,
                      const ProgressRange& progress) {
    PCIAUList& list = StorePCIList(lists, field_period);
    list.SetTrack(source.Track());
    // A frame is two fields; highlights are snapped to whole frames.
    const int64_t frame_period = 2 * field_period;

    std::vector<HighlightRecord> highlights;
    int32_t status = 0;
    // The source must already sit on its first AU; NextAU answering 0 means there is another AU to
    // read.
    do {
        const TrackAURecord& au = source.CurrentAU();
        HighlightRecord highlight;
        // Rounded relative to the video start; for example, with a field period of 1800 the frame
        // is 3600, and an offset of 5000 becomes 3600.
        highlight.time =
            video_start + RoundToNearestMultiple(au.vobTime - video_start, frame_period);
        highlight.duration = RoundToNearestMultiple(au.duration, frame_period);
        highlights.push_back(highlight);
    } while ((status = source.NextAU()) == 0);
    // End of stream is the only normal way out of the loop; any other status is a stream error.
    if (status != session_code::kEndOfStream) {
        throw pgc_error(StreamErrorText("DVDStream API HLI stream returned error = ", status),
                        vob.LocateVOBTime(highlights.back().time));
    }

    std::vector<PCIAURecord> records = VOBURecords(vobus);
    AssignHighlightsToVOBUs(records, highlights, vob);
    list.Reserve(static_cast<uint32_t>(records.size()));
    for (const PCIAURecord& record : records) list.AddAU(record);
    progress.Map(1.0);
}

void PlanPCIAUs(AUListMap& lists, int64_t field_period, const std::vector<VOBUTimes>& vobus) {
    PCIAUList& list = StorePCIList(lists, field_period);
    list.Reserve(static_cast<uint32_t>(vobus.size()));
    for (const PCIAURecord& record : VOBURecords(vobus)) list.AddAU(record);
}

void PlanDIVXAUs(AUListMap& lists, uint32_t interval) {
    const auto* video =
        dynamic_cast<const VideoAUList*>(Find(lists, AUList::StreamType::kVideo, 0));
    // Nothing is built without a video list, or with interval 0, which would otherwise divide by
    // zero below.
    if (video == nullptr || interval == 0) return;
    auto* list = dynamic_cast<DIVXAUList*>(
        Insert(lists, std::make_unique<DIVXAUList>(video->FieldPeriod()), 0));
    if (list == nullptr) throw std::bad_alloc();
    // For example, 100 video AUs with interval 15 reserve 7 entries, for indexes 0, 15, …, 90.
    list->Reserve(video->Size() / interval + 1);
    uint32_t index = 0;
    for (AUIterator at = video->Begin(); !at.AtEnd(); at.Next(), ++index) {
        if (index % interval == 0) list->AddAU({at.PTS(), at.Time()});
    }
}

}  // namespace lumora
