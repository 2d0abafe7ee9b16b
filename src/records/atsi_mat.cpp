/*
 * Fills audio object attribute and down-mix records from coding-mode and down-mix descriptions.
 * Also gives bounds-checked access to the management table's fixed arrays of eight attribute
 * records and sixteen down-mix tables.
 */
#include "records/atsi_mat.h"

#include "records/dvd_audio_codes.h"
#include "records/record_errors.h"

namespace lumora {

void AOTT_AOB_ATR::Store(const PCMCodingMode& mode) {
    // Only the two MLP audio types select the MLP code; every other type is stored as linear PCM.
    const bool mlp = mode.AudioType() == kAudioTypeMLP48 || mode.AudioType() == kAudioTypeMLP441;
    codingMode.Set(mlp ? kDvdAudioMLP : kDvdAudioLinearPCM);
    quantization1.Set(DvdAudioQuantizationCode(mode.BitsPerSample(1)));
    samplingFrequency1.Set(DvdAudioRateCode(mode.SamplingRate(1)));
    const bool second = mode.GroupCount() == 2;
    // With one channel group, both second-group fields get the no-group code and the mode is not
    // asked about a second group.
    quantization2.Set(second ? DvdAudioQuantizationCode(mode.BitsPerSample(2)) : kDvdAudioNoGroup);
    samplingFrequency2.Set(second ? DvdAudioRateCode(mode.SamplingRate(2)) : kDvdAudioNoGroup);
    channelAssignment.Set(mode.ChannelAssignment());
}

void ATS_DM_COEFT::Store(const PCMDownMix& mix) {
    for (std::size_t k = 0; k < coefficient.size(); ++k) {
        const int position = static_cast<int>(k);
        coefficient[k].Set(mix.CoefficientIndex(position));
        // Coefficients 0 and 7 have no bound phase atom, so their inversion flag is not stored.
        if (HasPhaseFlag(k)) phase[k].Set(mix.IsPhaseInverted(position) ? 1 : 0);
    }
}

AOTT_AOB_ATR& ATSI_MAT::CodingModeAttributes(std::size_t index) {
    // The error reports the count that was asked for, index + 1, against the array size: index 8
    // reports 9 of 8.
    if (index >= AOTT_AOB_ATR.size())
        ThrowValueTooLarge("Audio coding modes in one audio title set", index + 1,
                           AOTT_AOB_ATR.size());
    return AOTT_AOB_ATR[index];
}

ATS_DM_COEFT& ATSI_MAT::DownMixTable(std::size_t index) {
    if (index >= ATS_DM_COEFT.size())
        ThrowValueTooLarge("Down-mix tables in one audio title set", index + 1,
                           ATS_DM_COEFT.size());
    return ATS_DM_COEFT[index];
}

}  // namespace lumora
