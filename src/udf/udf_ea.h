#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "udf/field_io.h"
#include "udf/number_table.h"
#include "udf/reg_id.h"
#include "udf/time_stamp.h"

namespace lumora::udf {

class FreeEASpaceEA;
class CgmsInfoEA;
class MacVolumeInfoEA;
class MacFinderInfoDirEA;
class MacFinderInfoEA;
class MacUniqueIDTableEA;
class MacResourceForkEA;

// An implementation-use extended attribute (type 2048) as UDF defines them: a 50-byte header
// with the kind's identifier and a header checksum, then the kind's data.
class UdfEA {
  public:
    static constexpr uint32_t kAttributeType = 2048;
    static constexpr uint32_t kHeaderLength = 50;

    virtual ~UdfEA() = default;

    uint32_t attributeType = kAttributeType;
    uint8_t attributeSubtype = 1;
    // Where the next attribute starts; always a multiple of 4.
    uint32_t attributeLength = 0;
    uint32_t implUseLength = 0;
    OSTARegID implementationIdentifier;

    // Writes the attribute at the start of `buffer`; answers 90 when the buffer is shorter than
    // the bytes the attribute writes and 93 when a value is wider than its field, writing
    // nothing then.
    uint32_t Write(std::span<uint8_t> buffer) const;

    // Each kind set up under the name its callers use; each has a Write<kind> of its own.
    static FreeEASpaceEA InitFreeEASpace(uint32_t size);
    static CgmsInfoEA InitCgmsInfo();
    static CgmsInfoEA InitDvdCgms();
    static MacVolumeInfoEA InitMacVolumeInfo();
    static MacFinderInfoDirEA InitMacFinderInfoDir();
    static MacFinderInfoEA InitMacFinderInfo();
    static MacUniqueIDTableEA InitMacUniqueIDTable(uint32_t count);
    static MacResourceForkEA InitMacResourceFork(uint32_t size);

  protected:
    // Sets up the header for `dataBytes` bytes of data behind it.
    UdfEA(std::string_view identifier, uint32_t dataBytes);
    // Bytes that Write stores, header included.
    virtual uint32_t WrittenLength() const { return kHeaderLength + implUseLength - 2; }
    // Stores the kind's data at offsets from the attribute's first byte.
    virtual void WriteData(const FieldWriter& out) const = 0;
};

// Free space in the extended attribute area: `size` bytes in all, 50 at least.
class FreeEASpaceEA : public UdfEA {
  public:
    explicit FreeEASpaceEA(uint32_t size);

    uint32_t WriteFreeEASpace(std::span<uint8_t> buffer) const { return Write(buffer); }

  protected:
    void WriteData(const FieldWriter& out) const override;
};

// DVD copy-generation management information.
class CgmsInfoEA : public UdfEA {
  public:
    CgmsInfoEA();

    uint8_t cgmsInfo = 0;
    uint8_t dataStructureType = 0;
    uint32_t protectionSystemInfo = 0;

    uint32_t WriteCgmsInfo(std::span<uint8_t> buffer) const { return Write(buffer); }
    uint32_t WriteDvdCgms(std::span<uint8_t> buffer) const { return Write(buffer); }

  protected:
    void WriteData(const FieldWriter& out) const override;
};

// Macintosh volume information.
class MacVolumeInfoEA : public UdfEA {
  public:
    MacVolumeInfoEA();

    TimeStamp lastModificationDate;
    TimeStamp lastBackupDate;
    Int32Table volumeFinderInfo{8};

    uint32_t WriteMacVolumeInfo(std::span<uint8_t> buffer) const { return Write(buffer); }

  protected:
    void WriteData(const FieldWriter& out) const override;
};

// The Finder's folder information (16 bytes).
struct MacDirectoryInfo {
    uint16_t windowTop = 0, windowLeft = 0, windowBottom = 0, windowRight = 0;
    uint16_t finderFlags = 0;
    uint16_t iconVertical = 0, iconHorizontal = 0;
    uint16_t view = 0;
};

// The Finder's extended folder information (16 bytes).
struct MacExtendedDirectoryInfo {
    uint16_t scrollVertical = 0, scrollHorizontal = 0;
    uint32_t openChain = 0;
    uint8_t script = 0;
    uint8_t extendedFlags = 0;
    uint16_t comment = 0;
    uint32_t putAwayFolder = 0;
};

// The Finder's file information (16 bytes); type and creator are four characters held as numbers.
struct MacFileInfo {
    uint32_t fileType = 0;
    uint32_t creator = 0;
    uint16_t finderFlags = 0;
    uint16_t iconVertical = 0, iconHorizontal = 0;
    uint16_t folder = 0;
};

// The Finder's extended file information (16 bytes).
struct MacExtendedFileInfo {
    uint16_t iconID = 0;
    uint8_t script = 0;
    uint8_t extendedFlags = 0;
    uint16_t comment = 0;
    uint32_t putAwayFolder = 0;
};

// Macintosh Finder information of a folder.
class MacFinderInfoDirEA : public UdfEA {
  public:
    MacFinderInfoDirEA();

    uint32_t parentDirectoryID = 0;
    MacDirectoryInfo directoryInfo;
    MacExtendedDirectoryInfo extendedDirectoryInfo;

    uint32_t WriteMacFinderInfoDir(std::span<uint8_t> buffer) const { return Write(buffer); }

  protected:
    void WriteData(const FieldWriter& out) const override;
};

// Macintosh Finder information of a file, with its resource fork's lengths.
class MacFinderInfoEA : public UdfEA {
  public:
    MacFinderInfoEA();

    uint32_t parentDirectoryID = 0;
    MacFileInfo fileInfo;
    MacExtendedFileInfo extendedFileInfo;
    uint32_t resourceForkDataLength = 0;
    uint32_t resourceForkAllocatedLength = 0;

    uint32_t WriteMacFinderInfo(std::span<uint8_t> buffer) const { return Write(buffer); }

  protected:
    void WriteData(const FieldWriter& out) const override;
};

// The Macintosh unique ID table with room for `count` 8-byte IDs, which the caller fills.
class MacUniqueIDTableEA : public UdfEA {
  public:
    explicit MacUniqueIDTableEA(uint32_t count);

    uint32_t numberOfUniqueIDs;

    uint32_t WriteMacUniqueIDTable(std::span<uint8_t> buffer) const { return Write(buffer); }

  protected:
    uint32_t WrittenLength() const override { return 56; }
    void WriteData(const FieldWriter& out) const override;
};

// A Macintosh resource fork of `size` bytes, which the caller writes behind the header.
class MacResourceForkEA : public UdfEA {
  public:
    explicit MacResourceForkEA(uint32_t size);

    // Makes `length` the attribute length when it is a multiple of 4 and at least the minimum,
    // else leaves it with status 706; answers the minimum either way.
    uint32_t SetMacResourceForkLength(uint32_t length, uint32_t& status);

    uint32_t WriteMacResourceFork(std::span<uint8_t> buffer) const { return Write(buffer); }

  protected:
    uint32_t WrittenLength() const override { return kHeaderLength; }
    void WriteData(const FieldWriter&) const override {}
};

}  // namespace lumora::udf
