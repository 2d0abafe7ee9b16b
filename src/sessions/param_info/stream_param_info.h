// What the back end reads of a stream's parameters: a small value object per stream, with the
// stream's access-unit period in 27 MHz ticks.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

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

}  // namespace lumora
