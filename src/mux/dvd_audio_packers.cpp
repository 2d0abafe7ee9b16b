/*
 * Builds DVD-Audio audio-zone packs (LPCM, MLP and real-time information audio, highlight, still
 * video and subpicture) in one buffer per packer. Prepare runs Reset and then writes the variant's
 * stream id, time stamp flags, optional system header and P-STD, and its private header through a
 * small view class over the buffer. The caller then sets SCR, time stamps and any first access
 * unit pointer. Finish sizes the stuffing or padding for the payload, and for pointed headers this
 * rewrites the pointer.
 */
#include "mux/dvd_audio_packers.h"

#include <cstring>

#include "mux/pack_writers.h"
#include "mux/system_headers.h"
#include "planning/ifo_attribute_codes.h"
#include "runtime/errors.h"
#include "streams/mpeg/stream_ids.h"

namespace lumora {

namespace {

constexpr uint8_t kLPCMSubStream = 0xA0;
constexpr uint8_t kMLPSubStream = 0xA1;
constexpr uint8_t kRTISubStream = 0x48;
constexpr uint8_t kHighlightSubStream = 0x02;
constexpr uint8_t kLPCMDataLength = 10;
constexpr uint8_t kMLPDataLength = 6;
constexpr uint8_t kRTIDataLength = 1;
// The first access unit pointer counts from the last byte of its own field.
constexpr uint16_t kPointerBase = 5;

uint8_t* PESAfterFixed(uint8_t* pes) {
    return pes + kPESHeaderFixedSize;
}

// Clears the PES header's data length and writes a lone PTS of time 0 (flag and count).
void PrepareLonePTS(uint8_t* pes) {
    SetPESHeaderDataLength(pes, 0);
    SetPTS(pes, 0);
}

void PreparePTSAndDTS(uint8_t* pes) {
    SetPESHeaderDataLength(pes, 0);
    SetPTSAndDTS(pes, 0, 0);
}

}  // namespace

uint8_t AudioZoneWordLengthCode(uint16_t bits) {
    return static_cast<uint8_t>(LpcmQuantizationCode(bits));
}

uint8_t AudioZoneRateCode(uint32_t rate) {
    return static_cast<uint8_t>(LpcmSampleRateCode(rate));
}

void LPCMPrivateHeader::Prepare() {
    std::memset(at_, 0, kSize);
    at_[0] = kLPCMSubStream;
    at_[3] = kLPCMDataLength;
}

void LPCMPrivateHeader::SetISRCByte(uint8_t number, uint8_t byte) {
    at_[1] = number;
    at_[2] = byte;
}

void LPCMPrivateHeader::SetStuffing(uint8_t n) {
    // The data length counts the header bytes after byte 3 plus the private stuffing, so n = 3
    // gives 13.
    at_[3] = static_cast<uint8_t>(kLPCMDataLength + n);
}

void LPCMPrivateHeader::SetFirstAUPointer(uint16_t pointer) {
    PutU16BE(at_ + 4, pointer);
}

void LPCMPrivateHeader::SetDownmixInfo(bool flag, bool noTable, uint8_t table) {
    at_[6] = static_cast<uint8_t>((flag ? 0x20 : 0) | (noTable ? 0x10 : 0) | (table & 0x0F));
}

// Bytes 7 and 8 hold group 1 codes in the high nibble and group 2 codes in the low nibble, with F
// for a single-group mode. Byte 10 keeps its bits 7..5, so this call and SetGroup2BitShift work in
// either order.
void LPCMPrivateHeader::SetCodingMode(const PCMCodingMode& mode) {
    const bool two = mode.GroupCount() > 1;
    const uint8_t bits2 = two ? AudioZoneWordLengthCode(mode.BitsPerSample(2)) : 0xF;
    const uint8_t rate2 = two ? AudioZoneRateCode(mode.SamplingRate(2)) : 0xF;
    at_[7] = static_cast<uint8_t>((AudioZoneWordLengthCode(mode.BitsPerSample(1)) << 4) | bits2);
    at_[8] = static_cast<uint8_t>((AudioZoneRateCode(mode.SamplingRate(1)) << 4) | rate2);
    at_[10] = static_cast<uint8_t>((at_[10] & 0xE0) | (mode.ChannelAssignment() & 0x1F));
}

void LPCMPrivateHeader::SetGroup2BitShift(uint8_t shift) {
    at_[10] = static_cast<uint8_t>((at_[10] & 0x1F) | ((shift & 7) << 5));
}

void LPCMPrivateHeader::SetDynamicRange(uint8_t drc) {
    at_[11] = drc;
}

void MLPPrivateHeader::Prepare() {
    std::memset(at_, 0, kSize);
    at_[0] = kMLPSubStream;
    at_[3] = kMLPDataLength;
}

void MLPPrivateHeader::SetISRCByte(uint8_t number, uint8_t byte) {
    at_[1] = number;
    at_[2] = byte;
}

void MLPPrivateHeader::SetStuffing(uint8_t n) {
    at_[3] = static_cast<uint8_t>(kMLPDataLength + n);
}

void MLPPrivateHeader::SetFirstAUPointer(uint16_t pointer) {
    PutU16BE(at_ + 4, pointer);
}

void MLPPrivateHeader::SetForwardReference(uint8_t value) {
    at_[6] = value;
}

void MLPPrivateHeader::SetBackwardReference(uint8_t value) {
    at_[7] = value;
}

void RTIPrivateHeader::Prepare() {
    at_[0] = kRTISubStream;
    at_[1] = 0;
    at_[2] = 0;
    at_[3] = kRTIDataLength;
    at_[4] = 0;
}

void RTIPrivateHeader::SetStuffing(uint8_t n) {
    at_[3] = static_cast<uint8_t>(kRTIDataLength + n);
}

AOPackerBase::AOPackerBase(uint16_t systemHeader, uint16_t pesHeader, uint16_t privateHeader)
    : buffer_{},
      system_header_(systemHeader),
      pes_header_(pesHeader),
      private_header_(privateHeader) {}

// Both stuffing counts return to zero, so PrivateHeader() and PayloadOffset() give the unstuffed
// layout again. The header data length is written only when the PES header reaches past its fixed
// part, which keeps the subtraction from wrapping for a shorter header such as the highlight
// pack's.
void AOPackerBase::Reset() {
    std::memset(buffer_, 0, sizeof buffer_);
    InitPackHeader(buffer_);
    WriteSCR(buffer_, 0);
    pes_stuffing_ = 0;
    private_stuffing_ = 0;
    uint8_t* pes = PESHeader();
    InitPESHeader(pes);
    SetPESStreamId(pes, stream_id::kPrivateStream1);
    if (pes_header_ >= kPESHeaderFixedSize) {
        SetPESHeaderDataLength(pes, static_cast<uint8_t>(pes_header_ - kPESHeaderFixedSize));
    }
}

void AOPackerBase::SetSCR(int64_t time) {
    WriteSCR(buffer_, time);
}

void AOPackerBase::SetScramblingControl(uint8_t n) {
    lumora::SetScramblingControl(PESHeader(), n);
}

// Capacity leaves out the stuffing, so a payload of Capacity() minus the stuffing ends on the
// pack's last byte. For AOPackerTS (no system header, 14-byte PES and private headers) it is
// kPackSize − 42.
uint16_t AOPackerBase::Capacity() const {
    return static_cast<uint16_t>(kPackSize - private_header_ - pes_header_ - system_header_ -
                                 kHeaderEnd);
}

uint16_t AOPackerBase::PayloadOffset() const {
    return static_cast<uint16_t>(kHeaderEnd + system_header_ + pes_header_ + pes_stuffing_ +
                                 private_header_ + private_stuffing_);
}

// The FF bytes land where the private header sat, so it is copied out first and written back at
// its new place. The copy holds 14 bytes, the largest private header among these variants. A
// 14-byte PES header with n = 2 gets data length 14 − kPESHeaderFixedSize + 2.
void AOPackerBase::SetPESStuffing(uint16_t n) {
    // The private header follows the stuffing, so it moves with the count.
    uint8_t saved[LPCMPrivateHeader::kSize];
    std::memcpy(saved, PrivateHeader(), private_header_);
    pes_stuffing_ = n;
    uint8_t* pes = PESHeader();
    std::memset(pes + pes_header_, 0xFF, n);
    SetPESHeaderDataLength(pes, static_cast<uint8_t>(pes_header_ - kPESHeaderFixedSize + n));
    std::memcpy(PrivateHeader(), saved, private_header_);
}

// room is the space the payload leaves free. Up to kMaxStuffing, room goes to the variant's
// SetStuffing and the PES packet keeps its full length. Beyond that, the stuffing is cleared to 0,
// the packet shrinks by room, and a padding packet fills the last room bytes. With n = Capacity(),
// room is 0.
void AOPackerBase::Finish(int64_t n) {
    const int64_t room = static_cast<int64_t>(Capacity()) - n;
    if (room < 0) ThrowError("Overstuffed PACK.");
    const auto full = static_cast<uint16_t>(kFullPESPacketLength - system_header_);
    if (room <= kMaxStuffing) {
        SetStuffing(static_cast<uint16_t>(room));
        SetPESPacketLength(PESHeader(), full);
        return;
    }
    SetStuffing(0);
    SetPESPacketLength(PESHeader(), static_cast<uint16_t>(full - room));
    WritePaddingPacket(buffer_ + kPackSize - room, static_cast<uint16_t>(room));
}

template <class HeaderType>
void AOPackerPointed<HeaderType>::Prepare() {
    Reset();
    PrivateHeaderOf().Prepare();
}

// PayloadOffset() counts these zero bytes, so Payload() starts n bytes later, and a recorded first
// access unit gets its pointer rewritten for the longer distance.
template <class HeaderType>
void AOPackerPointed<HeaderType>::SetStuffing(uint16_t n) {
    SetPrivateStuffingCount(n);
    PrivateHeaderOf().SetStuffing(static_cast<uint8_t>(n));
    std::memset(PrivateHeader() + HeaderType::kSize, 0, n);
    if (has_first_au_) WritePointer();
}

template <class HeaderType>
void AOPackerPointed<HeaderType>::SetPointedOffset(uint16_t offset) {
    has_first_au_ = true;
    first_au_ = offset;
    WritePointer();
}

// The unit lies kSize + stuffing + first_au_ bytes into the private header, and the pointer field
// ends at byte 5. For LPCM with 2 stuffing bytes and a unit at payload offset 100, this gives 14 +
// 2 − 5 + 100 = 111.
template <class HeaderType>
void AOPackerPointed<HeaderType>::WritePointer() {
    PrivateHeaderOf().SetFirstAUPointer(static_cast<uint16_t>(
        HeaderType::kSize + PrivateStuffingCount() - kPointerBase + first_au_));
}

// The member definitions live in this file, so both header types are instantiated here to match
// the header's extern declarations.
template class AOPackerPointed<LPCMPrivateHeader>;
template class AOPackerPointed<MLPPrivateHeader>;

void AOPackerTS::Prepare() {
    AOPackerAudio::Prepare();
    PrepareLonePTS(PESHeader());
}

void AOPackerTS::SetPTS(int64_t time) {
    WriteTimeStamp(PESAfterFixed(PESHeader()), time, kPTSPrefix);
}

void AOPackerTS::SetFirstAUPointer(uint16_t offset) {
    SetPointedOffset(offset);
}

AOPackerFirst::AOPackerFirst() : AOPackerTS(kAOBSystemHeaderSize, 17) {}

// The P-STD step runs after AOPackerTS::Prepare, because PrepareLonePTS clears the header data
// length and would otherwise undo whatever this step adds to it.
void AOPackerFirst::Prepare() {
    AOPackerTS::Prepare();
    InitAOBSystemHeader(SystemHeader());
    AddAudioZonePSTD(PESHeader());
}

void MLPPackerTS::Prepare() {
    MLPPacker::Prepare();
    PreparePTSAndDTS(PESHeader());
}

void MLPPackerTS::SetPTS(int64_t time) {
    WriteTimeStamp(PESAfterFixed(PESHeader()), time, kPTSPairPrefix);
}

void MLPPackerTS::SetDTS(int64_t time) {
    WriteTimeStamp(PESAfterFixed(PESHeader()) + kTimeStampSize, time, kDTSPairPrefix);
}

void MLPPackerTS::SetFirstAUPointer(uint16_t offset) {
    SetPointedOffset(offset);
}

MLPPackerFirst::MLPPackerFirst() : MLPPackerTS(kAOBSystemHeaderSize, 22) {}

void MLPPackerFirst::Prepare() {
    MLPPackerTS::Prepare();
    InitAOBSystemHeader(SystemHeader());
    AddAudioZonePSTD(PESHeader());
}

void RTIPackerTS::Prepare() {
    Reset();
    PrepareLonePTS(PESHeader());
    RTIPrivateHeader(PrivateHeader()).Prepare();
}

void RTIPackerTS::SetPTS(int64_t time) {
    WriteTimeStamp(PESAfterFixed(PESHeader()), time, kPTSPrefix);
}

void RTIPackerTS::SetStuffing(uint16_t n) {
    SetPrivateStuffingCount(n);
    RTIPrivateHeader(PrivateHeader()).SetStuffing(static_cast<uint8_t>(n));
    std::memset(PrivateHeader() + RTIPrivateHeader::kSize, 0, n);
}

void RTIPackerFirst::Prepare() {
    RTIPackerTS::Prepare();
    AddAudioZonePSTD(PESHeader());
}

HLIPacker::HLIPacker() : AOPackerBase(kStillHighlightSystemHeaderSize, kPESPacketLengthEnd, 1) {}

void HLIPacker::Prepare() {
    Reset();
    InitStillHighlightSystemHeader(SystemHeader());
    uint8_t* pes = PESHeader();
    SetPESStreamId(pes, stream_id::kPrivateStream2);
    // A private stream 2 packet ends its header at the packet length: the payload follows.
    std::memset(pes + kPESPacketLengthEnd, 0, kPESHeaderFixedSize - kPESPacketLengthEnd);
    *PrivateHeader() = kHighlightSubStream;
}

// Zero bytes are written at the end of the pack instead of inside a header, so header and payload
// stay in place. With n = 0 nothing changes.
void HLIPacker::SetStuffing(uint16_t n) {
    std::memset(PackBuffer() + kPackSize - n, 0, n);
}

void HLIPacker::SetPESStuffing(uint16_t n) {
    SetStuffing(n);
}

void StillVideoPacker::Prepare() {
    Reset();
    SetPESStreamId(PESHeader(), stream_id::kVideoFirst);
}

void StillVideoPackerTS::Prepare() {
    StillVideoPacker::Prepare();
    PreparePTSAndDTS(PESHeader());
}

void StillVideoPackerTS::SetPTS(int64_t time) {
    WriteTimeStamp(PESAfterFixed(PESHeader()), time, kPTSPairPrefix);
}

void StillVideoPackerTS::SetDTS(int64_t time) {
    WriteTimeStamp(PESAfterFixed(PESHeader()) + kTimeStampSize, time, kDTSPairPrefix);
}

void StillVideoPackerFirst::Prepare() {
    StillVideoPackerTS::Prepare();
    AddVideoPSTD(PESHeader());
}

// Stream numbers wrap modulo 8: stream 9 gets kSubpictureFirst + 1, the same as stream 1.
void SPUPacker::Prepare() {
    Reset();
    *PrivateHeader() = static_cast<uint8_t>(sub_stream_id::kSubpictureFirst + stream_ % 8);
}

void SPUPackerTS::Prepare() {
    SPUPacker::Prepare();
    PrepareLonePTS(PESHeader());
}

void SPUPackerTS::SetPTS(int64_t time) {
    WriteTimeStamp(PESAfterFixed(PESHeader()), time, kPTSPrefix);
}

void SPUPackerFirst::Prepare() {
    SPUPackerTS::Prepare();
    AddStillSubpicturePSTD(PESHeader());
}

}  // namespace lumora
