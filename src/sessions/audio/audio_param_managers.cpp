/*
 * Maps each audio parameter accessor onto the base manager's default-value calls under a fixed
 * parameter name. Every getter and setter returns the base call's code unchanged, and MakeDefaults
 * walks all four names in order.
 */
#include "sessions/audio/audio_param_managers.h"

#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"

namespace lumora {

namespace {

// These strings are the keys of the parameter set; the getters, setters and MakeDefaults must
// agree on them, or values land under different entries.
constexpr const char* kChannels = "Audio_Ch";
constexpr const char* kSamplingRate = "Sampling_Rate";
constexpr const char* kBits = "Number_Of_Bits";
constexpr const char* kTimeCodeFormat = "Time_Code_Format";

}  // namespace

int32_t AudioStreamParamManager::GetChannels(int32_t& channels) {
    return GetDefaultValue(kChannels, channels);
}
int32_t AudioStreamParamManager::GetSamplingRate(int32_t& rateCode) {
    return GetDefaultValue(kSamplingRate, rateCode);
}
int32_t AudioStreamParamManager::GetBitsPerSample(int32_t& bits) {
    return GetDefaultValue(kBits, bits);
}
int32_t AudioStreamParamManager::GetTimeCodeFormat(int32_t& format) {
    return GetDefaultValue(kTimeCodeFormat, format);
}
int32_t AudioStreamParamManager::SetChannels(int32_t channels) {
    return SetDefaultValue(kChannels, channels);
}
int32_t AudioStreamParamManager::SetSamplingRate(int32_t rateCode) {
    return SetDefaultValue(kSamplingRate, rateCode);
}
int32_t AudioStreamParamManager::SetBitsPerSample(int32_t bits) {
    return SetDefaultValue(kBits, bits);
}
int32_t AudioStreamParamManager::SetTimeCodeFormat(int32_t format) {
    return SetDefaultValue(kTimeCodeFormat, format);
}

int32_t AudioStreamParamManager::MakeDefaults() {
    return CodedResult([&]() -> int32_t {
        // The first nonzero MakeDefault result is raised and turned back into a code by
        // CodedResult, so parameters after a failing one are not moved into their defaults.
        for (const char* name : {kChannels, kSamplingRate, kBits, kTimeCodeFormat}) {
            const int32_t result = MakeDefault(name);
            if (result != 0) ThrowDVDErr(result);
        }
        return 0;
    });
}

}  // namespace lumora
