/*
 * Builds the 2048-byte ISO 9660 descriptor sectors. The filter functions turn UTF-16 identifiers
 * into upper-case ASCII restricted to allowed characters. The Put helpers write padded text,
 * UTF-16 text and numbers (both-endian or single-endian) at fixed byte offsets.
 * BuildVolumeDescriptor combines these into a primary or Joliet descriptor, including the root
 * directory record and four volume dates. CheckIdentifierWidths runs separately and refuses
 * identifiers wider than the primary fields. The terminator and the recognition sectors reuse the
 * same opening bytes: a type byte, five identifier characters and version 1.
 */
#include "imaging/volume_descriptors.h"

#include <algorithm>
#include <cctype>

#include "imaging/imaging_messages.h"
#include "imaging/iso_records.h"
#include "imaging/udf_builder.h"

namespace lumora::imaging {

namespace {

bool IsAsciiLetterOrDigit(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

char Upper(char16_t c) {
    return static_cast<char>(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
}

// Maps each UTF-16 unit to exactly one byte. ASCII letters and digits, plus whatever keep accepts,
// are upper-cased; everything else becomes '_'. For example, "My Disc-1" gives "MY_DISC_1" from
// DCharacters but "MY DISC-1" from ACharacters.
template <class Keep>
std::string Filter(std::u16string_view text, Keep keep) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(IsAsciiLetterOrDigit(c) || keep(c) ? Upper(c) : '_');
    return out;
}

// Fills the whole field with spaces, then copies at most width bytes, so longer text is cut off.
// For example, "ABC" in a 32-byte field becomes ABC followed by 29 spaces.
void PutPadded(VolumeSector& sector, size_t offset, size_t width, std::string_view text) {
    std::fill_n(sector.begin() + static_cast<ptrdiff_t>(offset), width, ' ');
    std::copy_n(text.begin(), std::min(width, text.size()),
                sector.begin() + static_cast<ptrdiff_t>(offset));
}

// A field of width bytes takes at most width/2 UTF-16 units, e.g. 16 for the 32-byte volume id.
// Bytes not written keep the zeros the sector was created with.
void PutWide(VolumeSector& sector, size_t offset, size_t width, std::u16string_view text) {
    std::string bytes = JolietBytes(text.substr(0, width / 2));
    std::copy(bytes.begin(), bytes.end(), sector.begin() + static_cast<ptrdiff_t>(offset));
}

// Writes eight bytes: little-endian then big-endian. For example, 0x12345678 becomes 78 56 34 12
// 12 34 56 78.
void PutBoth32(VolumeSector& sector, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        sector[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        sector[offset + 7 - i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Writes four bytes: little-endian then big-endian. For example, 2048 (0x0800) becomes 00 08 08
// 00.
void PutBoth16(VolumeSector& sector, size_t offset, uint16_t value) {
    sector[offset] = static_cast<uint8_t>(value);
    sector[offset + 1] = static_cast<uint8_t>(value >> 8);
    sector[offset + 2] = static_cast<uint8_t>(value >> 8);
    sector[offset + 3] = static_cast<uint8_t>(value);
}

void PutLittle32(VolumeSector& sector, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) sector[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutBig32(VolumeSector& sector, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) sector[offset + i] = static_cast<uint8_t>(value >> (8 * (3 - i)));
}

std::u16string JolietFiltered(std::u16string_view text) {
    std::u16string out(text.substr(0, 16));
    for (char16_t& c : out) {
        if (c < 0x20 || std::u16string_view(u"*/:;?\\").find(c) != std::u16string_view::npos) {
            c = u'_';
        }
    }
    return out;
}

}  // namespace

std::string DCharacters(std::u16string_view text) {
    return Filter(text, [](char16_t) { return false; });
}

std::string FileIdCharacters(std::u16string_view text) {
    return Filter(text, [](char16_t c) { return c == u',' || c == u';'; });
}

std::string ACharacters(std::u16string_view text) {
    return Filter(text, [](char16_t c) {
        return std::u16string_view(u" !\"%&'()*+-./:;<=>?_").find(c) != std::u16string_view::npos;
    });
}

// Accepts only exactly 19 characters with digits everywhere except index 16. Any other input
// yields sixteen '0' characters and a zero offset byte. Any character at index 16 other than '+'
// negates the offset, so a '-' followed by "05" stores -5, which is 251 as a byte.
std::array<uint8_t, 17> VolumeDate(std::string_view text) {
    std::array<uint8_t, 17> date{};
    std::fill_n(date.begin(), 16, '0');
    if (text.size() != 19) return date;
    for (size_t i = 0; i < 19; ++i) {
        if (i != 16 && !std::isdigit(static_cast<unsigned char>(text[i]))) return date;
    }
    std::copy_n(text.begin(), 16, date.begin());
    const int offset = (text[17] - '0') * 10 + (text[18] - '0');
    date[16] = static_cast<uint8_t>(text[16] == '+' ? offset : -offset);
    return date;
}

// Lengths are counted in UTF-16 units against the primary descriptor field widths. The first field
// that is too long, in table order, raises the error.
void CheckIdentifierWidths(const VolumeIdentifiers& v) {
    struct Field {
        const char* key;
        const std::u16string& value;
        size_t limit;
    };
    const Field fields[] = {
        {"volume_id", v.volume_id, 32},
        {"volume_set_id", v.volume_set_id, 128},
        {"publisher_id", v.publisher_id, 128},
        {"data_preparer_id", v.data_preparer_id, 128},
        {"application_id", v.application_id, 128},
        {"copyright_file_id", v.copyright_file_id, 37},
        {"abstract_file_id", v.abstract_file_id, 37},
        {"bibliographic_file_id", v.bibliographic_file_id, 37},
    };
    for (const Field& field : fields) {
        if (field.value.size() > field.limit) {
            kInternalSoftwareError.Raise(std::string("\"") + field.key + "\" is longer than " +
                                         std::to_string(field.limit) + " characters; shorten it");
        }
    }
}

VolumeSector BuildVolumeDescriptor(const VolumeIdentifiers& v, uint32_t volumeSpaceSize,
                                   const HierarchyPlace& place, bool joliet) {
    VolumeSector s{};
    // Type 1 marks the primary descriptor and type 2 the supplementary one; the "CD001" and
    // version bytes are the same for both.
    s[0] = joliet ? 2 : 1;
    std::copy_n("CD001", 5, s.begin() + 1);
    s[6] = 1;
    if (joliet) {
        PutWide(s, 40, 32, JolietFiltered(v.volume_id));
        s[88] = 0x25;
        s[89] = 0x2F;
        s[90] = 0x45;
        PutWide(s, 190, 128, v.volume_set_id);
        PutWide(s, 318, 128, v.publisher_id);
        PutWide(s, 446, 128, v.data_preparer_id);
        PutWide(s, 574, 128, v.application_id);
        PutWide(s, 702, 37, v.copyright_file_id.substr(0, 16));
        PutWide(s, 739, 37, v.abstract_file_id.substr(0, 16));
        PutWide(s, 776, 37, v.bibliographic_file_id.substr(0, 16));
    } else {
        // Only the primary descriptor fills offset 8 with 32 spaces; the Joliet one leaves those
        // bytes zero.
        PutPadded(s, 8, 32, "");
        PutPadded(s, 40, 32, DCharacters(v.volume_id));
        PutPadded(s, 190, 128, DCharacters(v.volume_set_id));
        PutPadded(s, 318, 128, ACharacters(v.publisher_id));
        PutPadded(s, 446, 128, ACharacters(v.data_preparer_id));
        PutPadded(s, 574, 128, ACharacters(v.application_id));
        PutPadded(s, 702, 37, FileIdCharacters(v.copyright_file_id));
        PutPadded(s, 739, 37, FileIdCharacters(v.abstract_file_id));
        PutPadded(s, 776, 37, FileIdCharacters(v.bibliographic_file_id));
    }
    // The remaining numeric fields are the same for both descriptors, so both point at the same
    // place values.
    PutBoth32(s, 80, volumeSpaceSize);
    PutBoth16(s, 120, 1);
    PutBoth16(s, 124, 1);
    PutBoth16(s, 128, 2048);
    PutBoth32(s, 132, place.pathTableBytes);
    PutLittle32(s, 140, place.pathTableStart);
    // The big-endian location is placed right after the little-endian table's pathTableSectors.
    PutBig32(s, 148, place.pathTableStart + place.pathTableSectors);

    DirectoryRecord root;
    // The root record's identifier is a single zero byte, and its length is the root's sector
    // count times 2048.
    root.identifier = std::string(1, '\0');
    root.directory = true;
    root.extent = place.rootExtent;
    root.dataLength = place.rootSectors * 2048;
    root.date = IsoRecordingDate(place.rootDate);
    root.hasSystemUse = false;
    std::vector<uint8_t> record;
    AppendDirectoryRecord(root, record);
    // The serialized root record is copied in at offset 156.
    std::copy(record.begin(), record.end(), s.begin() + 156);

    const std::string* dates[] = {&v.volume_creation_date, &v.volume_modification_date,
                                  &v.volume_expiration_date, &v.volume_effective_date};
    // The dates go to offsets 813, 830, 847 and 864, one 17-byte field each, in creation,
    // modification, expiration and effective order.
    for (size_t i = 0; i < 4; ++i) {
        const auto date = VolumeDate(*dates[i]);
        std::copy(date.begin(), date.end(), s.begin() + 813 + static_cast<ptrdiff_t>(17 * i));
    }
    s[881] = 1;
    return s;
}

VolumeSector BuildTerminator() {
    VolumeSector s{};
    s[0] = 255;
    std::copy_n("CD001", 5, s.begin() + 1);
    s[6] = 1;
    return s;
}

// Byte 0 stays zero. Exactly five characters are copied, so the identifier must have at least
// five.
VolumeSector BuildRecognitionSector(std::string_view identifier) {
    VolumeSector s{};
    std::copy_n(identifier.begin(), 5, s.begin() + 1);
    s[6] = 1;
    return s;
}

}  // namespace lumora::imaging
