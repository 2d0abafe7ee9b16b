/*
 * Fills a navigation pack in a caller's buffer. Bind lays out the headers and both packets and
 * must come first, because every setter writes at a fixed offset from the bound buffer. Times
 * arrive in 27 MHz ticks and are stored as 90 kHz values through Ticks90kHz. Multi-byte fields are
 * written big-endian through the PutU*BE writers, which return the position after the field so
 * that runs of fields chain. Setters that take an index check its range and write nothing when it
 * is out.
 */
#include "mux/nav_pack.h"

#include "mux/pack_writers.h"
#include "mux/system_headers.h"
#include "runtime/assertion.h"

namespace lumora {
namespace {

// Offsets inside the highlight general information.
constexpr uint16_t kHighlightStatusAt = 0;
// Offsets of the 32-bit highlight start, highlight end and button-select end times inside the
// highlight general information.
constexpr uint16_t kHighlightStartAt = 2;
constexpr uint16_t kHighlightEndAt = 6;
constexpr uint16_t kButtonSelectEndAt = 10;
// A relative highlight time that means "to the end of the cell".
constexpr uint32_t kUntilCellEnd = 0xFFFFFFFF;
// Offsets inside the system header.
constexpr uint16_t kAudioBoundAt = 9;
constexpr uint16_t kRateRestrictionAt = 11;

// Big-endian 32-bit read, the counterpart of PutU32BE, used to fetch the relative times that
// SetHighlightTimes rebases.
uint32_t ReadU32BE(const uint8_t* at) {
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

}  // namespace

void CNavPack::Bind(uint8_t* buffer) {
    CPack::Bind(buffer);
    InitNavSystemHeader(At(nav_offset::kSystemHeader));
    InitPCIPacket(At(nav_offset::kPCIPacket));
    InitDSIPacket(At(nav_offset::kDSIPacket));
    length_ = kPackSize;
}

void CNavPack::SetSCR(int64_t time, uint8_t audioBound, uint8_t rateRestriction) {
    // audio_bound is stored as six bits shifted left by two, so values from 64 upward would lose
    // bits; e.g. 2 is stored as 0x08.
    LUMORA_REQUIRE(audioBound < 64);
    WriteSCR(buffer_, time);
    uint8_t* system = At(nav_offset::kSystemHeader);
    system[kAudioBoundAt] = static_cast<uint8_t>(audioBound << 2);
    // Any nonzero value sets bit 7 and zero clears it, so a flag from an earlier call never
    // lingers.
    if (rateRestriction != 0) {
        SetBit8(system + kRateRestrictionAt, 7);
    } else {
        ClearBit8(system + kRateRestrictionAt, 7);
    }
    // The same SCR is also written, as a 90 kHz value, into the DSI's first field.
    PutU32BE(At(nav_offset::kDSI), Ticks90kHz(time));
}

void CNavPack::SetLBN(uint32_t lbn) {
    // The logical block number goes into both packets.
    PutU32BE(At(nav_offset::kPCI), lbn);
    PutU32BE(At(nav_offset::kDSILBN), lbn);
}

void CNavPack::SetVOBUCategory(uint8_t value) {
    // Value bits 1 and 0 map to bits 15 and 14 of the 16-bit category field; e.g. 2 sets bit 15
    // and clears bit 14.
    if (value > 3) return;
    uint8_t* category = At(nav_offset::kVOBUCategory);
    (value & 2) != 0 ? SetBit16(category, 15) : ClearBit16(category, 15);
    (value & 1) != 0 ? SetBit16(category, 14) : ClearBit16(category, 14);
}

void CNavPack::SetUOPMask(uint32_t mask) {
    // The mask drops the bits that must stay 0; e.g. 0xFFFFFFFF is written as 0x01FDFFF8.
    PutU32BE(At(nav_offset::kUOPControl), mask & kVOBUUserOperationMask);
}

void CNavPack::SetPTMs(int64_t start, int64_t end, int64_t sequenceEnd) {
    PutU32BE(At(nav_offset::kVOBUStartPTM), Ticks90kHz(start));
    PutU32BE(At(nav_offset::kVOBUEndPTM), Ticks90kHz(end));
    PutU32BE(At(nav_offset::kSequenceEndPTM), Ticks90kHz(sequenceEnd));
}

void CNavPack::SetCellElapsedTime(uint32_t bcd) {
    PutU32BE(At(nav_offset::kPCICellElapsed), bcd);
    PutU32BE(At(nav_offset::kDSICellElapsed), bcd);
}

void CNavPack::SetHighlightTimes(uint8_t status, int64_t start) {
    uint8_t* hli = HighlightInfo();
    // A status above 3 leaves the status bits as they were, but the times are still rebased.
    if (status <= 3) {
        (status & 2) != 0 ? SetBit16(hli + kHighlightStatusAt, 1)
                          : ClearBit16(hli + kHighlightStatusAt, 1);
        (status & 1) != 0 ? SetBit16(hli + kHighlightStatusAt, 0)
                          : ClearBit16(hli + kHighlightStatusAt, 0);
    }
    const uint32_t s = Ticks90kHz(start);
    PutU32BE(hli + kHighlightStartAt, s);
    // Both end times are stored relative to the start; each gets the start added unless it holds
    // the until-cell-end marker. E.g. a relative 9000 with a start of 27,000,000 ticks (90000 at
    // 90 kHz) becomes 99000.
    for (const uint16_t at : {kHighlightEndAt, kButtonSelectEndAt}) {
        const uint32_t relative = ReadU32BE(hli + at);
        if (relative != kUntilCellEnd) PutU32BE(hli + at, relative + s);
    }
}

void CNavPack::SetVOBUEndAddress(uint32_t sectors) {
    PutU32BE(At(nav_offset::kVOBUEndAddress), sectors);
}

void CNavPack::SetReferenceEndAddress(uint32_t index, uint32_t sectors) {
    LUMORA_CHECK(index < 3);
    // The check reports an index above 2, and the return keeps the write inside the three 4-byte
    // slots.
    if (index >= 3) return;
    PutU32BE(At(static_cast<uint16_t>(nav_offset::kFirstReferenceEnd + 4 * index)), sectors);
}

void CNavPack::SetIdentifiers(uint16_t vobId, uint8_t cellId) {
    PutU16BE(At(nav_offset::kVOBId), vobId);
    PutU8(At(nav_offset::kCellId), cellId);
}

void CNavPack::SetSeamlessInfo(const SeamlessInfo& info) {
    uint8_t* at = At(nav_offset::kSeamlessInfo);
    // The flags fill the top four bits of the category word: preunit is bit 15, interleaved unit
    // 14, unit start 13 and unit end 12.
    const auto category =
        static_cast<uint16_t>((info.preunit ? 0x8000 : 0) | (info.interleavedUnit ? 0x4000 : 0) |
                              (info.unitStart ? 0x2000 : 0) | (info.unitEnd ? 0x1000 : 0));
    at = PutU16BE(at, category);
    at = PutU32BE(at, info.ilvuEndAddress);
    at = PutU32BE(at, info.nextILVUStartAddress);
    at = PutU16BE(at, info.nextILVUSize);
    at = PutU32BE(at, info.videoStartPTM);
    at = PutU32BE(at, info.videoEndPTM);
    // Each audio stream's four values lie together, as DVD readers take them.
    for (size_t i = 0; i < 8; ++i) {
        at = PutU32BE(at, info.audioStopPTM1[i]);
        at = PutU32BE(at, info.audioStopPTM2[i]);
        at = PutU32BE(at, info.audioGapLength1[i]);
        at = PutU32BE(at, info.audioGapLength2[i]);
    }
}

void CNavPack::SetAngleInfo(const std::array<uint32_t, kAngleEntries>& addresses,
                            const std::array<uint16_t, kAngleEntries>& sizes) {
    uint8_t* at = At(nav_offset::kSeamlessAngles);
    // Each entry is a 32-bit address followed by a 16-bit size, six bytes apiece.
    for (size_t i = 0; i < kAngleEntries; ++i) at = PutU16BE(PutU32BE(at, addresses[i]), sizes[i]);
}

void CNavPack::SetSearchInfo(const std::array<uint32_t, kSearchWords>& words) {
    uint8_t* at = At(nav_offset::kSearchInfo);
    for (const uint32_t word : words) at = PutU32BE(at, word);
}

void CNavPack::SetAudioSync(int index, uint16_t value) {
    LUMORA_CHECK((index >= 0) && (index <= 7));
    // Indexes outside 0 to 7 write nothing, which keeps the 2-byte write within the eight entries.
    if (index < 0 || index > 7) return;
    PutU16BE(At(static_cast<uint16_t>(nav_offset::kAudioSync + 2 * index)), value);
}

void CNavPack::SetSubpictureSync(int index, uint32_t value) {
    LUMORA_CHECK((index >= 0) && (index <= 31));
    // Indexes outside 0 to 31 write nothing, which keeps the 4-byte write within the 32 entries.
    if (index < 0 || index > 31) return;
    PutU32BE(At(static_cast<uint16_t>(nav_offset::kSubpictureSync + 4 * index)), value);
}

}  // namespace lumora
