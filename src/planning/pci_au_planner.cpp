#include "planning/pci_au_planner.h"

#include <memory>
#include <new>

#include "planning/divx_au_list.h"
#include "planning/planning_error.h"
#include "planning/video_au_list.h"
#include "runtime/progress.h"
#include "runtime/time_values.h"
#include "sessions/session_codes.h"

namespace lumora {
namespace {

constexpr uint32_t kNoHighlight = 0;
constexpr uint32_t kNewHighlight = 1;
constexpr uint32_t kRepeatHighlight = 2;

PCIAUList& StorePCIList(AUListMap& lists, int64_t field_period) {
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
    if (vobus.empty()) return;
    for (const HighlightRecord& highlight : highlights) {
        if (highlight.time < vobus.front().start) Overflow(highlight, vob);
    }
    // Both tables are in time order: the first highlight that can still show in a VOBU only
    // moves forward.
    size_t first = 0;
    for (PCIAURecord& vobu : vobus) {
        const int64_t start = vobu.start;
        const int64_t end = vobu.start + vobu.duration;
        while (first < highlights.size() &&
               highlights[first].time + highlights[first].duration <= start &&
               highlights[first].time < start) {
            ++first;
        }
        vobu.hli_kind = kNoHighlight;
        const HighlightRecord* showing = nullptr;
        for (size_t i = first; i < highlights.size() && highlights[i].time < end; ++i) {
            const HighlightRecord& highlight = highlights[i];
            const bool begins_here = highlight.time >= start;
            const bool still_showing = highlight.time + highlight.duration > start;
            if (!begins_here && !still_showing) continue;
            if (showing != nullptr) Overflow(highlight, vob);
            showing = &highlight;
            vobu.hli_kind = begins_here ? kNewHighlight : kRepeatHighlight;
            vobu.hli_field = highlight.value;
            vobu.hli_start = highlight.time;
            vobu.hli_duration = highlight.duration;
        }
    }
}

void PlanHighlightAUs(AUListMap& lists, int64_t field_period, int64_t video_start,
                      const std::vector<VOBUTimes>& vobus, AUTrackSource& source, AUPlanVOB& vob,
                      const ProgressRange& progress) {
    PCIAUList& list = StorePCIList(lists, field_period);
    list.SetTrack(source.Track());
    const int64_t frame_period = 2 * field_period;

    std::vector<HighlightRecord> highlights;
    int32_t status = 0;
    do {
        const TrackAURecord& au = source.CurrentAU();
        HighlightRecord highlight;
        highlight.time =
            video_start + RoundToNearestMultiple(au.vobTime - video_start, frame_period);
        highlight.duration = RoundToNearestMultiple(au.duration, frame_period);
        highlights.push_back(highlight);
    } while ((status = source.NextAU()) == 0);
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
    if (video == nullptr || interval == 0) return;
    auto* list = dynamic_cast<DIVXAUList*>(
        Insert(lists, std::make_unique<DIVXAUList>(video->FieldPeriod()), 0));
    if (list == nullptr) throw std::bad_alloc();
    list->Reserve(video->Size() / interval + 1);
    uint32_t index = 0;
    for (AUIterator at = video->Begin(); !at.AtEnd(); at.Next(), ++index) {
        if (index % interval == 0) list->AddAU({at.PTS(), at.Time()});
    }
}

}  // namespace lumora
