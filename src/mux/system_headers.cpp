#include "mux/system_headers.h"

#include <cstring>
#include <initializer_list>

#include "mux/pack_writers.h"
#include "streams/mpeg/start_codes.h"
#include "streams/mpeg/stream_ids.h"

namespace lumora {
namespace {

// One stream entry of a system header: the stream id, '11', the buffer bound scale and the
// 13-bit buffer size bound.
struct BufferBound {
    uint8_t streamId;
    uint8_t scale;
    uint16_t size;
};

// Writes a system header of rate_bound 25200 with the given audio and video fields and stream
// entries; `flags` holds audio_lock, video_lock, a marker and video_bound.
void InitSystemHeader(uint8_t* at, uint8_t audioBoundAndFlags, uint8_t flags,
                      std::initializer_list<BufferBound> bounds) {
    const auto length = static_cast<uint16_t>(6 + 3 * bounds.size());
    at = PutU32BE(at, start_code::kSystemHeader);
    at = PutU16BE(at, length);
    // marker, rate_bound 25200, marker
    at = PutU8(at, 0x80);
    at = PutU8(at, 0xC4);
    at = PutU8(at, 0xE1);
    at = PutU8(at, audioBoundAndFlags);
    at = PutU8(at, flags);
    // packet_rate_restriction_flag 0, seven reserved ones
    at = PutU8(at, 0x7F);
    for (const BufferBound& bound : bounds) {
        at = PutU8(at, bound.streamId);
        at = PutU16BE(at, static_cast<uint16_t>(0xC000 | (bound.scale << 13) | bound.size));
    }
}

void InitPrivateStream2Packet(uint8_t* at, uint16_t length, uint8_t subStreamId) {
    PutU32BE(at, (start_code::kPrefix << 8) | stream_id::kPrivateStream2);
    PutU16BE(at + 4, length);
    at[6] = subStreamId;
    std::memset(at + 7, 0, length - 1);
}

}  // namespace

void InitNavSystemHeader(uint8_t* at) {
    InitSystemHeader(at, 0x00, 0xE1,
                     {{stream_id::kAllVideo, 1, 232},
                      {stream_id::kAllAudio, 0, 32},
                      {stream_id::kPrivateStream1, 1, 58},
                      {stream_id::kPrivateStream2, 1, 2}});
}

void InitAOBSystemHeader(uint8_t* at) {
    InitSystemHeader(at, 0x04, 0xA0,
                     {{stream_id::kAllAudio, 0, 64}, {stream_id::kPrivateStream1, 1, 10}});
}

void InitStillHighlightSystemHeader(uint8_t* at) {
    InitSystemHeader(at, 0x00, 0x61,
                     {{stream_id::kAllVideo, 1, 232},
                      {stream_id::kPrivateStream1, 1, 52},
                      {stream_id::kPrivateStream2, 1, 1}});
}

void InitPCIPacket(uint8_t* at) {
    InitPrivateStream2Packet(at, kPCIPacketLength, kPCISubStreamId);
}

void InitDSIPacket(uint8_t* at) {
    InitPrivateStream2Packet(at, kDSIPacketLength, kDSISubStreamId);
}

}  // namespace lumora
