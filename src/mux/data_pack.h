// The builder of one DVD-Video data pack: pack header, PES header with time stamps, P-STD field
// and scrambling bits, the private-stream-1 sub-header of its kind, then stuffing or padding so
// that the pack is exactly 2048 bytes.
#pragma once

#include <cstdint>

#include "mux/pack_buffer.h"

namespace lumora {

/// The values a data pack's headers are built from, filled by the caller between Bind and
/// BuildHeader.
struct DataPackFields {
    uint8_t streamNumber = 0;       ///< elementary-stream index used in the ids
    int64_t scr = 0;                ///< 27 MHz
    int64_t pts = 0;                ///< 27 MHz
    int64_t dts = 0;                ///< 27 MHz
    uint8_t scramblingControl = 0;  ///< 0 to 3
    uint8_t timeStampFlag = 0;      ///< 1: the pack carries a time stamp
    uint8_t pstdFlag = 0;           ///< 1: the pack carries the P-STD buffer field
    uint16_t payloadLength = 0;     ///< elementary-stream bytes, an appended sequence end included
};

/// One DVD-Video data pack laid out in a caller's 2048-byte buffer.
class CDataPack : public CPack {
  public:
    /// The header kinds of a data pack.
    enum Kind : uint8_t {
        kVideo = 0,
        kMPEGAudio = 1,
        kAC3 = 2,
        kLPCM = 3,
        kSubpicture = 4,
        kDIVX = 5,
        kDTS = 6,
    };

    /// Binds the buffer and writes the pack header and the fixed PES header (length 23).
    void Bind(uint8_t* buffer);
    /// The fields BuildHeader reads.
    DataPackFields& Fields() { return fields_; }

    /// Lays out the headers of the kind and fills the pack past its content; a pack whose
    /// content would exceed 2048 bytes raises "packSize <= 2048" before anything is written.
    void BuildHeader(Kind kind);
    void BuildVideoHeader() { BuildHeader(kVideo); }
    void BuildMPEGAudioHeader() { BuildHeader(kMPEGAudio); }
    void BuildAC3Header() { BuildHeader(kAC3); }
    void BuildDTSHeader() { BuildHeader(kDTS); }
    void BuildLPCMHeader() { BuildHeader(kLPCM); }
    void BuildSubpictureHeader() { BuildHeader(kSubpicture); }
    void BuildDIVXHeader() { BuildHeader(kDIVX); }
    /// Fills the pack from `end` on: stuffing in the PES header for up to 7 bytes, else a
    /// padding packet.
    void Finish(uint16_t end);

    /// Completes a video or MPEG audio pack: the PES stream id becomes the stream-id byte.
    void SetStreamId();
    /// Writes the 4-byte AC-3 or DTS sub-header; firstAUOffset counts payload bytes before the
    /// first access unit that begins in the pack.
    void WriteAudioPrivateHeader(uint8_t frameCount, uint16_t firstAUOffset);
    /// Writes the 7-byte LPCM sub-header; wordLength is 16, 20 or 24 bits, frameNumber 0 to 19.
    void WriteLPCMPrivateHeader(uint8_t frameCount, uint16_t firstAUOffset, bool emphasis,
                                bool mute, uint8_t frameNumber, uint8_t wordLength,
                                uint8_t channelsMinusOne, uint8_t dynamicRange,
                                uint8_t frequencyCode);
    /// Writes the 1-byte subpicture sub-header.
    void WriteSubpicturePrivateHeader();
    /// Writes the 9-byte DIVX sub-header.
    void WriteDIVXPrivateHeader();

    /// Copies payload bytes at the write cursor; more than PayloadRoom raises before any copy.
    void CopyPayload(const uint8_t* data, uint16_t size);
    /// Payload bytes the pack still takes at the write cursor.
    uint16_t PayloadRoom() const;
    /// Where the next sub-header, stuffing or payload byte goes.
    uint8_t* Cursor() const { return cursor_; }
    /// The PES header (buffer offset 14).
    uint8_t* PESHeader() const { return pesHeader_; }
    /// The stream id or sub-stream id chosen by the kind.
    uint8_t StreamIdByte() const { return streamIdByte_; }

    /// Bytes of the private-stream-1 sub-header of a kind (0 for video and MPEG audio).
    static uint16_t PrivateHeaderSize(Kind kind);

  private:
    void BeginPrivateHeader(uint16_t size);

    DataPackFields fields_;
    uint8_t* pesHeader_ = nullptr;
    uint8_t* cursor_ = nullptr;
    uint8_t streamIdByte_ = 0;
    uint16_t contentEnd_ = 0;
};

}  // namespace lumora
