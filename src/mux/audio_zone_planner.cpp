/*
 * Turns the script's audio-zone entries into plan nodes and multiplexes them. PlanAudioZone copies
 * the manager and volume values, plans and muxes the still-video set first when the zone has an
 * ASVS child, then runs PlanATS and MuxATS on each audio title set in turn and dumps its packs.
 * PlanATS appends every AOB before planning it with PlanAOB, which takes the coding mode from the
 * MLP stream or the stored rate and then adds tracks, index units and AU lists. Program chains are
 * planned after the AOBs because they look tracks up by name. The progress range is split along
 * the same path.
 */
#include "mux/audio_zone_planner.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "accessors/amg_precompiler.h"
#include "accessors/aos_accessor.h"
#include "accessors/manager_accessors.h"
#include "accessors/vts_accessors.h"
#include "build/debug_dump_file.h"
#include "mux/ats_muxer.h"
#include "mux/ats_pack_iterator.h"
#include "mux/audio_still_planner.h"
#include "mux/dvd_audio_au_lists.h"
#include "mux/mlp_au_planner.h"
#include "mux/pack_dump.h"
#include "planning/au_list_map.h"
#include "runtime/errors.h"
#include "runtime/time_values.h"
#include "streams/buffered_rt_stream.h"
#include "streams/universal_file_rt_stream.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

// Audio grid units per second; SecondsToGridUnits multiplies by it, so one second is 1323000000
// units.
constexpr double kGridPerSecond = 1323000000.0;
// Selectors for the two debug dumps; each one writes only when DebugDumpFile reports its file
// enabled.
constexpr int32_t kAOBListDump = 9;
constexpr int32_t kATSPackDump = 14;
constexpr const char* kDumpTitle = "After execution of MuxPlanner";

// The MLP source of an audio object, open while the object is planned.
struct MLPSource {
    // Owns the file that the buffered stream reads through a raw pointer. Members are destroyed in
    // reverse order, so the buffered stream goes before the file it reads.
    std::unique_ptr<universal_file_rt_stream> file;
    std::unique_ptr<buffered_rt_stream> buffered;
};

// Rates that PlanAOB marks as kAudioTypeAPCM48; any other rate must fall in the 44.1 kHz family or
// it is refused.
bool IsRate48Family(uint32_t rate) {
    return rate == 48000 || rate == 96000 || rate == 192000;
}

bool IsRate441Family(uint32_t rate) {
    return rate == 44100 || rate == 88200 || rate == 176400;
}

// The file lives on the heap, so moving the unique_ptrs out on return leaves the buffered stream's
// pointer to it valid.
MLPSource OpenMLPSource(const std::string& path) {
    MLPSource source;
    source.file = std::make_unique<universal_file_rt_stream>(path, file_open::kRead);
    // A non-zero status means the open failed; the buffered stream is never built over a failed
    // file.
    if (source.file->GetStatus() != 0) ThrowError("Error opening file " + path);
    source.buffered =
        std::make_unique<buffered_rt_stream>(source.file.get(), kMLPReadBuffer, 0, nullptr);
    return source;
}

// An LPCM source must hold every AU the list plans, or writing would run out of data.
void CheckPCMSourceSize(const std::string& path, int64_t play_time, const PCMCodingMode& mode,
                        int64_t step) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) ThrowError("Error opening file " + path);
    // Units rounds up: with end 100 and step 30, (100 + 29) / 30 gives 4 AUs, so the file must
    // hold 4 * FrameBytes() bytes. A play time of zero or less asks for no bytes.
    const int64_t end = MultiplyBy49(play_time);
    const uint64_t units = end > 0 ? static_cast<uint64_t>((end + step - 1) / step) : 0;
    if (size < units * mode.FrameBytes()) ThrowError("Premature end of file: " + path);
}

// ISRC and UPC/EAN codes go into the track's ISRC record whatever the coding. The down-mix flag
// then comes from the MLP substream info, from the entry's own matrix, or from the channel count,
// in that order.
void PlanTrack(CATrackNode& track, const CATrackArrayAccessor& entry, const PCMCodingMode& mode,
               bool packed, uint8_t substream_info, bool has_rti) {
    EncodeISRC(track.ISRC(), entry.GetISRC());
    EncodeUPCEAN(track.ISRC(), entry.GetUPC_EAN());
    if (packed) {
        // For MLP, a set bit 0 of the substream info gives flag 0, a clear one gives flag 1.
        track.SetDownMixFlag((substream_info & 1) != 0 ? 0 : 1);
    } else if (entry.HasDownMixMatrix()) {
        const PCMDownMix matrix = entry.GetDownMix();
        const int32_t index = entry.GetDownMixIndex();
        // An index inside [0, kMaxDownMixes) stores the matrix in that slot. A negative or too
        // large index stores it as the track's matrix instead.
        if (index >= 0 && index < ATSPlan::kMaxDownMixes) {
            track.SetDownMixAt(matrix, index);
        } else {
            track.SetDownMixMatrix(matrix);
        }
        track.SetDownMixFlag(0);
    } else {
        // With no matrix given, only layouts with more than two channels are flagged.
        track.SetDownMixFlag(mode.TotalChannels() > 2 ? 1 : 0);
    }
    if (has_rti) track.SetFlag(0, true);
}

// Numbers index units across the whole AOB, so the second track's first index continues after the
// first track's last. Requires frame_period > 0 and tracks already appended to aob in entry order.
void PlanIndexUnits(CAOBNode& aob, const CAOBArrayAccessor& entry, int64_t frame_period) {
    int32_t number = 0;
    double seconds = 0.0;
    int64_t previous = 0;
    for (int t = 0; t < entry.GetTrackCount(); ++t) {
        const CATrackArrayAccessor track_entry = entry.GetTrackAt(t);
        CATrackNode& track = aob.Tracks()[t];
        for (int j = 0; j < track_entry.GetIndexCount(); ++j) {
            const CIndexArrayAccessor cell = track_entry.GetIndexAt(j);
            CIndexNode& index = track.AppendIndex();
            index.SetNumber(number++);
            index.SetName(cell.GetName());
            // Silence is allowed only at j == 0, the first cell of each track.
            if (j > 0 && cell.IsSilent()) {
                ThrowError("Only the first cell in a program may be silent.");
            }
            index.SetIsSilent(cell.IsSilent());
            // Ends are snapped from the running total of seconds, not from each cell's length, so
            // rounding to the frame grid never builds up over many cells.
            seconds += cell.GetPlayTime();
            const int64_t end = SecondsToFrameGrid(seconds, frame_period);
            const int64_t start_ticks = previous / kAudioGridPerTick;
            const int64_t end_ticks = end / kAudioGridPerTick;
            index.SetStartTime(start_ticks);
            index.SetPlayTime(end_ticks - start_ticks);
            // Both ends are truncated by 300 before subtracting, so the differences telescope.
            // Summed over all indexes, they equal the last end_ticks / 300 exactly.
            index.SetPlayTime90k(static_cast<int32_t>(end_ticks / 300 - start_ticks / 300));
            previous = end;
        }
    }
}

void DumpATSPacks(ATSPlan& plan) {
    DebugDumpFile dump(kATSPackDump, kDumpTitle);
    if (!dump.IsEnabled()) return;
    for (ATSPackIterator packs(plan); !packs.AtEnd(); packs.Next()) {
        DumpPack(dump.Stream(), packs.CurrentPack());
    }
}

AVTree* SessionFileRegistry(const CLumoraAccessor& script) {
    AVTree* root = script.GetTree();
    AVTree* registry = root != nullptr ? AsTree(root->FindChild("sessionFiles")) : nullptr;
    if (registry == nullptr) ThrowError("Failed to find sessionFiles in authoring script.");
    return registry;
}

}  // namespace

int64_t SecondsToGridUnits(double seconds) {
    return static_cast<int64_t>(seconds * kGridPerSecond + 0.5);
}

int64_t SecondsToFrameGrid(double seconds, int64_t frame_period) {
    // Adding half a period and dropping the remainder rounds to the nearest frame. With period
    // 100, grid 150 becomes 200 and grid 149 becomes 100.
    const int64_t grid = SecondsToGridUnits(seconds) + (frame_period >> 1);
    return grid - grid % frame_period;
}

void PlanAOB(CAOBNode& aob, const CAOBArrayAccessor& entry, const ProgressRange& progress) {
    const std::string path = entry.GetSourceFile();
    aob.SetSourceFileName(path);
    PCMCodingMode mode;
    uint8_t substream_info = 0;
    // Declared here so the MLP stream stays open until PlanMLPAUs reads it again further down.
    MLPSource mlp;
    if (entry.IsPacked()) {
        aob.SetIsPacked(true);
        mlp = OpenMLPSource(path);
        MlpStreamHead head;
        // A true result from ReadMLPCodingMode is treated as a failed major sync.
        if (ReadMLPCodingMode(*mlp.buffered, head))
            ThrowError("MLP Major Sync error in file " + path);
        mode = head.codingMode;
        substream_info = head.substreamInfo;
    } else {
        // The stored rate is checked first: the coding mode refuses it in words of its own.
        const uint32_t rate = entry.GetCurrent()->Get("SR1")->GetUInt32();
        if (!IsRate48Family(rate) && !IsRate441Family(rate)) ThrowError("Illegal sampling rate.");
        mode = entry.GetCodingMode();
        // The audio type is set from the rate family because PlanAOB later chooses the AU grid and
        // list builder from it.
        mode.SetAudioType(IsRate48Family(rate) ? kAudioTypeAPCM48 : kAudioTypeAPCM441);
        // Channel-group bit shift and DRC are taken from the script only for LPCM; MLP objects
        // leave them unset here.
        aob.SetChGroup2BitShift(entry.GetChGroup2BitShift());
        aob.SetDRC(static_cast<uint8_t>(entry.GetDRC()));
    }
    aob.SetAudioType(mode);

    const bool has_rti = entry.HasRTTSource();
    for (int i = 0; i < entry.GetTrackCount(); ++i) {
        const CATrackArrayAccessor track_entry = entry.GetTrackAt(i);
        CATrackNode& track = aob.AppendTrack();
        track.SetName(track_entry.GetName());
        track.SetPosition(i);
        PlanTrack(track, track_entry, mode, entry.IsPacked(), substream_info, has_rti);
    }
    const auto frame_period = static_cast<int64_t>(mode.FramePeriod());
    // SecondsToFrameGrid takes a remainder by this period, so a zero period must stop here.
    if (frame_period <= 0) RequireFailed("framePeriod > 0", __FILE__, __LINE__);
    PlanIndexUnits(aob, entry, frame_period);

    const int64_t play_time = aob.PlayTime();
    // The RTI list is added before the audio list. Both start at 0 and span the AOB's play time.
    if (has_rti) AddRTIAUList(aob.AULists(), play_time, 0);
    if (entry.IsPacked()) {
        PlanMLPAUs(aob.AULists(), play_time, *mlp.buffered, 0, progress, path);
    } else if (mode.AudioType() == kAudioTypeAPCM48) {
        // The file size is checked before the AU list is built, so a short LPCM file fails before
        // any list exists.
        CheckPCMSourceSize(path, play_time, mode, kPCM48AUGrid);
        AddPCM48AUList(aob.AULists(), play_time, mode, 0, progress);
    } else {
        CheckPCMSourceSize(path, play_time, mode, kPCM441AUGrid);
        AddPCM441AUList(aob.AULists(), play_time, mode, 0, progress);
    }

    DebugDumpFile dump(kAOBListDump, kDumpTitle);
    if (dump.IsEnabled()) DumpAUListMap(dump.Stream(), aob.AULists());
}

void PlanAudioProgram(CAPGNode& program, const CAPGArrayAccessor& entry, ASVSPlan* asvs) {
    program.SetName(entry.GetName());
    const int count = entry.GetDListCount();
    // A program without display lists needs no still-video set, so asvs may be null only in that
    // case.
    if (count == 0) return;
    if (asvs == nullptr) RequireFailed("ASVSRef", __FILE__, __LINE__);
    const uint32_t timing = entry.GetDisplayTiming();
    // Display timing may be only 0 or 1.
    if (timing > 1) {
        ThrowError("Illegal value of DLIST display timing in program " + program.Name());
    }
    program.SetDisplayTiming(static_cast<int32_t>(timing));
    const uint32_t order = entry.GetDisplayOrder();
    // Display order may be 0, 2 or 3; 1 is refused like any other value.
    if (order != 0 && order != 2 && order != 3) {
        ThrowError("Illegal value of DLIST display order in program " + program.Name());
    }
    program.SetDisplayOrder(static_cast<int32_t>(order));
    const std::string unit_name = entry.GetAsvuReference();
    CASVUNode* unit = asvs->FindASVU(unit_name);
    if (unit == nullptr) ThrowError("Failed to find ASVU " + unit_name);
    program.SetASVUNumber(unit->Number());

    program.DLists().reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CDListArrayAccessor list = entry.GetDListAt(i);
        CDListNode& record = program.AppendDList();
        record.SetName(list.GetName());
        // An empty ASV reference leaves the record's ASV number as AppendDList made it.
        if (const std::string still = list.GetAsvReference(); !still.empty()) {
            CASVNode* asv = unit->FindASV(still);
            if (asv == nullptr) ThrowError("Failed to find ASV " + still);
            record.SetASVNumber(static_cast<int32_t>(asv->ID()));
        }
        record.SetForceSelect(list.GetForceSelect());
        record.SetPTS(SecondsTo27MHz(list.GetPTS()));
        record.SetMinDuration(SecondsTo27MHz(list.GetMinDuration()));
        record.SetMaxDuration(SecondsTo27MHz(list.GetMaxDuration()));
        record.SetStartEffectMode(list.GetStartEffectMode());
        record.SetStartEffectTime(SecondsTo27MHz(list.GetStartEffectTime()));
        record.SetEndEffectMode(list.GetEndEffectMode());
        record.SetEndEffectTime(SecondsTo27MHz(list.GetEndEffectTime()));
    }
    // The home DLIST is resolved only after all records exist, since DListNumber searches the
    // records appended above. A negative result means no match.
    if (const std::string home = entry.GetHomeDLIST(); !home.empty()) {
        const int32_t number = program.DListNumber(home);
        if (number < 0) ThrowError("Unable to find Home DLIST " + home);
        program.SetHomeDList(number);
    }
}

void PlanATS(ATSPlan& plan, const CATSArrayAccessor& ats, const ProgressRange& progress) {
    const int aob_count = ats.GetAOBCount();
    const std::vector<ProgressRange> parts = progress.Split(static_cast<uint32_t>(aob_count));
    // All AOB nodes are appended before any is planned, so plan.AOBs() already has its final size
    // while each one is filled.
    for (int i = 0; i < aob_count; ++i) plan.AppendAOB();
    for (int i = 0; i < aob_count; ++i) {
        const CAOBArrayAccessor entry = ats.GetAOBAt(i);
        CAOBNode& aob = plan.AOBs()[i];
        // AOB IDs count from 1 in script order.
        aob.SetID(static_cast<uint32_t>(i + 1));
        aob.SetName(entry.GetName());
        PlanAOB(aob, entry, parts[i]);
    }
    // Without an owning volume there is no still-video set, and any program with DLISTs then fails
    // inside PlanAudioProgram.
    ASVSPlan* asvs = plan.Owner() != nullptr ? &plan.Owner()->ASVS() : nullptr;
    for (int c = 0; c < ats.GetAPGCCount(); ++c) {
        const CAPGCArrayAccessor chain = ats.GetAPGCAt(c);
        CAPGCNode& pgc = plan.AppendPGC();
        pgc.SetName(chain.GetName());
        pgc.SetTitleNumber(static_cast<int32_t>(chain.GetTitleNumber()));
        pgc.SetTitleGroup(static_cast<int32_t>(chain.GetTitleGroup()));
        pgc.SetIsATT(chain.IsATT());
        int32_t cell = 0;
        int with_dlists = 0;
        for (int p = 0; p < chain.GetAPGCount(); ++p) {
            const CAPGArrayAccessor entry = chain.GetAPGAt(p);
            const std::string reference = entry.GetPgReference();
            // Track lookup goes through the whole title set, so it relies on every AOB having been
            // planned by the loop above.
            CATrackNode* track = plan.FindTrack(reference);
            if (track == nullptr) {
                ThrowError("Failed to find track " + reference + " for PGC " + pgc.Name());
            }
            CAPGNode& program = pgc.AppendProgram();
            program.SetTrack(track);
            PlanAudioProgram(program, entry, asvs);
            // Cells are numbered from 1 across the whole chain, one per index. Programs with 2 and
            // 3 indexes get cells 1-2 and 3-5.
            for (const CIndexNode& index : track->Indexes()) {
                pgc.SetCellNumber(index.Name(), program.Name(), ++cell);
            }
            if (entry.GetDListCount() > 0) ++with_dlists;
        }
        // A chain must have DLISTs in all of its programs or in none of them.
        if (with_dlists != 0 && with_dlists != chain.GetAPGCount()) {
            ThrowError("All programs within PGC " + pgc.Name() + " must have DLISTs.");
        }
    }
    const AudioVolumePlan* volume = plan.Owner();
    if (volume != nullptr && volume->Owner() != nullptr &&
        volume->Owner()->DiscEncryptionStatus() == 1) {
        plan.SetIsCopyrighted(ats.IsCopyrighted() ? 1 : 0);
        plan.SetCSS(ats.GetCSS() ? 1 : 0);
        plan.SetCopyrights(static_cast<uint8_t>(ats.GetCopyrights()));
    }
}

void NumberVideoATS(CVolumePlan& plan, const CLumoraAccessor& script, uint32_t ats_count) {
    if (ats_count == 0) return;
    int marked = -1;
    // Every title set is checked, so a second IsATS mark is refused even when it lies beyond the
    // plan's VTS nodes.
    for (int i = 0; i < script.GetVTSCount(); ++i) {
        const CVTSArrayAccessor vts = script.GetVTSAt(i);
        if (!vts.IsATS()) continue;
        if (marked >= 0) {
            ThrowError("Title sets " + script.GetVTSAt(marked).GetName() + " and " + vts.GetName() +
                       " are both marked IsATS; their audio title set files would collide.");
        }
        marked = i;
    }
    if (marked < 0 || static_cast<uint32_t>(marked) >= plan.VTSCount()) return;
    // The marked set takes the number after the audio title sets: with 3 of them it becomes 4.
    plan.VTSNodes()[static_cast<size_t>(marked)].SetATSNumber(static_cast<int32_t>(ats_count + 1));
}

void PlanAudioZone(CVolumePlan& plan, CLumoraAccessor script, const ProgressRange& progress) {
    CAOSAccessor zone(script);
    const int count = zone.GetATSCount();
    if (script.HasAMG()) {
        const CAMGAccessor amg = script.GetAMG();
        plan.AMGNode().SetHGR_INF(static_cast<uint32_t>(amg.GetHGR_INF()));
        plan.AMGNode().SetAPFlag(amg.GetAPFlag() ? 1 : 0);
    }
    // Runs whether or not the script has an AMG entry.
    AMGPrecompiler::Run(script, &plan.AMGNode().TitleList());

    AudioVolumePlan& volume = plan.AudioVolume();
    volume.SetNumberOfVolumes(zone.GetNumberOfVolumes());
    volume.SetVolumeNumber(zone.GetVolumeNumber());
    volume.SetDiskSide(zone.GetDiskSide());
    volume.SetPVR_ID(zone.GetProviderID());
    plan.AMGNode().SetSAMGBaseSector(static_cast<uint32_t>(zone.GetSAMGBaseSector()));

    // The count is checked before any title set is planned, so too many sets leaves only the
    // manager and volume values set.
    if (count > ATSPlan::kMaxATSNumber) {
        ThrowError("The audio zone has " + std::to_string(count) +
                   " audio title sets; at most 99 can be numbered.");
    }
    const bool has_stills =
        zone.GetZone() != nullptr && zone.GetZone()->FindChild("ASVS") != nullptr;
    // One progress part for the still-video set, if any, and one per title set. Two sets with
    // stills give 3 parts, the stills taking the first.
    const uint32_t part_count = static_cast<uint32_t>(count) + (has_stills ? 1 : 0);
    if (part_count == 0) return;
    const std::vector<ProgressRange> parts = progress.Split(part_count);
    size_t next_part = 0;
    if (has_stills) {
        AVTree* registry = SessionFileRegistry(script);
        PlanASVS(volume.ASVS(), zone.GetASVS(), registry);
        MuxASVS(volume.ASVS(), parts[next_part++]);
    }
    // Only tops up the plan list, so plans already present are reused and extra ones are left in
    // place.
    if (volume.ATSPlanCount() < static_cast<uint32_t>(count)) {
        volume.AddATSPlans(static_cast<uint32_t>(count) - volume.ATSPlanCount());
    }
    // Called before the loop so the video title set's number is fixed before any audio title set
    // is muxed.
    NumberVideoATS(plan, script, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        // Each title set's part goes one tenth to planning and nine tenths to multiplexing.
        const std::vector<ProgressRange> halves = parts[next_part++].SplitWeighted({0.1, 0.9});
        ATSPlan& ats = volume.ATSPlans()[static_cast<size_t>(i)];
        ats.SetATSNumber(i + 1);
        PlanATS(ats, zone.GetATSAt(i), halves[0]);
        MuxATS(ats, halves[1]);
        DumpATSPacks(ats);
    }
}

}  // namespace lumora
