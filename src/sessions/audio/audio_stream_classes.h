// The four audio stream classes of sessions and their registration.
#pragma once

#include "sessions/audio/audio_stream.h"

namespace lumora {

/// An audio stream whose raw file is a compressed elementary stream that its parser frames.
class CompressedAudioStream : public AudioStream {
  public:
    using AudioStream::AudioStream;
    void OpenLowerStream() override;

  protected:
    /// A new parser of the class over the raw file.
    virtual std::unique_ptr<dvd_audio_stream> MakeParser(rt_stream* raw) const = 0;
    /// The text of a failed header parse.
    virtual const char* ParseFailureText() const = 0;
};

/// MPEG-1 Layer II audio (stream type 4).
class MPEGAudioStream : public CompressedAudioStream {
  public:
    using CompressedAudioStream::CompressedAudioStream;
    DVDBaseStream* Clone() const override { return new MPEGAudioStream(*this); }
    int32_t GetStreamType() const override;

  protected:
    const char* ParamSetName() const override { return "MPEGAudioParams"; }
    std::unique_ptr<AudioStreamParamManager> MakeParamManager(AVTree* params) const override;
    const char* ManagerFailureText() const override {
        return "MPEGAudioParamManager constructor failed";
    }
    std::unique_ptr<dvd_audio_stream> MakeParser(rt_stream* raw) const override;
    const char* ParseFailureText() const override { return "error parsing mpeg audio stream"; }
};

/// AC-3 audio (stream type 3).
class AC3AudioStream : public CompressedAudioStream {
  public:
    using CompressedAudioStream::CompressedAudioStream;
    DVDBaseStream* Clone() const override { return new AC3AudioStream(*this); }
    int32_t GetStreamType() const override;

  protected:
    const char* ParamSetName() const override { return "AC3Params"; }
    std::unique_ptr<AudioStreamParamManager> MakeParamManager(AVTree* params) const override;
    const char* ManagerFailureText() const override {
        return "AC3AudioParamManager constructor failed";
    }
    std::unique_ptr<dvd_audio_stream> MakeParser(rt_stream* raw) const override;
    const char* ParseFailureText() const override { return "error parsing ac3 audio stream"; }
};

/// DTS audio (stream type 10).
class DTSAudioStream : public CompressedAudioStream {
  public:
    using CompressedAudioStream::CompressedAudioStream;
    DVDBaseStream* Clone() const override { return new DTSAudioStream(*this); }
    int32_t GetStreamType() const override;

  protected:
    const char* ParamSetName() const override { return "DTSParams"; }
    std::unique_ptr<AudioStreamParamManager> MakeParamManager(AVTree* params) const override;
    const char* ManagerFailureText() const override {
        return "DTSAudioParamManager constructor failed";
    }
    std::unique_ptr<dvd_audio_stream> MakeParser(rt_stream* raw) const override;
    const char* ParseFailureText() const override { return "error parsing dts audio stream"; }
};

/// Linear PCM (stream type 2): the raw file holds samples from "fileOffset" on, and the
/// parameters are given by the author (SetupAudio) rather than read from the file.
class PCMAudioStream : public AudioStream {
  public:
    using AudioStream::AudioStream;
    DVDBaseStream* Clone() const override { return new PCMAudioStream(*this); }
    int32_t GetStreamType() const override;
    int32_t Reparse(StreamProgressProc progress, void* user) override;
    std::string GetSourceFilePath() override;
    void WriteInfo(AVTree* descriptor) override;
    void Reimport() override {}
    void UpgradeFromVersion2() override;
    void UpgradeFromVersion6() override { UpgradeFromVersion5(); }
    void UpgradeFileRefs() override;
    int32_t Import(const std::string& path, int32_t importType) override;
    void OpenLowerStream() override;

  protected:
    const char* ParamSetName() const override { return "PCMParams"; }
    std::unique_ptr<AudioStreamParamManager> MakeParamManager(AVTree* params) const override;
    const char* ManagerFailureText() const override { return "PCMParamManager constructor failed"; }
};

/// Registers the four audio classes for their session stream types (2, 3, 4 and 10).
void RegisterAudioStreamClasses();

}  // namespace lumora
