// The audio streams of a session: their raw file is the elementary stream (or PCM samples from
// a byte offset) and every access unit is one frame, placed by arithmetic.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "sessions/audio/audio_param_managers.h"
#include "sessions/audio_parsers/dvd_audio_stream.h"
#include "sessions/core/base_stream.h"

namespace lumora {

class buffered_rt_stream;
class universal_file_rt_stream;

/// The behaviour shared by the MPEG audio, AC-3, DTS and PCM stream classes. Navigation (the raw
/// file, a buffered reader over it and the frame parser) exists only while it is open.
class AudioStream : public DVDBaseStream {
  public:
    AudioStream(AVTree* streamInfo, const std::string& sessionFolder, DVDBaseSession* session);
    AudioStream(AVTree* proxyDescriptor, DVDBaseSession* session);
    /// Shares the stream's data but starts with no parser and no open files.
    AudioStream(const AudioStream& other);
    ~AudioStream() override;

    double GetDuration() override;
    int32_t GetBitRate() override;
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
    int64_t Size(double start, double end, bool line21) override;
    int64_t GetSize(bool line21) override;
    int32_t GetOpenCost() override;
    std::string GetRawFileExtension() const override { return "pcm"; }
    bool IsAudio() const override { return true; }
    int32_t SetupAudio(int32_t samplingRate, int32_t bits, int32_t channels, int32_t fileOffset,
                       int32_t timeCodeFormat, double sourceStart) override;
    int32_t EnsureOpen() override;
    void Reimport() override;
    void UpgradeFromVersion2() override;
    void UpgradeFromVersion5() override;
    void UpgradeParams() override;
    int32_t Import(const std::string& path, int32_t importType) override;
    double GetSourceStartTime() override { return sourceStart_; }
    double GetSourceDuration() override { return au_.duration; }

    /// Takes the start time and the audio parameters from the open parser.
    virtual void TakeParamsFromLowerStream();
    /// Stores the audio parameters through the manager; raises -19923 for a rate other than
    /// 48000 or 96000 Hz.
    virtual void SetAudioParams(int32_t samplingRate, int32_t bits, int32_t channels,
                                int32_t timeCodeFormat);
    /// Derives the access-unit timing, the duration and the frame count from the parser.
    virtual void SetupInfoFromLowerStream();
    /// Opens the raw file and the buffered reader over it, once.
    virtual void OpenRawStreams(const std::string& path);
    /// Writes "Duration", "Size" and "AssetModDate" into the stream tree.
    virtual void WriteStreamInfo();
    /// The stream's audio parameter manager, made over the class's parameter set when absent.
    virtual AudioStreamParamManager* GetAudioParamManager();
    /// Opens the raw streams and the class's parser over them.
    virtual void OpenLowerStream() = 0;

    /// The open parser, or null.
    dvd_audio_stream* GetParser() const { return parser_.get(); }

  protected:
    /// The name of the class's parameter set in the stream tree.
    virtual const char* ParamSetName() const = 0;
    /// A new manager of the class over the parameter set.
    virtual std::unique_ptr<AudioStreamParamManager> MakeParamManager(AVTree* params) const = 0;
    /// The text of a failed manager construction.
    virtual const char* ManagerFailureText() const = 0;
    /// Runs the steps that take the parameters and the timing from a freshly opened parser.
    void ParseIntoStreamTree();
    /// Raises the code of a failed navigation open, so callers see the real reason.
    void OpenNavigationOrThrow();

    std::unique_ptr<universal_file_rt_stream> raw_;
    std::unique_ptr<buffered_rt_stream> reader_;
    std::unique_ptr<dvd_audio_stream> parser_;

  private:
    void ClearNavigationState();
    int32_t ReadUnits(uint8_t* buffer, uint32_t count, int64_t position, int64_t rest);

    AUInfo au_;
    int64_t position_ = 0;
    int32_t frame_ = 0;
    int32_t frameCount_ = 0;
    int32_t payloadSize_ = 0;
    int32_t prefixSize_ = 0;
    int32_t unitBytes_ = 0;
    int64_t endPosition_ = 0;
    double streamDuration_ = 0.0;
    double parsedStart_ = 0.0;
    double sourceStart_ = 0.0;
};

}  // namespace lumora
