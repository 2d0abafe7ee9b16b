// The parameter managers of the audio stream classes.
#pragma once

#include <cstdint>

#include "sessions/params/param_manager.h"

namespace lumora {

/// Reads and writes the four audio parameters kept as defaults of a stream's parameter set:
/// "Audio_Ch", "Sampling_Rate" (0 for 48 kHz, 1 for 96 kHz), "Number_Of_Bits" and
/// "Time_Code_Format". Nothing is validated here; the streams check what they store.
class AudioStreamParamManager : public DVDStreamParamManager {
  public:
    using DVDStreamParamManager::DVDStreamParamManager;

    virtual int32_t GetChannels(int32_t& channels);
    virtual int32_t GetSamplingRate(int32_t& rateCode);
    virtual int32_t GetBitsPerSample(int32_t& bits);
    virtual int32_t GetTimeCodeFormat(int32_t& format);
    virtual int32_t SetChannels(int32_t channels);
    virtual int32_t SetSamplingRate(int32_t rateCode);
    virtual int32_t SetBitsPerSample(int32_t bits);
    virtual int32_t SetTimeCodeFormat(int32_t format);
    /// Moves the earliest value of each audio parameter into its default; the first failure
    /// is answered (-19016 when it carries no code).
    virtual int32_t MakeDefaults();
};

// The classes below add nothing to the base: they name the manager of each stream class, so that
// a reader can check that a stream's manager is of the class it expects.

/// The manager of MPEG audio streams ("MPEGAudioParams").
class MPEGAudioParamManager : public AudioStreamParamManager {
  public:
    using AudioStreamParamManager::AudioStreamParamManager;
};

/// The manager of AC-3 streams ("AC3Params").
class AC3AudioParamManager : public AudioStreamParamManager {
  public:
    using AudioStreamParamManager::AudioStreamParamManager;
};

/// The manager of DTS streams ("DTSParams").
class DTSAudioParamManager : public AudioStreamParamManager {
  public:
    using AudioStreamParamManager::AudioStreamParamManager;
};

/// The manager of linear PCM streams ("PCMParams").
class PCMAudioParamManager : public AudioStreamParamManager {
  public:
    using AudioStreamParamManager::AudioStreamParamManager;
};

}  // namespace lumora
