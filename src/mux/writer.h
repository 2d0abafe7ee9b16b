// Writes a finished volume plan as files: information files, their backups and, pack by pack,
// the presentation files of every domain.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "mux/data_packer.h"
#include "mux/dvd_block_io.h"
#include "mux/nav_packer.h"
#include "mux/sector_headers.h"
#include "planning/stream_key.h"
#include "runtime/progress.h"

namespace lumora {

class CTrackESAccessor;
class CVolumePlan;
class ProgramStream;
class VMGI;
class VOBSNode;
class VTSI;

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

    /// Writes the video manager and every title set; a stop of the range or an error ends the
    /// writing with the file being written removed, the files finished before it kept.
    void Write(const ProgressRange& range);
    /// Writes "VIDEO_TS.IFO" and its byte copy "VIDEO_TS.BUP".
    void WriteVMG(VMGI& vmgi);
    /// Writes "VTS_nn_0.IFO" and its byte copy "VTS_nn_0.BUP".
    void WriteVTS(VTSI& vtsi, uint32_t titleSet);
    /// Writes the VOB files of one domain (titleSet 0 for the managers), one step per pack.
    void WriteVOBs(VOBSNode& vobs, uint32_t titleSet, int32_t videoStandard, Domain domain,
                   ProgressStepper& stepper);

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
