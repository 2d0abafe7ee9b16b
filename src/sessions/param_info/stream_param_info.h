// What the back end reads of a stream's parameters: a small value object per stream, with the
// stream's access-unit period in 27 MHz ticks.
#pragma once

#include <cstdint>
#include <string>

#include "sessions/menu/highlight_accessor.h"

namespace lumora {

class AVTree;
class DVDStream;

/// The parameters every stream has: its type and its access-unit period.
class CStreamParamInfoBase {
  public:
    /// Reads the parameters of a stream valid at a time (27 MHz ticks); a null stream keeps the
    /// defaults.
    CStreamParamInfoBase(DVDStream* stream, int64_t time);
    CStreamParamInfoBase(const CStreamParamInfoBase& other) = default;
    virtual ~CStreamParamInfoBase() = default;

    /// A new object of the same class, made by its copy constructor.
    virtual CStreamParamInfoBase* Clone() const;
    /// Reads the parameters of the stream valid at the time; raises a runtime error naming the
    /// stream file when the manager answers a failure or the class does not serve the type.
    virtual void GetParams(DVDStream* stream, int64_t time);

    int32_t streamType = 0;
    /// The access-unit period in 27 MHz ticks.
    int64_t period = 0;

  protected:
    /// Base of the subclasses' constructors: fields at their defaults, no stream read yet.
    CStreamParamInfoBase() = default;
    /// Raises "<message> <code> in file <path>.\n" for a nonzero code.
    static void Report(const char* message, int32_t code, const std::string& path);
};

/// The picture parameters of MPEG video and still streams.
class CStreamParamVideo : public CStreamParamInfoBase {
  public:
    CStreamParamVideo(DVDStream* stream, int64_t time);
    CStreamParamVideo(const CStreamParamVideo& other) = default;

    CStreamParamInfoBase* Clone() const override;
    void GetParams(DVDStream* stream, int64_t time) override;

    /// 1 PAL, 2 NTSC.
    int32_t Video_Format = 0;
    int32_t MPEG_Type = 1;
    int32_t Aspect = 0;
    int32_t H_Size = 0;
    int32_t V_Size = 0;
    int32_t Quality = 0;
    int32_t TimeCodeFormat = 0;
    bool ProgressiveSequence = false;
};

/// The parameters of AC-3, MPEG audio and DTS streams.
class CStreamParamAudio : public CStreamParamInfoBase {
  public:
    CStreamParamAudio(DVDStream* stream, int64_t time);
    CStreamParamAudio(const CStreamParamAudio& other) = default;

    CStreamParamInfoBase* Clone() const override;
    void GetParams(DVDStream* stream, int64_t time) override;

    int16_t channels = 0;
    /// 0 for 48000 Hz, 1 for 96000 Hz.
    int32_t samplingRate = 0;

  protected:
    CStreamParamAudio() = default;
};

/// The parameters of linear PCM streams, as every LPCM packet header carries them.
class CStreamParamPCM : public CStreamParamAudio {
  public:
    CStreamParamPCM(DVDStream* stream, int64_t time);
    CStreamParamPCM(const CStreamParamPCM& other) = default;

    CStreamParamInfoBase* Clone() const override;
    void GetParams(DVDStream* stream, int64_t time) override;

    uint8_t emphasis = 0;
    uint8_t mute = 0;
    int16_t bitsPerSample = 0;
    int16_t dynamicRangeControl = 0;
};

/// The highlight information of a highlight stream valid at a time, viewed through the
/// highlight accessor. The tree belongs to the stream's parameters.
class CStreamParamHLI : public CStreamParamInfoBase {
  public:
    CStreamParamHLI(DVDStream* stream, int64_t time);
    /// Copies the fields; the copy views no tree.
    CStreamParamHLI(const CStreamParamHLI& other);

    CStreamParamInfoBase* Clone() const override;
    void GetParams(DVDStream* stream, int64_t time) override;

    CHighlightAccessor highlight;
};

/// The picture parameters and display-control commands of a subpicture stream valid at a time.
class CStreamParamSPU : public CStreamParamInfoBase {
  public:
    CStreamParamSPU(DVDStream* stream, int64_t time);
    CStreamParamSPU(const CStreamParamSPU& other) = default;

    CStreamParamInfoBase* Clone() const override;
    void GetParams(DVDStream* stream, int64_t time) override;

    int32_t Video_Format = 0;
    int32_t MPEG_Type = 0;
    int32_t Aspect = 0;
    int32_t H_Size = 0;
    int32_t V_Size = 0;
    /// The "SP_DCMetaCmds" value valid at the time; it belongs to the stream's parameters.
    AVTree* displayControl = nullptr;
};

}  // namespace lumora
