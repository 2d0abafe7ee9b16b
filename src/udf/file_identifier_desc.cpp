/*
 * Encodes one folder entry: 38 fixed bytes, the implementation-use bytes, then the identifier as a
 * compression-identifier byte followed by its bytes, padded to a multiple of 4. SetFileIdentifier
 * and ReadBody both store the identifier with its L_FI and then call Layout, which rounds the
 * total length up. WriteBody depends on that length to know how much padding to zero.
 */
#include "udf/file_identifier_desc.h"

#include "udf/status.h"

namespace lumora::udf {

FileIdentifierDesc::FileIdentifierDesc(const UdfString& identifier)
    : TaggedDescriptor(kTagIdentifier, kFixedLength) {
    SetFileIdentifier(identifier);
}

// The identifier, L_FI and implementation-use area live outside the fields struct, so each is
// reset separately.
void FileIdentifierDesc::Clear() {
    static_cast<FileIdentifierFields&>(*this) = {};
    identifier_ = UdfString();
    lenFileID_ = 0;
    implementUse_.clear();
}

uint32_t FileIdentifierDesc::SetFileIdentifier(const UdfString& identifier) {
    if (identifier.bytes.size() > kMaxIdentifierBytes) {
        SetStatus(kStatusIdentifierTooLong);
        return kStatusIdentifierTooLong;
    }
    identifier_ = identifier;
    // The extra byte holds the compression identifier: 10 identifier bytes give L_FI 11, and 254
    // bytes give 255, the most the 8-bit field can hold.
    lenFileID_ = identifier.bytes.empty() ? 0 : static_cast<uint8_t>(identifier.bytes.size() + 1);
    // Resizing keeps any bytes already present and only grows or trims the area to
    // implementLength.
    implementUse_.resize(implementLength, 0);
    Layout();
    return kStatusGood;
}

void FileIdentifierDesc::Layout() {
    uint32_t unpadded = kFixedLength + static_cast<uint32_t>(implementUse_.size()) + lenFileID_;
    // For example, 38 fixed bytes, no implementation use and L_FI 11 make 49, which rounds up to
    // 52.
    SetDescriptorLength((unpadded + 3) / 4 * 4);
}

void FileIdentifierDesc::WriteBody(const FieldWriter& out) const {
    out.Number(16, fileVersionNo);
    // Reserved flag bits are written as zero whatever value is held.
    BitRange reservedAsZero = reserved;
    reservedAsZero.value = 0;
    out.Bits(18, 1, hidden, directory, deleted, parent, reservedAsZero);
    out.Number(19, lenFileID_);
    out.Part(20, icb);
    uint16_t lenImplementUse = static_cast<uint16_t>(implementUse_.size());
    out.Number(36, lenImplementUse);
    out.Raw(kFixedLength, implementUse_);
    size_t at = kFixedLength + implementUse_.size();
    if (lenFileID_ != 0) {
        out.Number(at, identifier_.CompressionId());
        out.Raw(at + 1, {reinterpret_cast<const uint8_t*>(identifier_.bytes.data()),
                         identifier_.bytes.size()});
    }
    size_t end = at + lenFileID_;
    // This zeroes the padding; in the 49-to-52 example, three bytes.
    out.Zero(end, DescriptorLength() - end);
}

uint32_t FileIdentifierDesc::ReadBody(const FieldReader& in) {
    uint8_t lenFileID = 0;
    uint16_t lenImplementUse = 0;
    in.Number(19, lenFileID);
    in.Number(36, lenImplementUse);
    // Computed in size_t, so the sum of a 16-bit and an 8-bit length cannot wrap.
    const size_t parts = size_t{lenImplementUse} + lenFileID;
    // Padded, the descriptor must still have a length its tag can record.
    if (parts > in.Available(kFixedLength) ||
        (kFixedLength + parts + 3) / 4 * 4 > kMaxDescriptorLength) {
        return kStatusDoesNotFit;
    }
    in.Number(16, fileVersionNo);
    in.Bits(18, 1, hidden, directory, deleted, parent, reserved);
    in.Part(20, icb);
    // implementLength follows the read area, so a later SetFileIdentifier keeps its size.
    implementLength = lenImplementUse;
    implementUse_.assign(lenImplementUse, 0);
    in.Raw(kFixedLength, implementUse_);
    std::string recorded(lenFileID, '\0');
    in.Raw(kFixedLength + lenImplementUse,
           {reinterpret_cast<uint8_t*>(recorded.data()), recorded.size()});
    identifier_ = UdfString::FromRecorded(recorded);
    lenFileID_ = lenFileID;
    Layout();
    return 0;
}

}  // namespace lumora::udf
