// Header values of compressed audio frames, kept by index.
#pragma once

#include <array>
#include <cstdint>

#include "sessions/audio_parsers/audio_parser_codes.h"

namespace lumora {

/// Header values of a compressed audio stream by index; every value starts unset (-1).
template <int Count>
class AudioParamKeeper {
  public:
    AudioParamKeeper() { values_.fill(-1); }
    virtual ~AudioParamKeeper() = default;

    /// -12010 for an index beyond the last, -12026 for a value never set.
    virtual int GetValue(int index, int32_t* value) const {
        if (index < 0 || index >= Count) return kAudioBadValueError;
        if (values_[index] == -1) return kAudioValueUnsetError;
        *value = values_[index];
        return 0;
    }
    /// -12010 for an index beyond the last.
    virtual int SetValue(int index, int32_t value) {
        if (index < 0 || index >= Count) return kAudioBadValueError;
        values_[index] = value;
        return 0;
    }

  private:
    std::array<int32_t, Count> values_;
};

/// The bit-stream information of an AC-3 frame header (22 values).
class ARRAY_AC3_PARAM_KEEPER : public AudioParamKeeper<22> {};
/// The core frame header of a DTS frame (25 values).
class ARRAY_DTS_PARAM_KEEPER : public AudioParamKeeper<25> {};

}  // namespace lumora
