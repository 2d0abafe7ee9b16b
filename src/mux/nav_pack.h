// The builder of a navigation pack: pack header, system header, the PCI packet (presentation
// control information) and the DSI packet (data search information) of one VOBU.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "mux/pack_buffer.h"

namespace lumora {

/// Pack offsets of the navigation pack's regions and fields.
namespace nav_offset {
inline constexpr uint16_t kSystemHeader = 14;
inline constexpr uint16_t kPCIPacket = 38;
inline constexpr uint16_t kPCI = 45;
inline constexpr uint16_t kVOBUCategory = 49;
inline constexpr uint16_t kUOPControl = 53;
inline constexpr uint16_t kVOBUStartPTM = 57;
inline constexpr uint16_t kVOBUEndPTM = 61;
inline constexpr uint16_t kSequenceEndPTM = 65;
inline constexpr uint16_t kPCICellElapsed = 69;
inline constexpr uint16_t kISRC = 73;
inline constexpr uint16_t kNSMLAngles = 105;
inline constexpr uint16_t kHLI = 141;
inline constexpr uint16_t kButtonColors = 163;
inline constexpr uint16_t kButtons = 187;
inline constexpr uint16_t kRECI = 835;
inline constexpr uint16_t kDSIPacket = 1024;
inline constexpr uint16_t kDSI = 1031;
inline constexpr uint16_t kDSILBN = 1035;
inline constexpr uint16_t kVOBUEndAddress = 1039;
inline constexpr uint16_t kFirstReferenceEnd = 1043;
inline constexpr uint16_t kVOBId = 1055;
inline constexpr uint16_t kCellId = 1058;
inline constexpr uint16_t kDSICellElapsed = 1059;
inline constexpr uint16_t kSeamlessInfo = 1063;
/// Per audio stream, 16 bytes: stop PTM 1 and 2, gap length 1 and 2.
inline constexpr uint16_t kAudioSeamless = 1083;
inline constexpr uint16_t kSeamlessAngles = 1211;
inline constexpr uint16_t kSearchInfo = 1265;
inline constexpr uint16_t kAudioSync = 1433;
inline constexpr uint16_t kSubpictureSync = 1449;
}  // namespace nav_offset

/// User operations a VOBU may never prohibit (bits 0 to 2, 17 and 25 to 31 are written 0).
inline constexpr uint32_t kVOBUUserOperationMask = 0x01FDFFF8;
/// Words of the VOBU search information.
inline constexpr size_t kSearchWords = 42;
/// Angles of the seamless angle table.
inline constexpr size_t kAngleEntries = 9;

/// The seamless playback information of a VOBU (SML_PBI).
struct SeamlessInfo {
    bool preunit = false;
    bool interleavedUnit = false;
    bool unitStart = false;
    bool unitEnd = false;
    uint32_t ilvuEndAddress = 0;
    uint32_t nextILVUStartAddress = 0;
    uint16_t nextILVUSize = 0;
    uint32_t videoStartPTM = 0;
    uint32_t videoEndPTM = 0;
    std::array<uint32_t, 8> audioStopPTM1{};
    std::array<uint32_t, 8> audioStopPTM2{};
    std::array<uint32_t, 8> audioGapLength1{};
    std::array<uint32_t, 8> audioGapLength2{};
};

/// A navigation pack laid out in a caller's 2048-byte buffer, one setter per group of fields;
/// every byte no setter writes is zero.
class CNavPack : public CPack {
  public:
    /// Binds the buffer and writes the pack header, the system header and both packets.
    void Bind(uint8_t* buffer);

    /// Writes the SCR, the system header's audio_bound and packet rate restriction flag, and
    /// NV_PCK_SCR.
    void SetSCR(int64_t time, uint8_t audioBound, uint8_t rateRestriction);
    /// Writes NV_PCK_LBN in the PCI and in the DSI.
    void SetLBN(uint32_t lbn);
    /// Writes the analog protection trigger (0 to 3) into VOBU_CAT; a larger value changes
    /// nothing.
    void SetVOBUCategory(uint8_t value);
    /// Writes VOBU_UOP_CTL, keeping only the operations a VOBU may prohibit.
    void SetUOPMask(uint32_t mask);
    /// Writes VOBU_S_PTM, VOBU_E_PTM and VOBU_SE_E_PTM from 27 MHz times.
    void SetPTMs(int64_t start, int64_t end, int64_t sequenceEnd);
    /// Writes the BCD cell elapsed time into the PCI and the DSI.
    void SetCellElapsedTime(uint32_t bcd);
    /// Sets the highlight status bits and turns the highlight record's relative times into
    /// presentation times from the start (27 MHz); the record must be in place.
    void SetHighlightTimes(uint8_t status, int64_t start);
    /// Writes VOBU_EA.
    void SetVOBUEndAddress(uint32_t sectors);
    /// Writes VOBU_1STREF_EA, VOBU_2NDREF_EA or VOBU_3RDREF_EA (index 0, 1 or 2).
    void SetReferenceEndAddress(uint32_t index, uint32_t sectors);
    /// Writes VOBU_VOB_IDN and VOBU_C_IDN.
    void SetIdentifiers(uint16_t vobId, uint8_t cellId);
    /// Writes SML_PBI.
    void SetSeamlessInfo(const SeamlessInfo& info);
    /// Writes the nine SML_AGLI entries.
    void SetAngleInfo(const std::array<uint32_t, kAngleEntries>& addresses,
                      const std::array<uint16_t, kAngleEntries>& sizes);
    /// Writes the 42 VOBU_SRI words, forward to the next VOBU with video first.
    void SetSearchInfo(const std::array<uint32_t, kSearchWords>& words);
    /// Writes A_SYNCA entry 0 to 7.
    void SetAudioSync(int index, uint16_t value);
    /// Writes SP_SYNCA entry 0 to 31.
    void SetSubpictureSync(int index, uint32_t value);

    /// The highlight information area (694 bytes) the navigation packer copies the record to.
    uint8_t* HighlightInfo() const { return buffer_ + nav_offset::kHLI; }
    /// The PCI data (979 bytes).
    uint8_t* PCIData() const { return buffer_ + nav_offset::kPCI; }
    /// The DSI data (1017 bytes).
    uint8_t* DSIData() const { return buffer_ + nav_offset::kDSI; }

  private:
    uint8_t* At(uint16_t offset) const { return buffer_ + offset; }
};

}  // namespace lumora
