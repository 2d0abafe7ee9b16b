// A reader of one audio-zone pack written from the MPEG-2 program stream layout and the DVD-Audio
// private headers alone, so that the writers' bytes are judged by code that shares nothing with
// them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lumora::testing {

/// What one 2048-byte pack holds; `error` names the first rule it breaks.
struct ParsedAudioZonePack {
    // Empty when every check passes; fail() returns the fields read up to the failing check.
    std::string error;
    // Base times 300 plus the 9-bit extension, so a base of 90,000 gives 27,000,000, one second.
    int64_t scr = 0;  ///< 27 MHz
    int systemHeaderLength = 0;
    uint8_t streamId = 0;
    int pesPacketLength = 0;
    int pesDataLength = -1;  ///< -1 for private stream 2
    int scrambling = 0;
    bool hasPTS = false;
    bool hasDTS = false;
    int64_t pts = 0;  ///< 90 kHz
    int64_t dts = 0;
    bool hasPSTD = false;
    int pstdScale = 0;
    int pstdSize = 0;
    int pesStuffing = 0;  ///< FF bytes in the PES header
    uint8_t subStream = 0;
    int privateStuffing = 0;  ///< zero bytes after an audio private header
    int firstAUPointer = -1;
    // Offset within the 2048-byte pack; the payload runs to the end of the PES packet, not of the
    // pack.
    int payloadOffset = 0;
    int payloadSize = 0;
    // Whole padding packet including its 6-byte header; 0 when the PES packet fills the pack.
    int paddingSize = 0;
};

// Joins a 33-bit stamp from five bytes: bits 32-30 from byte 0, then 15 bits each from bytes 1-2
// and 3-4, skipping the marker bit at the low end of bytes 0, 2 and 4; the caller checks the
// prefix nibble.
inline int64_t ReadTimeStamp90k(const uint8_t* p) {
    return (int64_t{(p[0] >> 1) & 7} << 30) | (int64_t{p[1]} << 22) | (int64_t{p[2] >> 1} << 15) |
           (int64_t{p[3]} << 7) | (p[4] >> 1);
}

/// Reads a pack; the private header kinds are A0 (LPCM, 14 bytes), A1 (MLP, 10), 48 (real-time
/// information, 5), 20..27 (subpicture, 1) and a private stream 2 byte 02 (highlight).
inline ParsedAudioZonePack ParseAudioZonePack(const uint8_t* pack) {
    ParsedAudioZonePack out;
    auto fail = [&](const std::string& why) {
        out.error = why;
        return out;
    };
    auto u16 = [](const uint8_t* p) { return (p[0] << 8) | p[1]; };
    if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA) return fail("pack code");
    if ((pack[4] >> 6) != 1) return fail("MPEG-2 marker");
    // The SCR base is split by marker bits across bytes 4 to 8 as bits 32-30, 29-28, 27-20, 19-15,
    // 14-13, 12-5 and 4-0.
    const int64_t base = (int64_t{(pack[4] >> 3) & 7} << 30) | (int64_t{pack[4] & 3} << 28) |
                         (int64_t{pack[5]} << 20) | (int64_t{pack[6] >> 3} << 15) |
                         (int64_t{pack[6] & 3} << 13) | (int64_t{pack[7]} << 5) | (pack[8] >> 3);
    const int ext = ((pack[8] & 3) << 7) | (pack[9] >> 1);
    out.scr = base * 300 + ext;
    // The low 3 bits of byte 13 count pack stuffing; requiring zero fixes the pack header at 14
    // bytes, which at = 14 relies on.
    if ((pack[13] & 7) != 0) return fail("pack stuffing");
    int at = 14;
    // An optional system header (00 00 01 BB) sits before the PES packet; its length field counts
    // the bytes after its first 6.
    if (u16(pack + at) == 0 && pack[at + 2] == 1 && pack[at + 3] == 0xBB) {
        out.systemHeaderLength = 6 + u16(pack + at + 4);
        at += out.systemHeaderLength;
    }
    const uint8_t* pes = pack + at;
    if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1) return fail("PES start code");
    out.streamId = pes[3];
    out.pesPacketLength = u16(pes + 4);
    // Offset just past the PES packet: 6 bytes of start code, stream id and length, then the bytes
    // the length field counts.
    const int packetEnd = at + 6 + out.pesPacketLength;
    if (packetEnd > 2048) return fail("PES packet past the pack");
    int p = at + 6;
    // Private stream 2 has no PES header flags, so the substream byte follows the length directly.
    if (out.streamId == 0xBF) {
        out.subStream = pack[p++];
    } else {
        if ((pes[6] >> 6) != 2) return fail("PES marker");
        out.scrambling = (pes[6] >> 4) & 3;
        const int flags = pes[7];
        out.pesDataLength = pes[8];
        // The optional fields and FF stuffing must end exactly here: 9 bytes into the packet plus
        // the header data length.
        const int dataEnd = at + 9 + out.pesDataLength;
        p = at + 9;
        if (flags & 0x80) {
            out.hasPTS = true;
            out.pts = ReadTimeStamp90k(pack + p);
            const int prefix = pack[p] >> 4;
            // The PTS prefix nibble is 3 when a DTS follows and 2 when it stands alone.
            if (prefix != ((flags & 0x40) ? 3 : 2)) return fail("PTS prefix");
            p += 5;
        }
        if (flags & 0x40) {
            out.hasDTS = true;
            if ((pack[p] >> 4) != 1) return fail("DTS prefix");
            out.dts = ReadTimeStamp90k(pack + p);
            p += 5;
        }
        if (flags & 0x01) {
            if (pack[p] != 0x1E) return fail("extension flags");
            if ((pack[p + 1] >> 6) != 1) return fail("P-STD marker");
            out.hasPSTD = true;
            out.pstdScale = (pack[p + 1] >> 5) & 1;
            // 13-bit buffer size, in units of 128 bytes when the scale is 0 and 1024 when it is 1.
            out.pstdSize = ((pack[p + 1] & 0x1F) << 8) | pack[p + 2];
            p += 3;
        }
        if (p > dataEnd) return fail("PES header data length too short");
        for (; p < dataEnd; ++p) {
            if (pack[p] != 0xFF) return fail("PES stuffing byte");
            ++out.pesStuffing;
        }
        if (out.streamId == 0xBD) {
            out.subStream = pack[p];
            const uint8_t* h = pack + p;
            // Bytes of the private header, counting the substream byte; subpicture and any
            // unlisted substream keep 1 and have no length byte.
            int fixed = 1;
            int lengthBase = 0;
            if (out.subStream == 0xA0) {
                fixed = 14;
                lengthBase = 10;
            } else if (out.subStream == 0xA1) {
                fixed = 10;
                lengthBase = 6;
            } else if (out.subStream == 0x48) {
                fixed = 5;
                lengthBase = 1;
            }
            if (lengthBase != 0) {
                // h[3] counts the header bytes after itself, and the part above the fixed size is
                // zero stuffing: an A0 header with h[3] = 12 has 2 stuffing bytes at h[14] and
                // h[15], and its payload starts at h + 16.
                out.privateStuffing = h[3] - lengthBase;
                if (out.privateStuffing < 0) return fail("private header length");
                for (int i = 0; i < out.privateStuffing; ++i)
                    if (h[fixed + i] != 0) return fail("private stuffing byte");
                if (out.subStream != 0x48) out.firstAUPointer = u16(h + 4);
            }
            p += fixed + out.privateStuffing;
        }
    }
    out.payloadOffset = p;
    out.payloadSize = packetEnd - p;
    if (out.payloadSize < 0) return fail("headers past the packet");
    // A PES packet shorter than the pack must be followed by one padding packet that ends exactly
    // at byte 2048 and holds only FF.
    if (packetEnd < 2048) {
        const uint8_t* pad = pack + packetEnd;
        if (pad[0] != 0 || pad[1] != 0 || pad[2] != 1 || pad[3] != 0xBE)
            return fail("padding code");
        out.paddingSize = 6 + u16(pad + 4);
        if (packetEnd + out.paddingSize != 2048) return fail("padding length");
        for (int i = 6; i < out.paddingSize; ++i)
            if (pad[i] != 0xFF) return fail("padding byte");
    }
    return out;
}

/// The highlight information record a highlight pack carries (694 bytes): general information,
/// three colour schemes, then 36 button entries of 18 bytes whose last 8 are the command.
struct ParsedHighlight {
    int status = 0;  ///< HLI_SS
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t selectEnd = 0;
    int groups = 0;
    int buttons = 0;
    int forcedSelect = 0;
    int forcedAction = 0;
    std::array<uint64_t, 36> commands{};  ///< by entry, from entry 1
};

// Reads fixed offsets without checks, so record must hold at least 694 bytes: 46 before the button
// entries plus 36 × 18.
inline ParsedHighlight ParseHighlightRecord(const uint8_t* record) {
    auto u32 = [](const uint8_t* p) {
        return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    };
    ParsedHighlight out;
    out.status = record[1] & 3;
    out.start = u32(record + 2);
    out.end = u32(record + 6);
    out.selectEnd = u32(record + 10);
    out.groups = (record[14] >> 4) & 3;
    out.buttons = record[17] & 0x3F;
    out.forcedSelect = record[20] & 0x3F;
    out.forcedAction = record[21] & 0x3F;
    for (size_t i = 0; i < out.commands.size(); ++i) {
        // The command is the last 8 bytes of each 18-byte entry: entry 0 uses bytes 56-63 and
        // entry 35 bytes 686-693, the record's last.
        const uint8_t* command = record + 46 + 18 * i + 10;
        out.commands[i] = (uint64_t{u32(command)} << 32) | u32(command + 4);
    }
    return out;
}

}  // namespace lumora::testing
