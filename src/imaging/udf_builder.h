// The builder of the ISO 9660 + Joliet + UDF bridge image: lays the image out sector by sector
// and writes it front to back into one byte stream.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "imaging/descriptor_writer.h"
#include "imaging/extent_allocator.h"
#include "imaging/image_entry.h"
#include "runtime/messages.h"
#include "streams/rt_stream.h"

namespace lumora {
class CorvoStatus;
}
namespace lumora::ImagerLib {
class DirEntryInfo;
}
namespace lumora::Image {
class ImageScript;
}

namespace lumora::imaging {

/// The protection settings of one file of the video or audio folder.
struct FileProtection {
    std::string name;
    uint32_t cgms = 0;
    uint32_t css_type = 0;
    bool is_copyright = false;
    bool has_sector_headers = false;
};

/// What the image script asks of the image.
struct ImageSettings {
    bool build_joliet = false;
    bool build_udf = true;
    bool use_long_file_names = false;
    std::u16string volume_id;
    std::u16string volume_set_id;
    std::u16string publisher_id;
    std::u16string data_preparer_id;
    std::u16string copyright_file_id;
    std::u16string abstract_file_id;
    std::u16string bibliographic_file_id;
    LayerPlan layers;
    std::vector<FileProtection> additions;
};

/// The identifiers and dates of the volume descriptors.
struct VolumeIdentifiers {
    std::u16string volume_id;
    std::u16string volume_set_id;
    std::u16string publisher_id;
    std::u16string data_preparer_id;
    std::u16string application_id;
    std::u16string copyright_file_id;
    std::u16string abstract_file_id;
    std::u16string bibliographic_file_id;
    std::string volume_creation_date;
    std::string volume_modification_date;
    std::string volume_expiration_date;
    std::string volume_effective_date;
};

/// One row of the protected-file table.
struct VobRow {
    std::string file_name;
    uint32_t VTS_Number = 0;
    uint32_t VCPR_MAI = 0;
    uint32_t Start_Address = 0;
    uint32_t End_Address = 0;
};

/// The results of the layout that go back into the image script.
struct ImageResults {
    uint64_t transfer_byte_count = 0;
    uint32_t sector_size = 2048;
    uint32_t first_layer_sector_count = 0;
    uint32_t meta_data_start_sector = 0;
    std::vector<VobRow> vob_table;
};

/// Opens the data of a file marked as a stream; answers null when it has none.
class ImageFileSource {
  public:
    virtual ~ImageFileSource() = default;
    /// The entry's data fork or resource fork; raw is set when it goes out unchanged.
    virtual std::unique_ptr<rt_stream> Open(const ImageEntry& entry, bool raw,
                                            bool resourceFork) = 0;
};

/// Lays out and writes the bridge image of one directory tree.
class UDFBuilder {
  public:
    static constexpr uint32_t kSectorSize = 2048;
    static constexpr uint32_t kHeaderSectorSize = 2054;
    /// Bytes copied between two progress reports and cancel checks.
    static constexpr uint32_t kCopyUnit = 0x140000;
    /// Bytes moved by one read and one write: small enough that what was read is still in the
    /// processor's cache when it is written.
    static constexpr uint32_t kTransferUnit = 0x20000;
    static constexpr const char* kApplicationId = "Corvo ImageScript (20583)";

    /// A builder reporting to the owner status (may be null) and reading stream entries from
    /// the file source (may be null); registers the image file-system factories.
    UDFBuilder(CorvoStatus* owner, ImageFileSource* source);
    UDFBuilder(const UDFBuilder&) = delete;
    UDFBuilder& operator=(const UDFBuilder&) = delete;

    /// The image's "now" in seconds since 1970: the volume dates, the UDF volume set identifier
    /// and the root's Mac volume information. Unset, the system clock at BuildImageMap.
    void SetNow(std::time_t now) {
        fixedNow_ = now;
        hasFixedNow_ = true;
    }
    /// Milliseconds to pause after each status message of the layout (0, the default, only
    /// yields the processor).
    void SetMessagePause(int milliseconds) { messagePauseMs_ = milliseconds; }

    /// Names and sorts the entry tree, lays it out, stores every entry's names, extents and sizes
    /// and the volume settings in the tree, and the results in the image script's "info";
    /// answers 0 (failures are raised).
    int BuildImageMap(ImagerLib::DirEntryInfo root, Image::ImageScript& imageScript);
    /// Writes the image of the entry tree laid out by the last BuildImageMap of it.
    void WriteImage(ImagerLib::DirEntryInfo root, rt_stream& target);

    /// Lays the whole image out: names and sorting must already be in the tree. Every entry gets
    /// its extents and sizes; answers the results for the image script.
    ImageResults BuildImageMap(ImageEntry& root, const ImageSettings& settings);
    /// Writes the image laid out by BuildImageMap into the target; raises on any failure.
    void WriteImage(ImageEntry& root, rt_stream& target);

    // The layout, for callers and tests that look at the map.
    uint32_t MetadataStart() const { return metadataStart_; }
    uint32_t VolumeSpaceSize() const { return volumeSpaceSize_; }
    uint32_t IsoPathTableStart() const { return isoPathTableStart_; }
    uint32_t IsoDirectoryStart() const { return isoDirectoryStart_; }
    uint32_t JolietPathTableStart() const { return jolietPathTableStart_; }
    uint32_t JolietDirectoryStart() const { return jolietDirectoryStart_; }
    uint32_t UdfAreaStart() const { return udfAreaStart_; }
    uint32_t UdfMetadataSectors() const { return udfMetadataSectors_; }
    uint32_t FileAreaSectors() const { return fileAreaSectors_; }
    uint32_t PaddingSectors() const { return paddingSectors_; }
    uint32_t IsoPathTableBytes() const { return isoPathTableBytes_; }
    uint32_t UdfFileCount() const { return udfFileCount_; }
    uint32_t UdfDirectoryCount() const { return udfDirectoryCount_; }
    bool SectorHeaders() const { return sectorHeaders_; }
    const VolumeIdentifiers& Volume() const { return volume_; }
    const std::vector<ImageEntry*>& FileList() const { return fileList_; }

    // Steps of the layout and of the writers, each usable on its own.
    void SizeFiles(ImageEntry& folder);
    int SizeDirectories(ImageEntry& directory, int depth, uint32_t& pathTableBytes,
                        uint32_t& directorySectors, bool joliet);
    int WritePathTables(ImageEntry& root, uint32_t firstDirectorySector, bool joliet);
    int WriteDirectories(rt_stream& target, ImageEntry& root, bool joliet);
    void SizeUdfDirectories(ImageEntry& directory, uint32_t& blocks, uint32_t& directoryCount,
                            uint32_t& fileCount);
    int WriteUdfFileSet(rt_stream& target, ImageEntry& root, uint32_t areaStart);
    int WriteUdfVolume(rt_stream& target, const ImageEntry& root);
    int WriteClosingAnchor(rt_stream& target);
    int WriteVolumeDescriptors(rt_stream& target, ImageEntry& root);
    int WriteTrailer(rt_stream& target);
    void AddSecurityInformation(ImageEntry& root, const ImageSettings& settings);
    std::vector<VobRow> BuildVobTable(ImageEntry& root) const;
    /// The path table built by WritePathTables: little-endian or big-endian form.
    const std::vector<uint8_t>& PathTable(bool joliet, bool bigEndian) const;

  private:
    struct PathTables {
        std::vector<uint8_t> little;
        std::vector<uint8_t> big;
        size_t cursor = 0;
    };

    void Message(const CorvoMessage& message);
    void ReportDone(int64_t bytes);
    void ReportText(const std::string& text);
    void CheckCancel();
    std::time_t Now() const;

    int WriteFileEntry(ImageEntry& entry, uint32_t block, bool isRoot, bool resourceFork);
    int WriteIdentifiers(ImageEntry& directory, uint32_t parentEntryBlock,
                         uint32_t& nextChildBlock);
    void WriteFiles(rt_stream& raw, rt_stream& mainOffset);
    void WriteFork(ImageEntry& entry, bool resourceFork, rt_stream& raw, rt_stream& mainOffset);

    CorvoStatus* owner_;
    ImageFileSource* source_;
    uint16_t jolietNameLimit_ = 220;
    uint16_t isoNameLimit_ = 12;
    uint16_t udfNameLimit_ = 256;
    int isoDepthLimit_ = 8;
    uint32_t fileAreaSectors_ = 0;
    uint32_t metadataStart_ = 0;
    uint32_t isoPathTableBytes_ = 0;
    uint32_t isoPathTableSectors_ = 0;
    uint32_t isoDirectorySectors_ = 0;
    uint32_t volumeSpaceSize_ = 0;
    uint32_t udfDirectoryCount_ = 0;
    uint32_t udfFileCount_ = 0;
    uint32_t paddingSectors_ = 0;
    uint32_t udfMetadataSectors_ = 0;
    uint32_t nextUdfBlock_ = 0;
    DescriptorWriter descriptorWriter_;
    bool protectionInUse_ = false;
    bool sectorHeaders_ = false;
    uint64_t firstLayerBytes_ = 0;
    PathTables isoTables_;
    PathTables jolietTables_;
    uint32_t nextFreeSector_ = 0;
    bool buildUdf_ = true;
    bool buildJoliet_ = false;
    uint32_t jolietPathTableBytes_ = 0;
    uint32_t jolietPathTableSectors_ = 0;
    uint32_t jolietDirectorySectors_ = 0;
    uint32_t isoPathTableStart_ = 0;
    uint32_t isoDirectoryStart_ = 0;
    uint32_t jolietPathTableStart_ = 0;
    uint32_t jolietDirectoryStart_ = 0;
    uint32_t udfAreaStart_ = 0;
    std::vector<ImageEntry*> fileList_;
    VolumeIdentifiers volume_;
    std::string rootRecordingDate_;
    bool hasFixedNow_ = false;
    std::time_t fixedNow_ = 0;
    std::time_t now_ = 0;
    int messagePauseMs_ = 0;
    std::vector<uint8_t> copyBuffer_;
    ImageEntry tree_;
};

}  // namespace lumora::imaging
