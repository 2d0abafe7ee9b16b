// Audio stream attributes of the title and menu domains.
#pragma once

#include <array>

#include "records/record.h"

namespace lumora {

/// Karaoke information, the last byte of a title audio stream's attributes.
class Application_Information : public Record<Application_Information, 1> {
    LUMORA_RECORD_VALUE(Application_Information)
    BSPAtom channelAssignment;
    BSPAtom version;
    BSPAtom multichannelIntroduction;
    BSPAtom mode;  ///< 0 solo, 1 duet

    template <class V>
    void Declare(V& v) {
        v.Skip(1);
        v.Field(channelAssignment, "channelAssignment", 3);
        v.Field(version, "version", 2);
        v.Field(multichannelIntroduction, "multichannelIntroduction", 1);
        v.Field(mode, "mode", 1);
    }
};

/// Attributes of one title audio stream (8 bytes).
class VTS_AST_ATR : public Record<VTS_AST_ATR, 8> {
    LUMORA_RECORD_VALUE(VTS_AST_ATR)
    BSPAtom codingMode;  ///< 0 AC-3, 2 MPEG-1, 3 MPEG-2 extended, 4 linear PCM, 6 DTS
    BSPAtom multichannelExtension;
    BSPAtom languageType;
    BSPAtom applicationMode;
    BSPAtom quantization;       ///< bits per sample for linear PCM, else the DRC code
    BSPAtom samplingFrequency;  ///< 0 48 kHz, 1 96 kHz
    BSPAtom channels;           ///< channel count minus 1
    BSPAtom languageCode;       ///< two ISO 639 letters, the first in the high byte
    BSPAtom codeExtension;
    lumora::Application_Information Application_Information;

    template <class V>
    void Declare(V& v) {
        v.Field(codingMode, "codingMode", 3);
        v.Field(multichannelExtension, "multichannelExtension", 1);
        v.Field(languageType, "languageType", 2);
        v.Field(applicationMode, "applicationMode", 2);
        v.Field(quantization, "quantization", 2);
        v.Field(samplingFrequency, "samplingFrequency", 2);
        v.Skip(1);
        v.Field(channels, "channels", 3);
        v.Field(languageCode, "languageCode", 16);
        v.Skip(8);
        v.Field(codeExtension, "codeExtension", 8);
        v.Skip(8);
        v.Member(Application_Information, "Application_Information");
    }
};

/// Attributes of the menu audio stream (8 bytes).
class VTSM_AST_ATR : public Record<VTSM_AST_ATR, 8> {
    LUMORA_RECORD_VALUE(VTSM_AST_ATR)
    BSPAtom codingMode;
    BSPAtom quantization;
    BSPAtom samplingFrequency;
    BSPAtom channels;

    template <class V>
    void Declare(V& v) {
        v.Field(codingMode, "codingMode", 3);
        v.Skip(5);
        v.Field(quantization, "quantization", 2);
        v.Field(samplingFrequency, "samplingFrequency", 2);
        v.Skip(1);
        v.Field(channels, "channels", 3);
        v.Skip(48);
    }
};

/// The attributes of the eight title audio streams (64 bytes).
class VTS_AST_ATRT : public Record<VTS_AST_ATRT, 64> {
    LUMORA_RECORD_VALUE(VTS_AST_ATRT)
    std::array<VTS_AST_ATR, 8> streams;

    template <class V>
    void Declare(V& v) {
        v.Members(streams, "stream");
    }
};

/// Multichannel attributes of one title audio stream (24 bytes); this system stores zeros.
class VTS_MU_AST_ATR : public Record<VTS_MU_AST_ATR, 24> {
    LUMORA_RECORD_VALUE(VTS_MU_AST_ATR)
    std::array<BSPAtom, 8> channelBits76;  ///< bits 7..6 of byte n, for channel n
    std::array<BSPAtom, 8> channelBits54;
    std::array<BSPAtom, 8> channelBits30;
    std::array<BSPAtom, 16> extension;  ///< bytes 8 to 23

    template <class V>
    void Declare(V& v) {
        for (std::size_t n = 0; n < 8; ++n) {
            v.Field(channelBits76[n], "channelBits76", 2);
            v.Field(channelBits54[n], "channelBits54", 2);
            v.Field(channelBits30[n], "channelBits30", 4);
        }
        v.Fields(extension, "extension", 8);
    }
};

/// The multichannel attributes of the eight title audio streams (192 bytes).
class VTS_MU_AST_ATRT : public Record<VTS_MU_AST_ATRT, 192> {
    LUMORA_RECORD_VALUE(VTS_MU_AST_ATRT)
    std::array<VTS_MU_AST_ATR, 8> streams;

    template <class V>
    void Declare(V& v) {
        v.Members(streams, "stream");
    }
};

}  // namespace lumora
