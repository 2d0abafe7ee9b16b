// The stream class of MPEG stills: one I picture ending in a sequence end code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sessions/video/mpeg_video_stream.h"
#include "sessions/video_parsers/mpeg_file_parser.h"

namespace lumora {

class MPEGVideoParamManager;
class buffered_file_stream;
class universal_file_rt_stream;

/// The shared data of a still: its one access unit, filled once for all objects.
class MPEGStillStreamData : public DVDBaseStreamData {
  public:
    MPEGStillStreamData() { record.streamType = 7; }
    bool navigationLoaded = false;
    AUInfo record;
};

class MPEGStillStreamDataMaker : public StreamDataMaker {
  public:
    DVDBaseStreamData* Make() const override { return new MPEGStillStreamData; }
};

/// Stream type 7: the whole raw file is one access unit at time 0.
class MPEGStillStream : public MPEGVideoStream {
  public:
    MPEGStillStream(AVTree* streamInfo, const std::string& sessionFolder, DVDBaseSession* session);
    MPEGStillStream(AVTree* proxyDescriptor, DVDBaseSession* session);
    MPEGStillStream(const MPEGStillStream& other);
    ~MPEGStillStream() override;

    DVDBaseStream* Clone() const override { return new MPEGStillStream(*this); }
    int32_t GetStreamType() const override { return eMPEGStillStream; }
    int32_t GetSessionStreamType() const override { return eMPEGStillStream; }
    std::string GetRawFileExtension() const override { return "m2v"; }
    double GetDuration() override;
    /// 0 within 0.008338 s of time 0; session_code::kEndOfStream (-19901) elsewhere.
    int32_t SeekToTime(double seconds) override;
    int32_t NextAU() override;
    AUInfo* GetCurrentAU() override;
    int32_t SeekToEntryPoint(double seconds) override { return SeekToTime(seconds); }
    int32_t NextEntryPoint() override { return NextAU(); }
    AUInfo* GetEntryPointInfo() override { return GetCurrentAU(); }
    int32_t ReadAt(void* buffer, uint32_t count, int64_t offset) override;
    int32_t OpenNavigation() override;
    int32_t CloseNavigation() override;
    int32_t OpenMeat() override;
    int32_t CloseMeat() override;
    int32_t CollectFiles(std::vector<std::string>& files) override;
    int32_t SetLine21(bool field1, const std::string& source1, double value1, bool field2,
                      const std::string& source2, double value2) override;
    int64_t Size(double start, double end, bool line21) override;
    int64_t GetSize(bool line21) override;
    int32_t GetOpenCost() override;
    int32_t SetStillParams(int32_t videoFormat, int32_t aspect, int32_t mpegType, int32_t hSize,
                           int32_t vSize, int32_t progressive, int32_t quality) override;
    int32_t Decode() override;
    int32_t EnsureOpen() override;
    void WriteInfo(AVTree* descriptor) override;
    void Reimport() override;
    /// Import type 9 only; the file must be one I picture ending in 00 00 01 B7.
    int32_t Import(const std::string& path, int32_t importType) override;
    void CreateParamManager() override;

    /// Keeps a source object for the caller and drops the stored source picture reference.
    virtual int32_t SetSourceObject(void* source);
    /// Writes six parameters from the file's key values; raises.
    virtual void SetParamsFromKeyInfo(const MPEGKeyInfo& info);
    /// Measures the raw file and writes the access-unit keys; raises.
    virtual void AnalyseRawFile(const PictureHeaderInfo* picture,
                                const PictureCodingExtensionInfo* coding);

  private:
    MPEGStillStreamData& StillData();
    MPEGVideoParamManager& VideoManager();
    void FillRecord();

    void* sourceObject_ = nullptr;
    std::unique_ptr<universal_file_rt_stream> raw_;
    std::unique_ptr<buffered_file_stream> buffered_;
};

}  // namespace lumora
