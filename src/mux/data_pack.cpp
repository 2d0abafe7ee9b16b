/*
 * Builds a DVD-Video data pack in a caller's 2048-byte buffer. Bind writes the pack header and
 * fixed PES header and leaves no payload room. The caller fills Fields; BuildHeader then writes
 * the SCR, time stamps, scrambling bits and P-STD field, measures the pack and has Finish fill the
 * bytes past the content. After that, SetStreamId (video, MPEG audio) or one of the sub-header
 * writers runs, followed by CopyPayload; all of them write at the cursor, bounded by contentEnd_.
 */
#include "mux/data_pack.h"

#include <cstring>
#include <string>

#include "mux/pack_writers.h"
#include "planning/ifo_attribute_codes.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "streams/mpeg/stream_ids.h"

namespace lumora {
namespace {

// The sub-stream id and signature of the DIVX packs this system carries in private stream 1;
// the id lies outside every range the DVD-Video kinds use.
constexpr uint8_t kDIVXSubStreamId = 0xFF;
// These eight bytes follow the sub-stream id, which gives the 9-byte DIVX sub-header.
constexpr uint8_t kDIVXSignature[] = {'D', 'I', 'V', 'X', '1', '.', '0', '#'};

// The first access unit pointer counts from the last byte of the pointer field, which ends three
// bytes into the sub-header.
constexpr uint16_t kPointerFieldEnd = 3;

// Video ignores n; the other kinds wrap n into their id range, eight ids for the audio kinds and
// 32 for subpictures, so AC-3 stream 9 gets kAc3First + 1. An unlisted kind fails the requirement.
uint8_t StreamIdByteOf(CDataPack::Kind kind, uint8_t n) {
    switch (kind) {
        case CDataPack::kVideo:
            return stream_id::kVideoFirst;
        case CDataPack::kMPEGAudio:
            return static_cast<uint8_t>(stream_id::kAudioFirst + n % 8);
        case CDataPack::kAC3:
            return static_cast<uint8_t>(sub_stream_id::kAc3First + n % 8);
        case CDataPack::kLPCM:
            return static_cast<uint8_t>(sub_stream_id::kLpcmFirst + n % 8);
        case CDataPack::kSubpicture:
            return static_cast<uint8_t>(sub_stream_id::kSubpictureFirst + n % 32);
        case CDataPack::kDIVX:
            return kDIVXSubStreamId;
        case CDataPack::kDTS:
            return static_cast<uint8_t>(sub_stream_id::kDtsFirst + n % 8);
    }
    LUMORA_REQUIRE(!"a data pack kind");
    return 0;
}

// The quantization code the information files use, refusing a depth without one.
uint8_t WordLengthCode(uint8_t wordLength) {
    // Called before the LPCM sub-header is begun, so an unsupported depth throws before anything
    // in the pack is touched.
    const int32_t code = LpcmQuantizationCode(wordLength);
    if (code == kNoLpcmCode) {
        ThrowError("LPCM samples of " + std::to_string(wordLength) +
                   " bits cannot be packed; use 16, 20 or 24 bits.");
    }
    return static_cast<uint8_t>(code);
}

}  // namespace

// Sizes include the sub-stream id byte: AC-3 and DTS add a frame count and a 2-byte pointer, LPCM
// adds three bytes more than that, and DIVX adds its signature; video and MPEG audio carry none.
uint16_t CDataPack::PrivateHeaderSize(Kind kind) {
    switch (kind) {
        case kAC3:
        case kDTS:
            return 4;
        case kLPCM:
            return 7;
        case kSubpicture:
            return 1;
        case kDIVX:
            return 1 + sizeof kDIVXSignature;
        case kVideo:
        case kMPEGAudio:
            break;
    }
    return 0;
}

void CDataPack::Bind(uint8_t* buffer) {
    CPack::Bind(buffer);
    // The PES header starts right after the pack header; since contentEnd_ equals length_,
    // PayloadRoom is zero until BuildHeader measures the pack.
    pesHeader_ = buffer_ + kPackHeaderSize;
    InitPESHeader(pesHeader_);
    length_ = kPackHeaderSize + kPESHeaderFixedSize;
    cursor_ = buffer_ + length_;
    contentEnd_ = length_;
}

void CDataPack::BuildHeader(Kind kind) {
    LUMORA_REQUIRE(buffer_ != nullptr);
    const bool stamped = fields_.timeStampFlag == 1;
    const bool withPSTD = fields_.pstdFlag == 1;
    // Video carries both PTS and DTS; the other kinds carry only a PTS.
    const uint16_t stampBytes = stamped ? (kind == kVideo ? 2 : 1) * kTimeStampSize : 0;
    // The content end is the sum of the payload, the headers written so far, the stamps, the P-STD
    // field and the kind's sub-header.
    const uint32_t packSize = uint32_t{fields_.payloadLength} + length_ + stampBytes +
                              (withPSTD ? kPSTDSize : 0) + PrivateHeaderSize(kind);
    // Checked before the first byte is written, so a refused pack leaves the buffer as it was.
    LUMORA_REQUIRE(packSize <= 2048);

    // The id is chosen here, but only SetStreamId or BeginPrivateHeader writes it.
    streamIdByte_ = StreamIdByteOf(kind, fields_.streamNumber);
    WriteSCR(buffer_, fields_.scr);
    if (stamped) {
        if (kind == kVideo) {
            SetPTSAndDTS(pesHeader_, fields_.pts, fields_.dts);
        } else {
            SetPTS(pesHeader_, fields_.pts);
        }
        length_ += stampBytes;
    }
    SetScramblingControl(pesHeader_, fields_.scramblingControl);
    // The P-STD buffer field has three forms: video, MPEG audio and private streams.
    if (withPSTD) {
        if (kind == kVideo) {
            AddVideoPSTD(pesHeader_);
        } else if (kind == kMPEGAudio) {
            AddAudioPSTD(pesHeader_);
        } else {
            AddPrivatePSTD(pesHeader_);
        }
        length_ += kPSTDSize;
    }
    // The cursor moves past the optional fields, so Finish's stuffing, and then the sub-header or
    // payload, follow them.
    cursor_ = buffer_ + length_;
    SetFullPESPacketLength(pesHeader_);
    Finish(static_cast<uint16_t>(packSize));
}

void CDataPack::Finish(uint16_t end) {
    // Checked again because Finish is public and accepts any end.
    const uint16_t packSize = end;
    LUMORA_REQUIRE(packSize <= 2048);
    const auto rest = static_cast<uint16_t>(kPackSize - end);
    contentEnd_ = end;
    // A pack filled exactly needs neither stuffing nor padding.
    if (rest == 0) return;
    // A short gap is written as 0xFF bytes inside the PES header data; the content shifts by the
    // same amount and then ends at the pack's end.
    if (rest <= kMaxStuffing) {
        std::memset(cursor_, 0xFF, rest);
        cursor_ += rest;
        AddPESHeaderDataLength(pesHeader_, static_cast<uint8_t>(rest));
        length_ += rest;
        contentEnd_ = kPackSize;
        return;
    }
    // A larger gap becomes a padding packet after the content, and the PES packet length shrinks
    // by its size.
    WritePaddingPacket(buffer_ + end, rest);
    ShortenPESPacket(pesHeader_, rest);
}

void CDataPack::SetStreamId() {
    SetPESStreamId(pesHeader_, streamIdByte_);
}

// Every private kind switches the PES id to private stream 1 and writes the sub-stream id as the
// sub-header's first byte.
void CDataPack::BeginPrivateHeader(uint16_t size) {
    // The sub-header must lie inside the content BuildHeader measured for the pack's kind.
    LUMORA_REQUIRE(size <= PayloadRoom());
    SetPESStreamId(pesHeader_, stream_id::kPrivateStream1);
    *cursor_++ = streamIdByte_;
}

void CDataPack::WriteAudioPrivateHeader(uint8_t frameCount, uint16_t firstAUOffset) {
    BeginPrivateHeader(PrivateHeaderSize(kAC3));
    cursor_ = PutU8(cursor_, frameCount);
    // The pointer adds the sub-header bytes that follow the pointer field end: firstAUOffset 0
    // writes 1.
    cursor_ = PutU16BE(cursor_, static_cast<uint16_t>(4 - kPointerFieldEnd + firstAUOffset));
}

void CDataPack::WriteLPCMPrivateHeader(uint8_t frameCount, uint16_t firstAUOffset, bool emphasis,
                                       bool mute, uint8_t frameNumber, uint8_t wordLength,
                                       uint8_t channelsMinusOne, uint8_t dynamicRange,
                                       uint8_t frequencyCode) {
    const uint8_t wordCode = WordLengthCode(wordLength);
    // All ranges are checked before any byte is written.
    LUMORA_REQUIRE(frameNumber < 20);
    LUMORA_REQUIRE(channelsMinusOne < 8);
    LUMORA_REQUIRE(frequencyCode < 4);
    BeginPrivateHeader(PrivateHeaderSize(kLPCM));
    cursor_ = PutU8(cursor_, frameCount);
    // Same rule over 7 sub-header bytes: firstAUOffset 0 writes 4.
    cursor_ = PutU16BE(cursor_, static_cast<uint16_t>(7 - kPointerFieldEnd + firstAUOffset));
    // Emphasis takes bit 7, mute bit 6 and the frame number the low bits; the next byte holds the
    // word code in bits 6-7, the frequency in bits 4-5 and the channels in bits 0-2, so code 0,
    // frequency 1 and channelsMinusOne 1 give 0x11.
    cursor_ = PutU8(cursor_,
                    static_cast<uint8_t>((emphasis ? 0x80 : 0) | (mute ? 0x40 : 0) | frameNumber));
    cursor_ = PutU8(
        cursor_, static_cast<uint8_t>((wordCode << 6) | (frequencyCode << 4) | channelsMinusOne));
    cursor_ = PutU8(cursor_, dynamicRange);
}

void CDataPack::WriteSubpicturePrivateHeader() {
    BeginPrivateHeader(PrivateHeaderSize(kSubpicture));
}

void CDataPack::WriteDIVXPrivateHeader() {
    BeginPrivateHeader(PrivateHeaderSize(kDIVX));
    std::memcpy(cursor_, kDIVXSignature, sizeof kDIVXSignature);
    cursor_ += sizeof kDIVXSignature;
}

uint16_t CDataPack::PayloadRoom() const {
    // With the cursor past contentEnd_ the room is zero instead of wrapping around.
    const auto at = static_cast<uint16_t>(cursor_ - buffer_);
    return contentEnd_ > at ? static_cast<uint16_t>(contentEnd_ - at) : 0;
}

void CDataPack::CopyPayload(const uint8_t* data, uint16_t size) {
    // Checked before the copy, so an oversized payload leaves the buffer untouched.
    LUMORA_REQUIRE(size <= PayloadRoom());
    std::memcpy(cursor_, data, size);
    cursor_ += size;
}

}  // namespace lumora
