// The stream classes of imported MPEG video: navigation kept in header containers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sessions/core/base_stream.h"
#include "sessions/core/stream_types.h"
#include "sessions/video/asset_sources.h"
#include "sessions/video/header_containers.h"
#include "sessions/video_parsers/mpeg_file_parser.h"

namespace lumora {

class buffered_rt_stream;
class MPEGVideoParamManager;
class MPEGVideoParamManagerAVTree;
class rt_stream;

/// Field periods of the two video formats, in seconds.
inline constexpr double kPALFieldPeriod = 0.02;
inline constexpr double kNTSCFieldPeriod = 0.01668333333333333;

/// What the video stream classes share: field period, bit rate and the "Duration" key.
class MPEGVideoStream : public DVDBaseStream {
  public:
    using DVDBaseStream::DVDBaseStream;

    /// The "Duration" key (0 when the stream cannot be opened).
    double GetDuration() override;
    /// Bytes x 8 / duration, rounded; 0 without data.
    int32_t GetBitRate() override;
    bool IsVideo() const override { return true; }
    /// 0.02 s for Video_Format 1, 0.01668333333333333 s for 2; raises session_code::kBadVideoFormat
    /// (-19007) otherwise.
    virtual double GetFieldPeriod();
    /// Makes the class's parameter manager in the shared data when it has none.
    virtual void CreateParamManager() = 0;
};

/// The shared data of motion-video streams: the base data and the stream's source list.
class MPEGVideoStreamData : public DVDBaseStreamData {
  public:
    std::unique_ptr<SourceList> sources;
};

class MPEGVideoStreamDataMaker : public StreamDataMaker {
  public:
    DVDBaseStreamData* Make() const override { return new MPEGVideoStreamData; }
};

/// Motion video: keeps a source list.
class MPEGMotionVideoStream : public MPEGVideoStream {
  public:
    using MPEGVideoStream::MPEGVideoStream;

    bool IsMotionVideo() const override { return true; }
    /// After EnsureOpen, the records of the source list.
    virtual const std::vector<std::unique_ptr<Source>>& GetSources();
    /// The source list, made over the stream tree on first use.
    virtual SourceList& GetSourceList();
};

/// Imported MPEG video (session type 9, reported as 1).
class MPEGVideoStreamAVTree : public MPEGMotionVideoStream {
  public:
    MPEGVideoStreamAVTree(AVTree* streamInfo, const std::string& sessionFolder,
                          DVDBaseSession* session);
    MPEGVideoStreamAVTree(AVTree* proxyDescriptor, DVDBaseSession* session);
    MPEGVideoStreamAVTree(const MPEGVideoStreamAVTree& other);
    ~MPEGVideoStreamAVTree() override;

    DVDBaseStream* Clone() const override { return new MPEGVideoStreamAVTree(*this); }
    int32_t GetStreamType() const override { return eMPEGVideoStream; }
    int32_t GetSessionStreamType() const override { return kMPEGVideoAVTreeSessionType; }
    std::string GetRawFileExtension() const override { return "m2v"; }
    int32_t SeekToTime(double seconds) override;
    int32_t NextAU() override;
    AUInfo* GetCurrentAU() override;
    int32_t SeekToEntryPoint(double seconds) override;
    int32_t NextEntryPoint() override;
    AUInfo* GetEntryPointInfo() override;
    /// Reads from the start of the current access unit or entry point in the raw file.
    int32_t ReadAt(void* buffer, uint32_t count, int64_t offset) override;
    /// Scans the raw file into the header containers and derives parameters, duration and size.
    int32_t Reparse(StreamProgressProc progress, void* user) override;
    int32_t OpenNavigation() override;
    int32_t CloseNavigation() override;
    int32_t OpenMeat() override;
    int32_t CloseMeat() override;
    int32_t Save() override;
    int32_t SetLine21(bool field1, const std::string& source1, double value1, bool field2,
                      const std::string& source2, double value2) override;
    int64_t Size(double start, double end, bool line21) override;
    int64_t GetSize(bool line21) override;
    int32_t GetOpenCost() override;
    int32_t EnsureOpen() override;
    void WriteInfo(AVTree* descriptor) override;
    int32_t Import(const std::string& path, int32_t importType) override;
    void CreateParamManager() override;
    const std::vector<std::unique_ptr<Source>>& GetSources() override;
    /// A raw file whose date or size differs from the scanned one.
    bool IsAssetModified() override;
    /// Scans the changed raw file again; raises when it cannot.
    void Reimport() override;
    bool Upgrade() override;

    /// Stores Duration, Size, AssetModDate and AssetSize from the containers.
    virtual void UpdateDurationAndSize();
    virtual int32_t GetLine21BytesBefore(uint32_t fieldTime);
    /// 0 NTSC, 1 PAL.
    virtual int32_t GetVideoFormat();
    virtual void ParseRawFile(StreamProgressProc progress, void* user);
    virtual std::unique_ptr<rt_stream> OpenRawFileStream();
    /// The entry record nearest to the time (ties to the earlier).
    virtual SeqHeaderContainer::Iterator LocateEntryPoint(double seconds);

  private:
    MPEGVideoParamManagerAVTree& Manager();
    double Period();
    uint32_t FieldsOf(double seconds);
    /// Opens navigation, raising its failure.
    void Navigation();
    int64_t RawFileSize();

    SeqHeaderContainer* seq_ = nullptr;
    GOPHeaderContainer* gop_ = nullptr;
    PicHeaderContainer* pic_ = nullptr;
    SeqHeaderContainer::Iterator entry_;
    PicHeaderContainer::Iterator unit_;
    uint64_t firstEntryOffset_ = 0;
    uint32_t containerGeneration_ = 0;
    int32_t videoFormat_ = 2;
    int64_t position_ = 0;
    AUInfo unitInfo_;
    AUInfo entryInfo_;
    std::unique_ptr<rt_stream> raw_;
    std::unique_ptr<buffered_rt_stream> buffered_;
};

}  // namespace lumora
