/*
 * Builds UDF implementation-use extended attributes. The base writes the common header fields, a
 * 16-bit checksum at 48, and then calls the subclass's WriteData for the bytes behind it. Each
 * constructor fixes the data size; attributeLength (header plus data, rounded up to 4) and
 * implUseLength (data plus the 2 checksum bytes) follow from it. Writing goes through a staged
 * copy, so a value too wide for its field leaves the caller's buffer unchanged. The Init functions
 * are factories that return each kind by value.
 */
#include "udf/udf_ea.h"

#include <algorithm>
#include <vector>

#include "udf/identifier_texts.h"
#include "udf/status.h"

namespace lumora::udf {
namespace {

uint32_t RoundUp4(uint32_t value) {
    // Rounds up to a multiple of 4: 53 gives 56, and 56 stays 56.
    return (value + 3) / 4 * 4;
}

}  // namespace

UdfEA::UdfEA(std::string_view identifier, uint32_t dataBytes)
    : attributeLength(RoundUp4(kHeaderLength + dataBytes)), implUseLength(2 + dataBytes) {
    implementationIdentifier.SetIdentifier(identifier);
}

uint32_t UdfEA::Write(std::span<uint8_t> buffer) const {
    if (buffer.size() < WrittenLength()) return kStatusDoesNotFit;
    // Written to a copy first, so that a refused value leaves the buffer untouched.
    std::vector<uint8_t> staged(buffer.begin(), buffer.begin() + WrittenLength());
    bool tooWide = false;
    FieldWriter out(std::span<uint8_t>(staged), 0, &tooWide);
    out.Number(0, attributeType);
    out.Number(4, attributeSubtype);
    out.Zero(5, 3);
    out.Number(8, attributeLength);
    out.Number(12, implUseLength);
    out.Part(16, implementationIdentifier);
    uint16_t checksum = 0;
    // A 16-bit wrapping sum of bytes 0 to 47, taken after the header fields are staged and before
    // anything at 48 or beyond.
    for (size_t i = 0; i < 48; ++i) checksum = static_cast<uint16_t>(checksum + staged[i]);
    out.Number(48, checksum);
    // The data is written after the checksum, so it is not part of the sum.
    WriteData(out);
    if (tooWide) return kStatusValueTooWide;
    // The copy-back happens only once every field fits its width.
    std::copy(staged.begin(), staged.end(), buffer.begin());
    return kStatusGood;
}

FreeEASpaceEA UdfEA::InitFreeEASpace(uint32_t size) {
    return FreeEASpaceEA(size);
}

CgmsInfoEA UdfEA::InitCgmsInfo() {
    return CgmsInfoEA();
}

CgmsInfoEA UdfEA::InitDvdCgms() {
    // Returns the same kind of attribute as InitCgmsInfo.
    return CgmsInfoEA();
}

MacVolumeInfoEA UdfEA::InitMacVolumeInfo() {
    return MacVolumeInfoEA();
}

MacFinderInfoDirEA UdfEA::InitMacFinderInfoDir() {
    return MacFinderInfoDirEA();
}

MacFinderInfoEA UdfEA::InitMacFinderInfo() {
    return MacFinderInfoEA();
}

MacUniqueIDTableEA UdfEA::InitMacUniqueIDTable(uint32_t count) {
    return MacUniqueIDTableEA(count);
}

MacResourceForkEA UdfEA::InitMacResourceFork(uint32_t size) {
    return MacResourceForkEA(size);
}

FreeEASpaceEA::FreeEASpaceEA(uint32_t size)
    : UdfEA(kFreeEASpaceIdentifier, size > kHeaderLength ? size - kHeaderLength : 0) {}

void FreeEASpaceEA::WriteData(const FieldWriter& out) const {
    // implUseLength minus the 2 checksum bytes is exactly the data size.
    out.Zero(kHeaderLength, implUseLength - 2);
}

CgmsInfoEA::CgmsInfoEA() : UdfEA(kCgmsInfoIdentifier, 6) {}

void CgmsInfoEA::WriteData(const FieldWriter& out) const {
    // The three CGMS bytes sit at 50, 51 and 52, right behind the checksum.
    out.Number(50, cgmsInfo);
    out.Number(51, dataStructureType);
    out.Number(52, protectionSystemInfo);
}

MacVolumeInfoEA::MacVolumeInfoEA() : UdfEA(kMacVolumeInfoIdentifier, 56) {}

void MacVolumeInfoEA::WriteData(const FieldWriter& out) const {
    out.Part(50, lastModificationDate);
    out.Part(62, lastBackupDate);
    out.Part(74, volumeFinderInfo);
}

// Shares its identifier with the file Finder info; the two differ in data size, 38 bytes against
// 46.
MacFinderInfoDirEA::MacFinderInfoDirEA() : UdfEA(kMacFinderInfoIdentifier, 38) {}

void MacFinderInfoDirEA::WriteData(const FieldWriter& out) const {
    out.Zero(50, 2);
    out.Number(52, parentDirectoryID);
    const MacDirectoryInfo& d = directoryInfo;
    // Offsets on this writer are relative to 56, so the 16 bytes of directory info end at 72,
    // where the extended info starts.
    FieldWriter info = out.At(56);
    info.Number(0, d.windowTop);
    info.Number(2, d.windowLeft);
    info.Number(4, d.windowBottom);
    info.Number(6, d.windowRight);
    info.Number(8, d.finderFlags);
    info.Number(10, d.iconVertical);
    info.Number(12, d.iconHorizontal);
    info.Number(14, d.view);
    const MacExtendedDirectoryInfo& x = extendedDirectoryInfo;
    FieldWriter extended = out.At(72);
    extended.Number(0, x.scrollVertical);
    extended.Number(2, x.scrollHorizontal);
    extended.Number(4, x.openChain);
    extended.Number(8, x.script);
    extended.Number(9, x.extendedFlags);
    extended.Number(10, x.comment);
    extended.Number(12, x.putAwayFolder);
}

MacFinderInfoEA::MacFinderInfoEA() : UdfEA(kMacFinderInfoIdentifier, 46) {}

void MacFinderInfoEA::WriteData(const FieldWriter& out) const {
    out.Zero(50, 2);
    out.Number(52, parentDirectoryID);
    const MacFileInfo& f = fileInfo;
    FieldWriter info = out.At(56);
    info.Number(0, f.fileType);
    info.Number(4, f.creator);
    info.Number(8, f.finderFlags);
    info.Number(10, f.iconVertical);
    info.Number(12, f.iconHorizontal);
    info.Number(14, f.folder);
    const MacExtendedFileInfo& x = extendedFileInfo;
    FieldWriter extended = out.At(72);
    extended.Number(0, x.iconID);
    extended.Zero(2, 6);
    extended.Number(8, x.script);
    extended.Number(9, x.extendedFlags);
    extended.Number(10, x.comment);
    extended.Number(12, x.putAwayFolder);
    // With 46 data bytes starting at 50, the attribute ends at 96, just after these two 4-byte
    // lengths.
    out.Number(88, resourceForkDataLength);
    out.Number(92, resourceForkAllocatedLength);
}

MacUniqueIDTableEA::MacUniqueIDTableEA(uint32_t count)
    : UdfEA(kMacUniqueIDTableIdentifier, 6 + 8 * count), numberOfUniqueIDs(count) {}

void MacUniqueIDTableEA::WriteData(const FieldWriter& out) const {
    out.Zero(50, 2);
    // Only the padding and the count are written here; the ID entries keep their staged bytes.
    out.Number(52, numberOfUniqueIDs);
}

MacResourceForkEA::MacResourceForkEA(uint32_t size) : UdfEA(kMacResourceForkIdentifier, size) {}

uint32_t MacResourceForkEA::SetMacResourceForkLength(uint32_t length, uint32_t& status) {
    // For a 10-byte fork, implUseLength is 12, so the minimum is RoundUp4(60), which is 60.
    uint32_t minimum = RoundUp4(48 + implUseLength);
    if (length < minimum || length % 4 != 0) {
        status = kStatusBadAttributeLength;
    } else {
        attributeLength = length;
        status = kStatusGood;
    }
    // The minimum is returned on both paths, so a caller whose length was refused learns the
    // smallest length that is accepted.
    return minimum;
}

}  // namespace lumora::udf
