// The writer's audio folder: play pointers, the audio manager, the still video set and the
// audio title sets, written before the video folder.
#include <filesystem>
#include <string>
#include <vector>

#include "build/debug_log.h"
#include "build/stop_exceptions.h"
#include "files/paths/file_utilities.h"
#include "mux/aob_file_writer.h"
#include "mux/asvs_file_writer.h"
#include "mux/audio_zone_files.h"
#include "mux/raw_output_file.h"
#include "mux/writer.h"
#include "planning/domain_nodes.h"
#include "planning/vob_set.h"
#include "planning/volume_plan.h"
#include "records/amgi.h"
#include "records/asvsi.h"
#include "records/atsi.h"
#include "records/byte_stream.h"
#include "records/sappt.h"

namespace lumora {

namespace {

// Channel number for the writer's DebugLog messages.
constexpr int32_t kDebugWriter = 44;
// The audio manager's information files take title-set code 0; its menus take their own code.
constexpr uint8_t kAudioManagerFileCode = 0;

// Serializes a record into memory so the same bytes can be written to both the IFO and the BUP
// file. Only ASVSI is serialized with relayout set to true.
template <class Record>
std::vector<Byte> RecordBytes(Record& record, bool relayout) {
    MemorySink sink;
    record.Write(sink, relayout);
    return sink.Bytes();
}

// Writes the file and gives it its sector headers; a failure at either step leaves no file.
template <class AddHeaders>
void WriteWithHeaders(const std::string& path, const std::vector<Byte>& bytes,
                      AddHeaders addHeaders) {
    // The file is written in full before headers are added, and the type and creator are set only
    // after the headers succeed.
    WriteWholeFile(path, bytes.data(), bytes.size());
    try {
        addHeaders();
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
    // Every file of the audio folder carries the presentation file's type.
    FileUtilities::SetFileTypeAndCreator(path, kVOBFileType, kVolumeFileCreator);
}

// Called between files and from the pack-writer callbacks, so a cancel stops the zone at the next
// check by throwing CancelException.
void StopWhenCancelled(const ProgressStepper& stepper) {
    if (stepper.IsCancelled()) throw CancelException();
}

}  // namespace

uint32_t Writer::EstimateSAMGBaseSector(Image::DirEntry& root) {
    // The lumora:: qualification is needed: inside the class, an unqualified name would find this
    // member first.
    return lumora::EstimateSAMGBaseSector(root);
}

void Writer::OffsetSAPPAddresses(SAPPT& table, uint32_t base) {
    lumora::OffsetSAPPAddresses(table, base);
}

uint64_t Writer::AudioZonePackCount() const {
    // Counts the menu VOBS and the still set under the same tests WriteAudioZone uses to decide
    // whether to write them.
    if (!plan_.HasAudioTitleSets()) return 0;
    const AudioVolumePlan& audio = plan_.AudioVolume();
    uint64_t total = 0;
    const VOBSNode& menus = plan_.AMGNode().MenuDomain().VOBS();
    if (menus.VOBUCount() != 0) total += menus.PackCount();
    if (audio.ASVS().CountItems() != 0) total += audio.ASVS().PackCount();
    for (const ATSPlan& set : audio.ATSPlans()) total += set.PackCount();
    return total;
}

void Writer::WriteAudioManagerFile(const std::string& path, const std::vector<Byte>& bytes) {
    // Manager files get sector headers with no Enabled() test, unlike WriteAudioSetFile.
    WriteWithHeaders(path, bytes, [&] { headers_.AddSectorHeaders(path); });
}

void Writer::WriteAudioSetFile(const std::string& path, const std::vector<Byte>& bytes,
                               uint8_t isCopyrighted, uint8_t copyrights) {
    WriteWithHeaders(path, bytes, [&] {
        if (headers_.Enabled()) headers_.AddIFOSectorHeaders(path, isCopyrighted, copyrights);
    });
}

void Writer::WriteAudioZone(ProgressStepper& stepper) {
    DebugLog(kDebugWriter, "  Writing Audio Zone\n");
    AudioVolumePlan& audio = plan_.AudioVolume();
    std::vector<uint32_t> videoSetNumbers;
    for (const CVTSNode& node : plan_.VTSNodes()) {
        videoSetNumbers.push_back(static_cast<uint32_t>(node.ATSNumber()));
    }
    // The video title sets' ATS numbers are checked against the audio title set count before any
    // file is written.
    CheckVideoSetATSNumbers(audio.ATSPlanCount(), videoSetNumbers);

    const std::string folder = plan_.AudioTSPath();
    CAMGNode& amg = plan_.AMGNode();
    uint32_t base = amg.SAMGBaseSector();
    // A zero base sector means the script gave none, so one is estimated from the plan. The SAPP
    // addresses must be offset before the play pointer file is built from them.
    if (base == 0) base = lumora::EstimateSAMGBaseSector(plan_);
    OffsetSAPPAddresses(amg.GetSAPPT(), base);

    StopWhenCancelled(stepper);
    headers_.SetSectorHeader(amg, kAudioManagerFileCode, false);
    WriteAudioManagerFile(folder + "AUDIO_PP.IFO", PlayPointerFileBytes(amg.GetSAPPT()));
    // Serialized once and written as both AUDIO_TS.IFO and AUDIO_TS.BUP, so the two are byte for
    // byte the same.
    const std::vector<Byte> manager = RecordBytes(amg.GetAMGI(), false);
    WriteAudioManagerFile(folder + "AUDIO_TS.IFO", manager);
    DomainPlan& menus = amg.MenuDomain();
    if (menus.VOBS().VOBUCount() != 0) {
        headers_.SetSectorHeader(amg, kAudioManagerCode, true);
        WriteVOBs(menus.VOBS(), 0, menus.VideoAttributes().VideoFormat(), kAudioManagerMenus,
                  stepper);
    }
    headers_.SetSectorHeader(amg, kAudioManagerFileCode, false);
    StopWhenCancelled(stepper);
    WriteAudioManagerFile(folder + "AUDIO_TS.BUP", manager);

    if (audio.ASVS().CountItems() != 0) WriteASVS(audio.ASVS(), folder, stepper);
    for (ATSPlan& set : audio.ATSPlans()) WriteATSAOB(set, folder, stepper);
    // Runs over every VTS node; WriteVTSATSI skips those without an ATS number.
    for (CVTSNode& node : plan_.VTSNodes()) WriteVTSATSI(node, folder);
}

void Writer::WriteASVS(ASVSPlan& set, const std::string& audioPath, ProgressStepper& stepper) {
    StopWhenCancelled(stepper);
    // The same bytes go to AUDIO_SV.IFO and AUDIO_SV.BUP, around the presentation file.
    const std::vector<Byte> information = RecordBytes(set.GetASVSI(), true);
    WriteAudioSetFile(audioPath + "AUDIO_SV.IFO", information, set.IsCopyrighted(),
                      set.Copyrights());
    // The block writer stamps the presentation file.
    WriteASVSFile(set, audioPath + "AUDIO_SV.VOB", headers_.Enabled(), [&] {
        // Each callback from the block writer advances progress one step, then checks for a
        // cancel.
        stepper.Step();
        StopWhenCancelled(stepper);
    });
    WriteAudioSetFile(audioPath + "AUDIO_SV.BUP", information, set.IsCopyrighted(),
                      set.Copyrights());
}

void Writer::WriteATSAOB(ATSPlan& set, const std::string& audioPath, ProgressStepper& stepper) {
    StopWhenCancelled(stepper);
    const auto number = static_cast<uint32_t>(set.ATSNumber());
    const std::vector<Byte> information = RecordBytes(set.GetATSI(), false);
    WriteAudioSetFile(audioPath + AudioTitleSetFileName(number, "0.IFO"), information,
                      set.IsCopyrighted(), set.Copyrights());

    AOBSectorHeaders headers;
    // The sector header code is the base plus the set number, so each audio title set gets its own
    // code.
    const auto code = static_cast<uint8_t>(kAudioTitleSetCodeBase + number);
    // Two header templates are built: plain ones carry CSS 0, scrambled ones carry the set's CSS
    // value. Both are passed only when headers are enabled.
    SectorHeaders::InitAOBSectorHeader(headers.plain, set.IsCopyrighted(), set.Copyrights(), 0,
                                       code);
    SectorHeaders::InitAOBSectorHeader(headers.scrambled, set.IsCopyrighted(), set.Copyrights(),
                                       set.CSS(), code);
    // Only packs the pack writers scramble are marked so for the encrypter.
    if (set.CSS() != 0) headers.scrambled[0] |= kHeaderScrambled;
    WriteAOBFiles(
        set, number, audioPath, set.CSS() != 0, headers_.Enabled() ? &headers : nullptr,
        [&] {
            stepper.Step();
            StopWhenCancelled(stepper);
        },
        sectorsPerFile_);

    WriteAudioSetFile(audioPath + AudioTitleSetFileName(number, "0.BUP"), information,
                      set.IsCopyrighted(), set.Copyrights());
}

void Writer::WriteVTSATSI(CVTSNode& node, const std::string& audioPath) {
    // Zero means NumberVideoATS gave this video title set no audio title set number.
    if (node.ATSNumber() == 0) return;
    const auto number = static_cast<uint32_t>(node.ATSNumber());
    const std::vector<Byte> information = RecordBytes(node.GetATSI(), false);
    // IFO and BUP get the same bytes under the number following the audio title sets.
    for (const char* suffix : {"0.IFO", "0.BUP"}) {
        WriteAudioSetFile(audioPath + AudioTitleSetFileName(number, suffix), information,
                          node.IsCopyrighted(), node.Copyrights());
    }
}

}  // namespace lumora
