// Writes a finished volume plan as files: information files, their backups and, pack by pack,
// the presentation files of every domain.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mux/data_packer.h"
#include "mux/dvd_block_io.h"
#include "mux/nav_packer.h"
#include "mux/sector_headers.h"
#include "planning/stream_key.h"
#include "records/bsp_atom.h"
#include "runtime/progress.h"

namespace lumora {

class ASVSPlan;
class ATSPlan;
class CTrackESAccessor;
class CVTSNode;
class CVolumePlan;
class ProgramStream;
class SAPPT;
class VMGI;
class VOBSNode;
class VTSI;

namespace Image {
class DirEntry;
}

/// The writer of one build: one per volume plan, used once.
class Writer {
  public:
    /// The domains whose VOB files the writer names.
    enum Domain : int32_t {
        kVideoManagerMenus = 0,
        kTitleSetMenus = 1,
        kTitleSetTitles = 2,
        kAudioManagerMenus = 3,
    };

    /// A writer of the plan, which must outlive it; writes nothing yet.
    explicit Writer(CVolumePlan& plan);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    /// Writes the audio zone (when the plan has one), the video manager and every title set; a stop
    /// of the range or an error ends the writing with the file being written removed, the files
    /// finished before it kept.
    void Write(const ProgressRange& range);
    /// Writes "VIDEO_TS.IFO" and its byte copy "VIDEO_TS.BUP".
    void WriteVMG(VMGI& vmgi);
    /// Writes "VTS_nn_0.IFO" and its byte copy "VTS_nn_0.BUP".
    void WriteVTS(VTSI& vtsi, uint32_t titleSet);
    /// Writes the VOB files of one domain (titleSet 0 for the managers), one step per pack.
    void WriteVOBs(VOBSNode& vobs, uint32_t titleSet, int32_t videoStandard, Domain domain,
                   ProgressStepper& stepper);

    /// Writes the audio folder when the plan has audio title sets: "AUDIO_PP.IFO", the audio
    /// manager's files, the still video set, every audio title set and the audio title set
    /// files of the video title sets that have one, one step per pack.
    void WriteAudioZone(ProgressStepper& stepper);
    /// Writes "AUDIO_SV.IFO", "AUDIO_SV.VOB" and "AUDIO_SV.BUP" into the audio folder (ending
    /// in "/"), one step per pack.
    void WriteASVS(ASVSPlan& set, const std::string& audioPath, ProgressStepper& stepper);
    /// Writes "ATS_nn_0.IFO", the set's AOB files and "ATS_nn_0.BUP", one step per pack.
    void WriteATSAOB(ATSPlan& set, const std::string& audioPath, ProgressStepper& stepper);
    /// Writes "ATS_nn_0.IFO" and "ATS_nn_0.BUP" of a video title set whose audio title set
    /// number nn is not 0; nothing otherwise.
    void WriteVTSATSI(CVTSNode& node, const std::string& audioPath);
    /// The first sector of the audio manager's play pointers the folder's entries give.
    static uint32_t EstimateSAMGBaseSector(Image::DirEntry& root);
    /// Adds the base to the three sector addresses of every play pointer.
    static void OffsetSAPPAddresses(SAPPT& table, uint32_t base);

    /// The first VOB file of a domain, in the plan's video or audio folder.
    std::string VOBPath(Domain domain, uint32_t titleSet) const;
    /// Sectors per title file before the next numbered file starts (the DVD limit by default).
    void SetSectorsPerFile(uint32_t sectors) { sectorsPerFile_ = sectors; }
    /// The sector-header state (current domain and header).
    const SectorHeaders& Headers() const { return headers_; }

  private:
    // Track readers are open from the first to the last pack of a stream of one VOB; two VOBs
    // of an angle block may read the same track at once, so the VOB is part of the key.
    using ReaderKey = std::pair<const ProgramStream*, StreamKey>;
    struct ReaderKeyLess {
        bool operator()(const ReaderKey& x, const ReaderKey& y) const;
    };

    void WriteInformationFile(const std::string& path, const uint8_t* data, size_t size,
                              uint32_t type);
    uint64_t AudioZonePackCount() const;
    void WriteAudioManagerFile(const std::string& path, const std::vector<Byte>& bytes);
    void WriteAudioSetFile(const std::string& path, const std::vector<Byte>& bytes,
                           uint8_t isCopyrighted, uint8_t copyrights);
    CTrackESAccessor* ReaderFor(const Pack& pack);
    void ReleaseReader(const Pack& pack);

    CVolumePlan& plan_;
    std::map<ReaderKey, std::unique_ptr<CTrackESAccessor>, ReaderKeyLess> readers_;
    CNavPacker navPacker_;
    CDataPacker dataPacker_;
    uint8_t discEncryptionStatus_ = 0;
    SectorHeaders headers_{0};
    uint32_t sectorsPerFile_ = kSectorsPerVOBFile;
};

}  // namespace lumora
