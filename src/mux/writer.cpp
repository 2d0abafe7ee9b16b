/*
 * Turns a finished volume plan into files. Write counts every pack for progress, writes the audio
 * zone when present, then the video manager's information file, its backup and its menu VOBs, then
 * each title set's information files with its menu and title VOBs. Information files are
 * serialized into memory once and written twice, under IFO and BUP names. WriteVOBs walks a
 * domain's packs in order: it opens a track reader at a stream's first pack in a VOB and releases
 * it at the last, chooses the scrambling of each pack and hands the pack to the navigation or data
 * packer. It then copies the sector header and commits the block. The sector-header state is set
 * for each manager or title set, first for its information files and then for its VOBs, before
 * those writes read it.
 */
#include "mux/writer.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "build/build_log.h"
#include "build/debug_log.h"
#include "build/stop_exceptions.h"
#include "files/paths/file_utilities.h"
#include "mux/nav_walk_title.h"
#include "mux/pack_queries.h"
#include "mux/raw_output_file.h"
#include "mux/scramble_planner.h"
#include "planning/domain_nodes.h"
#include "planning/track_es_accessor.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "planning/volume_plan.h"
#include "records/byte_stream.h"
#include "records/vmgi.h"
#include "records/vtsi.h"
#include "runtime/errors.h"
#include "sessions/core/session_codes.h"

namespace lumora {

namespace {

// These are the debug channels of the writer and of each title set. The next value is the log
// level at which written file names are logged. The last is the interval given to the progress
// stepper.
constexpr int32_t kDebugWriter = 44;
constexpr int32_t kDebugWriterTitleSets = 45;
constexpr int32_t kWriterLogLevel = 3;
constexpr uint32_t kProgressInterval = 32;

// The file types given to information files and to their backups; both use the volume creator
// code.
constexpr uint32_t kIFOType = FourCharCode("dVIF");
constexpr uint32_t kBUPType = FourCharCode("dVBU");

// Formats names such as title set 3 with suffix "1.VOB" into "VTS_03_1.VOB". %02u pads to two
// digits, and snprintf cuts anything past 15 characters.
std::string TitleSetName(uint32_t titleSet, const char* suffix) {
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02u_%s", titleSet, suffix);
    return name;
}

void LogWriting(const char* what, const std::string& name) {
    // The level is checked first, so the log object and the name string are built only when the
    // entry would be kept.
    if (BuildLog::LogLevel() < kWriterLogLevel) return;
    BuildLog log(kWriterLogLevel);
    if (log.IsEnabled()) log.WriteEntry(true, std::string(what) + name + "\n");
}

// The highlight records of a navigation stream, read through its track reader.
class TrackHighlightSource : public HighlightSource {
  public:
    explicit TrackHighlightSource(CTrackESAccessor& track) : track_(track) {}
    int32_t ReadHLI(uint8_t* buffer, int64_t duration) override {
        // The read that reaches the end of the last segment still delivers its record; the
        // track then has no further segment, which only a later read may take for an error.
        const int32_t result = track_.ReadHLI(buffer, duration);
        return result == session_code::kEndOfStream ? 0 : result;
    }

  private:
    CTrackESAccessor& track_;
};

}  // namespace

// std::less gives a total order even on unrelated pointers, which the built-in < does not promise.
// This keeps the map valid when readers of the same track in two VOBs differ only by stream.
bool Writer::ReaderKeyLess::operator()(const ReaderKey& x, const ReaderKey& y) const {
    if (x.first != y.first) return std::less<const ProgramStream*>()(x.first, y.first);
    return StreamKeyLess()(x.second, y.second);
}

Writer::Writer(CVolumePlan& plan) : plan_(plan) {}

Writer::~Writer() = default;

std::string Writer::VOBPath(Domain domain, uint32_t titleSet) const {
    // Title set 2 in the title domain gives "VTS_02_1.VOB". The audio-manager domain, and any
    // value outside the three video ones, falls through to AUDIO_TS.VOB in the audio folder.
    switch (domain) {
        case kVideoManagerMenus:
            return plan_.VideoTSPath() + "VIDEO_TS.VOB";
        case kTitleSetMenus:
            return plan_.VideoTSPath() + TitleSetName(titleSet, "0.VOB");
        case kTitleSetTitles:
            return plan_.VideoTSPath() + TitleSetName(titleSet, "1.VOB");
        case kAudioManagerMenus:
            break;
    }
    return plan_.AudioTSPath() + "AUDIO_TS.VOB";
}

void Writer::Write(const ProgressRange& range) {
    DebugLog(kDebugWriter, "Entering Writer\n");
    // The encryption status decides the sector headers. In WriteVOBs it also decides whether the
    // navigation packer gets the domain's APS level.
    discEncryptionStatus_ = plan_.DiscEncryptionStatus();
    headers_ = SectorHeaders(discEncryptionStatus_);

    // Every pack written is one step: the title-set menus count as well, so that the progress
    // reaches its end only with the last pack.
    uint64_t total = AudioZonePackCount();
    // Video-manager menu packs are counted only when the plan marks the menu as not empty.
    if (!plan_.VMGMenuIsEmpty()) total += plan_.VMGNode().MenuDomain().VOBS().PackCount();
    for (const CVTSNode& vts : plan_.VTSNodes()) {
        total += vts.MenuDomain().VOBS().PackCount();
        total += vts.TitleDomain().VOBS().PackCount();
    }
    // A plan with no packs still gets one step, so the stepper never has an empty range. Totals
    // beyond 32 bits are capped at UINT32_MAX.
    if (total == 0) total = 1;
    ProgressStepper stepper(range, static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX)),
                            kProgressInterval);

    // The audio zone is written first and advances the same stepper as the video files.
    if (plan_.HasAudioTitleSets()) WriteAudioZone(stepper);

    DebugLog(kDebugWriter, "  Writing VMG\n");
    CVMGNode& vmg = plan_.VMGNode();
    // The header is set for information files (false) before the IFO and for presentation data
    // (true) before the menu VOBs. WriteInformationFile and the block writes both read the current
    // header.
    headers_.SetSectorHeader(vmg, kVideoManagerCode, false);
    // The VMG information files are written when there is a menu or at least one title set; a
    // volume with neither writes none.
    if (!plan_.VMGMenuIsEmpty() || plan_.VTSCount() != 0) WriteVMG(vmg.GetVMGI());
    VOBSNode& vmgMenus = vmg.MenuDomain().VOBS();
    if (vmgMenus.VOBUCount() != 0) {
        headers_.SetSectorHeader(vmg, kVideoManagerCode, true);
        WriteVOBs(vmgMenus, 0, vmg.MenuDomain().VideoAttributes().VideoFormat(), kVideoManagerMenus,
                  stepper);
    }

    DebugLog(kDebugWriter, "  Writing VTS\n");
    // Title sets are numbered from 1 in plan order. The number is both the sector-header code and
    // the nn of the file names.
    uint32_t n = 0;
    for (CVTSNode& vts : plan_.VTSNodes()) {
        ++n;
        DebugLog(kDebugWriterTitleSets, "  Writing VTS " + std::to_string(n) + "\n");
        const auto code = static_cast<uint8_t>(n);
        headers_.SetSectorHeader(vts, code, false);
        WriteVTS(vts.GetVTSI(), n);
        headers_.SetSectorHeader(vts, code, true);
        DomainPlan& menus = vts.MenuDomain();
        if (menus.VOBS().VOBUCount() != 0) {
            WriteVOBs(menus.VOBS(), n, menus.VideoAttributes().VideoFormat(), kTitleSetMenus,
                      stepper);
        }
        DomainPlan& titles = vts.TitleDomain();
        if (titles.VOBS().VOBUCount() != 0) {
            WriteVOBs(titles.VOBS(), n, titles.VideoAttributes().VideoFormat(), kTitleSetTitles,
                      stepper);
        }
    }
    DebugLog(kDebugWriter, "Leaving Writer...\n");
}

// The bytes are written whole before the sector headers are added to the finished file and its
// type and creator are set.
void Writer::WriteInformationFile(const std::string& path, const uint8_t* data, size_t size,
                                  uint32_t type) {
    LogWriting("Writing:\t", path);
    WriteWholeFile(path, data, size);
    headers_.AddSectorHeaders(path);
    FileUtilities::SetFileTypeAndCreator(path, type, kVolumeFileCreator);
}

void Writer::WriteVMG(VMGI& vmgi) {
    MemorySink sink;
    // The record is serialized once, so the IFO and the BUP receive identical bytes.
    vmgi.Write(sink, false);
    const std::vector<Byte>& bytes = sink.Bytes();
    WriteInformationFile(plan_.VideoTSPath() + "VIDEO_TS.IFO", bytes.data(), bytes.size(),
                         kIFOType);
    WriteInformationFile(plan_.VideoTSPath() + "VIDEO_TS.BUP", bytes.data(), bytes.size(),
                         kBUPType);
}

void Writer::WriteVTS(VTSI& vtsi, uint32_t titleSet) {
    MemorySink sink;
    vtsi.Write(sink, false);
    const std::vector<Byte>& bytes = sink.Bytes();
    WriteInformationFile(plan_.VideoTSPath() + TitleSetName(titleSet, "0.IFO"), bytes.data(),
                         bytes.size(), kIFOType);
    WriteInformationFile(plan_.VideoTSPath() + TitleSetName(titleSet, "0.BUP"), bytes.data(),
                         bytes.size(), kBUPType);
}

// Packs whose list has no track get no reader. At the first pack of a stream in a VOB, a new
// reader replaces whatever was stored under that key. Every later pack must find it there, or the
// build stops with an error.
CTrackESAccessor* Writer::ReaderFor(const Pack& pack) {
    const esTRACK* track = pack.List().AUs().Track();
    if (track == nullptr) return nullptr;
    const ReaderKey key{pack.List().Stream(), pack.Key()};
    if (IsFirstPackOfList(pack)) {
        std::unique_ptr<CTrackESAccessor>& reader = readers_[key];
        reader = std::make_unique<CTrackESAccessor>(track);
        return reader.get();
    }
    const auto found = readers_.find(key);
    if (found == readers_.end()) {
        ThrowError(
            "ERROR: Unable to find referenced track accessor.\n  Probable code error or bad "
            "Lumora\n");
    }
    return found->second.get();
}

// Called after the stream's last pack in the VOB has been packed, since the packer reads through
// the reader. Finding no reader under the key is an error.
void Writer::ReleaseReader(const Pack& pack) {
    if (pack.List().AUs().Track() == nullptr) return;
    if (readers_.erase({pack.List().Stream(), pack.Key()}) == 0) {
        ThrowError(
            "ERROR: Unable to destroy referenced track accessor.\n  Probable code error or bad "
            "Lumora\n");
    }
}

void Writer::WriteVOBs(VOBSNode& vobs, uint32_t titleSet, int32_t videoStandard, Domain domain,
                       ProgressStepper& stepper) {
    const std::string path = VOBPath(domain, titleSet);
    CDVDBlockIO file(headers_.InUse(), sectorsPerFile_);
    file.Open(path);
    FileUtilities::SetFileTypeAndCreator(path, kVOBFileType, kVolumeFileCreator);
    LogWriting("Writing:\t", path);
    // The domain's APS level reaches the navigation packer only when the encryption status is 1;
    // otherwise it gets 0.
    navPacker_.Configure(discEncryptionStatus_ == 1 ? headers_.Domain().apsLevel : 0,
                         videoStandard);

    // The navigation data of each VOB, found by a walk that runs ahead of the packs written and
    // reads the plan only as far ahead as it needs; a VOB's walk starts at its first pack.
    PlannedNavWalkTitle walkTitle(vobs);
    std::vector<VOBUNavWalk> walks;
    // The callback adds a walk for VOB v, with that VOB's subpicture streams marked present. The
    // packer later takes walks[tracker.CurrentVOB()], so a VOB's walk must exist before its
    // navigation pack is written.
    VOBUNavTracker tracker(walkTitle.Title(), walks, [&](uint16_t v) {
        VOBUNavWalk& walk = walks.emplace_back(walkTitle.Title(), v);
        for (uint8_t s = 0; s < VOBUNavInfo::kSubpictureStreams; ++s) {
            walk.SetSubpictureStreamPresent(
                s, walkTitle.VOBs()[v]->NavInfo().SubpictureStreamPresent(s));
        }
    });

    TitlePackIterator packs(vobs);
    ScramblePlanner scrambler;
    scrambler.Reset();
    for (; !packs.AtEnd(); packs.Next()) {
        // Cancellation is checked before each pack and ends the write with CancelException.
        if (stepper.IsCancelled()) throw CancelException();
        const Pack& pack = packs.CurrentPack();
        const PlanStreamType kind = pack.List().AUs().StreamType();
        const bool nav = kind == PlanStreamType::kNAV;
        if (nav && IsFirstPackOfList(pack)) {
            LogWriting("Writing VOB:\t", std::to_string(pack.List().Stream()->ID()));
        }
        CTrackESAccessor* reader = ReaderFor(pack);
        // In the audio-manager menus, a non-navigation pack whose entry carries the CSS flag gets
        // 2. In every other domain the planner decides per pack and gives 1. Otherwise the value
        // stays 0, meaning unscrambled.
        uint8_t scrambling = 0;
        if (domain == kAudioManagerMenus) {
            if (!nav && pack.Entry() != nullptr && pack.Entry()->CSSFlag()) scrambling = 2;
        } else if (scrambler.PlanVobu(pack)) {
            scrambling = 1;
        }

        // The tracker is brought up to the current pack count before packing, so the walk of this
        // pack's VOB is current.
        tracker.Compute(packs.Count(), packs.Count());

        CDVDBlock block;
        file.GetNextBlock(block);
        if (nav) {
            std::optional<TrackHighlightSource> highlight;
            // A pack without a track reader is packed with a null source.
            if (reader != nullptr) highlight.emplace(*reader);
            navPacker_.Pack(pack, scrambling, block.Data(), highlight ? &*highlight : nullptr,
                            &walks[tracker.CurrentVOB()]);
        } else {
            std::optional<TrackPayloadSource> payload;
            if (reader != nullptr) payload.emplace(*reader);
            dataPacker_.Pack(pack, scrambling, block.Data(), payload ? &*payload : nullptr);
        }
        // The reader is released only after packing, since the packer has just read through it.
        if (IsLastPackOfList(pack)) ReleaseReader(pack);
        // The copied header is marked scrambled whenever either scrambling value, 1 or 2, was
        // chosen.
        headers_.CopySectorHeader(block.Header(), scrambling != 0);
        block.Commit();
        stepper.Step();
    }
    file.Close();
}

}  // namespace lumora
