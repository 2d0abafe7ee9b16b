/*
 * Prints built 2048-byte packs for debugging, one labelled field per line. Data packs share one
 * path: PackHeader decodes the SCR, PacketHeader lets the PES flag byte decide which optional
 * fields follow, and Stuffing skips to the end the header's length byte names, where each kind
 * prints its own sub-header. The navigation pack is read at fixed nav_offset positions.
 */
#include "mux/pack_dumps.h"

#include <cstdio>
#include <string>

#include "mux/nav_pack.h"

namespace lumora {
namespace {

// PES header offsets inside a data pack.
constexpr int kPES = 14;
// The flag byte holds the PTS and DTS bits at the top; the next byte counts the header bytes after
// it, which start at offset 23.
constexpr int kPESFlags = kPES + 7;
constexpr int kPESDataLength = kPES + 8;
constexpr int kPESFields = kPES + 9;

// Big-endian: bytes 12 34 56 78 give 0x12345678.
uint32_t Big32(const uint8_t* at) {
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

// Bytes as lowercase hexadecimal pairs joined by dots.
void Bytes(std::ostream& out, const char* label, const uint8_t* at, int count) {
    out << label;
    char pair[4];
    for (int i = 0; i < count; ++i) {
        // Only the first pair lacks a dot, so three bytes print as 00.00.01.
        std::snprintf(pair, sizeof pair, i == 0 ? "%02x" : ".%02x", at[i]);
        out << pair;
    }
    out << '\n';
}

void Hex(std::ostream& out, const char* label, uint64_t value) {
    char text[24];
    // Uppercase and unpadded, so a value of 26 prints as 0x1A, unlike the lowercase byte pairs.
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    out << label << text << '\n';
}

void PackHeader(std::ostream& out, const uint8_t* pack) {
    const uint8_t* scr = pack + 4;
    // The 33-bit base is spread over bytes 4 to 8 with marker bits between, which the masks drop:
    // byte 4 gives bits 32 to 28, byte 6 bits 19 to 13, byte 8 bits 4 to 0, so a base of 1 is bit
    // 3 of byte 8 alone.
    const uint64_t base = (uint64_t{scr[0] & 0x38u} << 27) | (uint64_t{scr[0] & 0x03u} << 28) |
                          (uint64_t{scr[1]} << 20) | (uint64_t{scr[2] & 0xF8u} << 12) |
                          (uint64_t{scr[2] & 0x03u} << 13) | (uint64_t{scr[3]} << 5) |
                          (scr[4] >> 3);
    // The 9-bit extension is the two low bits of byte 8 above the top seven bits of byte 9.
    const uint32_t extension = ((scr[4] & 0x03u) << 7) | (scr[5] >> 1);
    Bytes(out, "----pack_start_code   ", pack, 4);
    Hex(out, "----scr               ", base);
    Hex(out, "----scr extension     ", extension);
    // These four bytes are printed raw, not decoded.
    Bytes(out, "----mux&stuff         ", pack + 10, 4);
}

// The pack and PES headers every data pack dump starts with; returns the offset after the
// time stamps and the P-STD field.
int PacketHeader(std::ostream& out, const uint8_t* pack) {
    PackHeader(out, pack);
    out << "--Packet Header\n";
    Bytes(out, "----packet_start_code ", pack + kPES, 3);
    Bytes(out, "----streamID          ", pack + kPES + 3, 1);
    Bytes(out, "----PESLen            ", pack + kPES + 4, 2);
    Bytes(out, "----PES               ", pack + kPES + 6, 3);
    // Optional fields are read in order from offset 23, each advancing the offset by its size.
    int at = kPESFields;
    const uint8_t flags = pack[kPESFlags];
    if ((flags & 0x80) != 0) {
        Bytes(out, "----PTS               ", pack + at, 5);
        at += 5;
    }
    // A DTS follows the PTS only when both top bits are set (binary 11); 10 means a PTS alone.
    if ((flags & 0xC0) == 0xC0) {
        Bytes(out, "----DTS               ", pack + at, 5);
        at += 5;
    }
    // With the low flag bit set, three more bytes are printed and skipped.
    if ((flags & 0x01) != 0) {
        Bytes(out, "----PES private       ", pack + at, 3);
        at += 3;
    }
    return at;
}

// Stuffing bytes of the PES header; returns the offset of the payload (or sub-header).
int Stuffing(std::ostream& out, const uint8_t* pack, int at) {
    // The header ends at 23 plus its length byte, whatever was printed: a PTS and the three extra
    // bytes end at 31, and a length byte of 10 leaves 2 stuffing bytes, 31 and 32.
    const int end = kPESFields + pack[kPESDataLength];
    if (end > at) Bytes(out, "----Stuffing          ", pack + at, end - at);
    return end;
}

}  // namespace

void DumpVideoPack(std::ostream& out, const uint8_t* pack) {
    out << "Video Pack Header\n";
    // The returned offset goes unused, since nothing after the PES header is printed for video.
    PacketHeader(out, pack);
}

void DumpAudioPack(std::ostream& out, const uint8_t* pack) {
    out << "Audio Pack Header\n";
    const int at = Stuffing(out, pack, PacketHeader(out, pack));
    // Only stream id 0xBD carries the sub-header read below.
    if (pack[kPES + 3] != 0xBD) return;
    // Read as signed, only bytes 0x80 to 0x8F fall below (int8_t)0x90, which is -112; 0x80 becomes
    // -128, while 0x00 to 0x7F are non-negative and skip this branch.
    const auto subStream = static_cast<int8_t>(pack[at]);
    if (subStream < static_cast<int8_t>(0x90)) {
        Bytes(out, "----AC3Private        ", pack + at, 4);
    } else if (pack[at] >= 0xA0 && pack[at] <= 0xAF) {
        // Bytes 0xA0 to 0xAF get a 7-byte sub-header; any other id prints none.
        Bytes(out, "----PCMPrivate        ", pack + at, 7);
    }
}

void DumpSubpicturePack(std::ostream& out, const uint8_t* pack) {
    out << "SubPicture Pack Header\n";
    const int at = Stuffing(out, pack, PacketHeader(out, pack));
    Bytes(out, "----SP substream id   ", pack + at, 1);
}

void DumpDIVXPack(std::ostream& out, const uint8_t* pack) {
    out << "DIVX Pack Header\n";
    const int at = Stuffing(out, pack, PacketHeader(out, pack));
    Bytes(out, "----DIVX substream id   ", pack + at, 1);
    Bytes(out, "----DIVX                ", pack + at + 1, 4);
    Bytes(out, "----Version             ", pack + at + 5, 4);
}

void DumpNavPack(std::ostream& out, const uint8_t* pack) {
    out << "Nav Pack Header\n";
    PackHeader(out, pack);
    const uint8_t* system = pack + nav_offset::kSystemHeader;
    out << "--System Header\n";
    Bytes(out, "----Header Len        ", system + 4, 2);
    Bytes(out, "----Rate Bd           ", system + 6, 3);
    Bytes(out, "----Aud/Vid Bd        ", system + 9, 2);
    Bytes(out, "----Pack Rest         ", system + 11, 1);
    Bytes(out, "----Vid P-STD         ", system + 12, 3);
    Bytes(out, "----Aud P-STD         ", system + 15, 3);
    Bytes(out, "----P1 P-STD          ", system + 18, 3);
    Bytes(out, "----P2 P-STD          ", system + 21, 3);

    const uint8_t* pci = pack + nav_offset::kPCI;
    out << "--PCI\n----PCIGI\n";
    Bytes(out, "------NVLBN           ", pci, 4);
    Bytes(out, "------VOBU CAT        ", pci + 4, 2);
    Bytes(out, "------resv            ", pci + 6, 2);
    Bytes(out, "------UOP             ", pci + 8, 4);
    Bytes(out, "------VOBU S PTM      ", pci + 12, 4);
    Bytes(out, "------VOBU E PTM      ", pci + 16, 4);
    Bytes(out, "------VOBU SE PTM     ", pci + 20, 4);
    Bytes(out, "------Cell ET         ", pci + 24, 4);
    Bytes(out, "------resv            ", pci + 28, 32);
    out << "----NSML\n";
    for (int i = 0; i < 9; ++i) {
        const std::string label = "------" + std::to_string(i + 1) + "  ";
        Bytes(out, label.c_str(), pack + nav_offset::kNSMLAngles + 4 * i, 4);
    }
    out << "----HLI\n";
    Bytes(out, "------HLGI            ", pack + nav_offset::kHLI, 22);
    for (int i = 0; i < 3; ++i) {
        const std::string label = "------BTN CLR " + std::to_string(i + 1) + "  ";
        Bytes(out, label.c_str(), pack + nav_offset::kButtonColors + 8 * i, 8);
    }
    for (int i = 0; i < 36; ++i) {
        const std::string label = "------BTN INFO " + std::to_string(i + 1) + "  ";
        Bytes(out, label.c_str(), pack + nav_offset::kButtons + 18 * i, 18);
    }
    out << "------RECI\n";
    for (int i = 0; i < 17; ++i) Bytes(out, "--------", pack + nav_offset::kRECI + 10 * i, 10);
    // The 19 selection bytes follow the seventeen 10-byte entries, at 17 × 10 = 170.
    Bytes(out, "--------SP SEL        ", pack + nav_offset::kRECI + 170, 19);

    const uint8_t* dsi = pack + nav_offset::kDSI;
    out << "--DSI\n----DSIGI\n";
    Bytes(out, "------NVLBN           ", dsi + 4, 4);
    Bytes(out, "------VOBU EA         ", dsi + 8, 4);
    Bytes(out, "------1stRef          ", dsi + 12, 4);
    Bytes(out, "------2ndRef          ", dsi + 16, 4);
    Bytes(out, "------3rdRef          ", dsi + 20, 4);
    Bytes(out, "------VOB IDN         ", dsi + 24, 2);
    Bytes(out, "------Cell IDN        ", dsi + 27, 1);
    Bytes(out, "------Cell ET          ", dsi + 28, 4);
    const uint8_t* seamless = pack + nav_offset::kSeamlessInfo;
    out << "------SML PBI\n";
    Bytes(out, "--------SML CAT        ", seamless, 2);
    Bytes(out, "--------ILVU EA        ", seamless + 2, 4);
    Bytes(out, "--------NXT ILVU SA    ", seamless + 6, 4);
    Bytes(out, "--------NXT ILVU SZ    ", seamless + 10, 2);
    Bytes(out, "--------VOB V S PTM    ", seamless + 12, 4);
    Bytes(out, "--------VOB V E PTM    ", seamless + 16, 4);
    for (int i = 0; i < 8; ++i) {
        // Each of the eight 16-byte audio entries is printed as an 8-byte stop, then an 8-byte
        // gap.
        Bytes(out, "--------VOB A STP     ", pack + nav_offset::kAudioSeamless + 16 * i, 8);
        Bytes(out, "--------VOB A GAP     ", pack + nav_offset::kAudioSeamless + 16 * i + 8, 8);
    }
    for (int i = 0; i < 9; ++i) {
        const std::string label = "----SML " + std::to_string(i + 1) + "  ";
        Bytes(out, label.c_str(), pack + nav_offset::kSeamlessAngles + 6 * i, 6);
    }
    // Forward words run from the next VOBU with video through 240 … 1 half-seconds to the next
    // VOBU; backward words mirror them.
    static const char* const kDistances[] = {"240", "120", "60", "20", "15", "14", "13",
                                             "12",  "11",  "10", "9",  "8",  "7",  "6",
                                             "5",   "4",   "3",  "2",  "1"};
    const uint8_t* words = pack + nav_offset::kSearchInfo;
    // The 42 words hold Vid at word 0, the 19 forward distances at words 1 to 19, Nxt at word 20
    // (byte 80) and Prev at word 21 (byte 84).
    Bytes(out, "------FWDI           Vid ", words, 4);
    for (int i = 0; i < 19; ++i) {
        const std::string label = std::string("------FWDI           ") + kDistances[i] + " ";
        Bytes(out, label.c_str(), words + 4 * (1 + i), 4);
    }
    Bytes(out, "------FWDI           Nxt ", words + 80, 4);
    Bytes(out, "------BWDI          Prev ", words + 84, 4);
    for (int i = 0; i < 19; ++i) {
        // Backward words 22 to 40 take the distances in reverse through 18 - i, from 1 up to 240,
        // ending at byte 160; Vid then closes the table at byte 164.
        const std::string label = std::string("------BWDI           ") + kDistances[18 - i] + " ";
        Bytes(out, label.c_str(), words + 4 * (22 + i), 4);
    }
    Bytes(out, "------BWDI           Vid ", words + 164, 4);
    out << "------ASYNC\n";
    for (int i = 0; i < 8; ++i) Bytes(out, "--------", pack + nav_offset::kAudioSync + 2 * i, 2);
    out << "------SPSYNC\n";
    for (int i = 0; i < 32; ++i) {
        const uint32_t sync = Big32(pack + nav_offset::kSubpictureSync + 4 * i);
        // A word of 0x7FFFFFFF prints as that number rather than as its bytes.
        if (sync == 0x7FFFFFFF) {
            out << "--------0x7FFFFFFF\n";
        } else {
            Bytes(out, "--------", pack + nav_offset::kSubpictureSync + 4 * i, 4);
        }
    }
    out << "------remainder is reserved\n";
}

}  // namespace lumora
