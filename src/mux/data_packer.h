// Turns one planned data pack (video, audio, subpicture or DIVX) into its 2048 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "mux/pack_iterators.h"
#include "mux/pack_list.h"

namespace lumora {

class CTrackESAccessor;
class Pack;
class ProgramStreamEntry;

/// The LPCM sub-header values a stream's parameters give.
struct LPCMHeaderValues {
    bool emphasis = false;
    bool mute = false;
    uint8_t wordLength = 16;       ///< bits per sample: 16, 20 or 24
    uint8_t channelsMinusOne = 1;  ///< channels - 1
    uint8_t dynamicRange = 0x80;   ///< dynamic range control byte
    uint8_t frequencyCode = 0;     ///< 0 48 kHz, 1 96 kHz
};

/// The payload bytes before the first AU that begins in the pack (all of them when none does):
/// the sub-headers count their pointer from the payload, not from the pack's first byte.
uint16_t PayloadOffsetOfFirstAU(const Pack& pack);

/// Where a data pack's elementary-stream bytes come from.
class PackPayloadSource {
  public:
    virtual ~PackPayloadSource() = default;
    /// Reads the stream's next count bytes into the buffer; 0 or the stream's error code.
    virtual int32_t ReadBytes(uint8_t* buffer, uint32_t count) = 0;
    /// The stream's name in messages.
    virtual std::string Label() = 0;
    /// The stream's LPCM sub-header values (read only for LPCM packs).
    virtual LPCMHeaderValues LPCMValues() = 0;
};

/// The payload source over a track reader, which must outlive it.
class TrackPayloadSource : public PackPayloadSource {
  public:
    /// Reads through the track reader.
    explicit TrackPayloadSource(CTrackESAccessor& track) : track_(track) {}
    int32_t ReadBytes(uint8_t* buffer, uint32_t count) override;
    std::string Label() override;
    LPCMHeaderValues LPCMValues() override;

  private:
    CTrackESAccessor& track_;
};

/// Builds data packs from the plan. Each writer owns one: the VOBU last checked for a sequence
/// start belongs to that writer, so a new build starts unchecked.
class CDataPacker {
  public:
    virtual ~CDataPacker() = default;

    /// Fills the 2048-byte buffer with the iterator's current pack, marking it with the
    /// scrambling control; without a source the payload stays zero.
    virtual void Pack(const ProgramStreamPackIterator& iterator, uint8_t scramblingControl,
                      uint8_t* buffer, PackPayloadSource* source);
    /// The same for a pack cursor.
    void Pack(const lumora::Pack& pack, uint8_t scramblingControl, uint8_t* buffer,
              PackPayloadSource* source);

  private:
    const ProgramStreamEntry* checked_vobu_ = nullptr;
};

}  // namespace lumora
