// The packers of the audio zone's presentation files: one object per pack variant, each owning
// its 2048-byte pack buffer, prepared once with the bytes that never change and then given the
// clock reference, time stamps, first access unit pointer and stuffing of every pack.
#pragma once

#include <cstdint>

#include "records/pcm_coding_mode.h"

namespace lumora {

/// The LPCM private header of a DVD-Audio audio pack (14 bytes before its stuffing).
class LPCMPrivateHeader {
  public:
    static constexpr uint16_t kSize = 14;
    explicit LPCMPrivateHeader(uint8_t* at) : at_(at) {}
    /// Writes sub-stream id A0, data length 10 and zero bytes elsewhere.
    void Prepare();
    /// Sets the UPC/EAN-ISRC number (0..31) and byte a pack carries.
    void SetISRCByte(uint8_t number, uint8_t byte);
    /// Sets the data length byte to 10 + n.
    void SetStuffing(uint8_t n);
    /// Sets the first access unit pointer.
    void SetFirstAUPointer(uint16_t pointer);
    /// Byte 6: bit 5 the down-mix flag, bit 4 the no-table flag, bits 3..0 the table number.
    void SetDownmixInfo(bool flag, bool noTable, uint8_t table);
    /// Word lengths, sampling frequencies and channel assignment of the coding mode.
    void SetCodingMode(const PCMCodingMode& mode);
    /// Bits 7..5 of byte 10.
    void SetGroup2BitShift(uint8_t shift);
    /// Byte 11.
    void SetDynamicRange(uint8_t drc);

  private:
    uint8_t* at_;
};

/// The MLP private header of a DVD-Audio MLP pack (10 bytes before its stuffing).
class MLPPrivateHeader {
  public:
    static constexpr uint16_t kSize = 10;
    explicit MLPPrivateHeader(uint8_t* at) : at_(at) {}
    /// Writes sub-stream id A1, data length 6 and zero bytes elsewhere.
    void Prepare();
    void SetISRCByte(uint8_t number, uint8_t byte);
    /// Sets the data length byte to 6 + n.
    void SetStuffing(uint8_t n);
    void SetFirstAUPointer(uint16_t pointer);
    void SetForwardReference(uint8_t value);
    void SetBackwardReference(uint8_t value);

  private:
    uint8_t* at_;
};

/// The private header of a real-time information pack (5 bytes before its stuffing).
class RTIPrivateHeader {
  public:
    static constexpr uint16_t kSize = 5;
    explicit RTIPrivateHeader(uint8_t* at) : at_(at) {}
    /// Writes 48 00 00 01 00.
    void Prepare();
    /// Sets the data length byte to 1 + n.
    void SetStuffing(uint8_t n);

  private:
    uint8_t* at_;
};

/// The word-length code of a sample size: 16 0, 20 1, 24 2, else F.
uint8_t AudioZoneWordLengthCode(uint16_t bits);
/// The sampling-frequency code of a rate: 48k 0, 96k 1, 192k 2, 44.1k 8, 88.2k 9, 176.4k A,
/// else F.
uint8_t AudioZoneRateCode(uint32_t rate);

/// A pack buffer with its header lengths; the base of every audio-zone packer.
class AOPackerBase {
  public:
    AOPackerBase(uint16_t systemHeader, uint16_t pesHeader, uint16_t privateHeader);
    virtual ~AOPackerBase() = default;
    AOPackerBase(const AOPackerBase&) = delete;
    AOPackerBase& operator=(const AOPackerBase&) = delete;

    /// Resets the pack and writes the bytes that stay the same in every pack.
    virtual void Prepare() { Reset(); }
    /// Writes the presentation time stamp (27 MHz) where the variant has one.
    virtual void SetPTS(int64_t) {}
    /// Writes the first access unit pointer where the variant has one, from the offset of the
    /// unit in the payload; the pointer counts from the last byte of its own field and follows
    /// the stuffing set later.
    virtual void SetFirstAUPointer(uint16_t) {}
    /// Puts n stuffing bytes into the private or the PES header, as the variant keeps them.
    virtual void SetStuffing(uint16_t n) = 0;
    /// Writes n FF stuffing bytes after the PES header and counts them in its data length.
    virtual void SetPESStuffing(uint16_t n);
    /// Records the count of stuffing bytes after the private header.
    virtual void SetPrivateStuffingCount(uint16_t n) { private_stuffing_ = n; }
    /// Writes the decoding time stamp where the variant has one.
    virtual void SetDTS(int64_t) {}

    /// Clears the buffer, writes the pack header and the PES header of stream BD.
    void Reset();
    /// Writes the system clock reference (27 MHz).
    void SetSCR(int64_t time);
    /// Sets PES_scrambling_control.
    void SetScramblingControl(uint8_t n);
    /// Payload bytes the variant takes without stuffing.
    uint16_t Capacity() const;
    /// Sets stuffing, PES_packet_length and padding for n payload bytes; more than the capacity
    /// raises "Overstuffed PACK.".
    void Finish(int64_t n);

    uint8_t* PackBuffer() { return buffer_; }
    const uint8_t* PackBuffer() const { return buffer_; }
    uint8_t* SystemHeader() { return buffer_ + kHeaderEnd; }
    uint8_t* PESHeader() { return buffer_ + kHeaderEnd + system_header_; }
    /// The private header; it follows the PES header's stuffing.
    uint8_t* PrivateHeader() { return PESHeader() + pes_header_ + pes_stuffing_; }
    /// Offset of the payload in the pack.
    uint16_t PayloadOffset() const;
    uint8_t* Payload() { return buffer_ + PayloadOffset(); }

  protected:
    static constexpr uint16_t kHeaderEnd = 14;
    uint16_t SystemHeaderLength() const { return system_header_; }
    uint16_t PESHeaderLength() const { return pes_header_; }
    uint16_t PrivateHeaderLength() const { return private_header_; }
    uint16_t PESStuffingCount() const { return pes_stuffing_; }
    uint16_t PrivateStuffingCount() const { return private_stuffing_; }

  private:
    uint8_t buffer_[2048];
    uint16_t system_header_;
    uint16_t pes_header_;
    uint16_t pes_stuffing_ = 0;
    uint16_t private_header_;
    uint16_t private_stuffing_ = 0;
};

/// A pack whose private header of type HeaderType carries the stuffing count and the first access
/// unit pointer; the pointer is rewritten whenever the stuffing in front of the unit changes.
template <class HeaderType>
class AOPackerPointed : public AOPackerBase {
  public:
    AOPackerPointed(uint16_t systemHeader, uint16_t pesHeader)
        : AOPackerBase(systemHeader, pesHeader, HeaderType::kSize) {}
    void Prepare() override;
    void SetStuffing(uint16_t n) override;
    /// The private header in the pack buffer.
    HeaderType PrivateHeaderOf() { return HeaderType(PrivateHeader()); }
    /// Sets the UPC/EAN-ISRC number and byte the pack carries.
    void SetISRCByte(uint8_t number, uint8_t byte) { PrivateHeaderOf().SetISRCByte(number, byte); }

  protected:
    /// Records the payload offset of the first access unit and writes its pointer.
    void SetPointedOffset(uint16_t offset);

  private:
    void WritePointer();
    bool has_first_au_ = false;
    uint16_t first_au_ = 0;
};

extern template class AOPackerPointed<LPCMPrivateHeader>;
extern template class AOPackerPointed<MLPPrivateHeader>;

/// A plain LPCM audio pack.
class AOPackerAudio : public AOPackerPointed<LPCMPrivateHeader> {
  public:
    AOPackerAudio(uint16_t systemHeader = 0, uint16_t pesHeader = 9)
        : AOPackerPointed(systemHeader, pesHeader) {}
    LPCMPrivateHeader Header() { return PrivateHeaderOf(); }
    void SetDownmixInfo(bool flag, bool noTable, uint8_t table) {
        Header().SetDownmixInfo(flag, noTable, table);
    }
    void SetCodingMode(const PCMCodingMode& mode) { Header().SetCodingMode(mode); }
    void SetGroup2BitShift(uint8_t shift) { Header().SetGroup2BitShift(shift); }
    void SetDynamicRange(uint8_t drc) { Header().SetDynamicRange(drc); }
};

/// An LPCM audio pack with a PTS.
class AOPackerTS : public AOPackerAudio {
  public:
    AOPackerTS(uint16_t systemHeader = 0, uint16_t pesHeader = 14)
        : AOPackerAudio(systemHeader, pesHeader) {}
    void Prepare() override;
    void SetPTS(int64_t time) override;
    void SetFirstAUPointer(uint16_t offset) override;
};

/// The first LPCM pack of a stream: system header, PTS and P-STD.
class AOPackerFirst : public AOPackerTS {
  public:
    AOPackerFirst();
    void Prepare() override;
};

/// A plain MLP pack.
class MLPPacker : public AOPackerPointed<MLPPrivateHeader> {
  public:
    MLPPacker(uint16_t systemHeader = 0, uint16_t pesHeader = 9)
        : AOPackerPointed(systemHeader, pesHeader) {}
    MLPPrivateHeader Header() { return PrivateHeaderOf(); }
    void SetForwardReference(uint8_t value) { Header().SetForwardReference(value); }
    void SetBackwardReference(uint8_t value) { Header().SetBackwardReference(value); }
};

/// An MLP pack with a PTS and a DTS.
class MLPPackerTS : public MLPPacker {
  public:
    MLPPackerTS(uint16_t systemHeader = 0, uint16_t pesHeader = 19)
        : MLPPacker(systemHeader, pesHeader) {}
    void Prepare() override;
    void SetPTS(int64_t time) override;
    void SetDTS(int64_t time) override;
    void SetFirstAUPointer(uint16_t offset) override;
};

/// The first MLP pack of a stream: system header, PTS, DTS and P-STD.
class MLPPackerFirst : public MLPPackerTS {
  public:
    MLPPackerFirst();
    void Prepare() override;
};

/// A real-time information pack with a PTS.
class RTIPackerTS : public AOPackerBase {
  public:
    explicit RTIPackerTS(uint16_t pesHeader = 14)
        : AOPackerBase(0, pesHeader, RTIPrivateHeader::kSize) {}
    void Prepare() override;
    void SetPTS(int64_t time) override;
    void SetStuffing(uint16_t n) override;
};

/// The first real-time information pack: PTS and P-STD.
class RTIPackerFirst : public RTIPackerTS {
  public:
    RTIPackerFirst() : RTIPackerTS(17) {}
    void Prepare() override;
};

/// The highlight pack: a private stream 2 packet behind its system header. The packet has no
/// header data length field, so a gap under eight bytes stays as zero bytes after the payload.
class HLIPacker : public AOPackerBase {
  public:
    HLIPacker();
    void Prepare() override;
    void SetStuffing(uint16_t n) override;
    void SetPESStuffing(uint16_t n) override;
};

/// A plain still-video pack.
class StillVideoPacker : public AOPackerBase {
  public:
    StillVideoPacker(uint16_t systemHeader = 0, uint16_t pesHeader = 9)
        : AOPackerBase(systemHeader, pesHeader, 0) {}
    void Prepare() override;
    void SetStuffing(uint16_t n) override { SetPESStuffing(n); }
};

/// A still-video pack with a PTS and a DTS.
class StillVideoPackerTS : public StillVideoPacker {
  public:
    StillVideoPackerTS(uint16_t systemHeader = 0, uint16_t pesHeader = 19)
        : StillVideoPacker(systemHeader, pesHeader) {}
    void Prepare() override;
    void SetPTS(int64_t time) override;
    void SetDTS(int64_t time) override;
};

/// The first still-video pack: PTS, DTS and the video P-STD.
class StillVideoPackerFirst : public StillVideoPackerTS {
  public:
    StillVideoPackerFirst() : StillVideoPackerTS(0, 22) {}
    void Prepare() override;
};

/// A plain subpicture pack of one stream.
class SPUPacker : public AOPackerBase {
  public:
    explicit SPUPacker(uint8_t stream, uint16_t systemHeader = 0, uint16_t pesHeader = 9)
        : AOPackerBase(systemHeader, pesHeader, 1), stream_(stream) {}
    void Prepare() override;
    void SetStuffing(uint16_t n) override { SetPESStuffing(n); }
    uint8_t Stream() const { return stream_; }

  private:
    uint8_t stream_;
};

/// A subpicture pack with a PTS.
class SPUPackerTS : public SPUPacker {
  public:
    explicit SPUPackerTS(uint8_t stream, uint16_t systemHeader = 0, uint16_t pesHeader = 14)
        : SPUPacker(stream, systemHeader, pesHeader) {}
    void Prepare() override;
    void SetPTS(int64_t time) override;
};

/// The first subpicture pack: PTS and the still set's subpicture P-STD.
class SPUPackerFirst : public SPUPackerTS {
  public:
    explicit SPUPackerFirst(uint8_t stream) : SPUPackerTS(stream, 0, 17) {}
    void Prepare() override;
};

}  // namespace lumora
