// The build-map pass: names and sizes per file system, the metadata areas, the placement of
// the files and the results for the image script.
#include "imaging/udf_builder.h"

#include <chrono>
#include <thread>

#include "imaging/imaging_messages.h"
#include "imaging/volume_descriptors.h"
#include "runtime/date_time.h"
#include "runtime/errors.h"
#include "runtime/status.h"
#include "udf/disc_file_systems.h"

namespace lumora::imaging {

namespace {

// Rounds up to whole 2048-byte sectors: 10 bytes give 1 sector, and 2049 bytes give 2.
uint32_t SectorsOf(uint32_t bytes) {
    return (bytes + UDFBuilder::kSectorSize - 1) / UDFBuilder::kSectorSize;
}

// Title set number and file index of a name like VTS_01_1.VOB; 255 and 255 when it is not one.
struct TitleSetName {
    uint32_t set = 255;
    uint32_t index = 255;
};

// Accepts only 12-character names made of VTS_ or ATS_, two digits, '_', one digit and one of the
// four extensions. For example, VTS_03_1.VOB gives set 3 and index 1. Every other name gives 255
// and 255.
TitleSetName ParseTitleSetName(std::string_view name) {
    auto digit = [&](size_t i) { return name[i] >= '0' && name[i] <= '9'; };
    if (name.size() != 12 || (name.substr(0, 4) != "VTS_" && name.substr(0, 4) != "ATS_") ||
        !digit(4) || !digit(5) || name[6] != '_' || !digit(7)) {
        return {};
    }
    const std::string_view extension = name.substr(8);
    if (extension != ".IFO" && extension != ".VOB" && extension != ".AOB" && extension != ".BUP") {
        return {};
    }
    return {static_cast<uint32_t>((name[4] - '0') * 10 + (name[5] - '0')),
            static_cast<uint32_t>(name[7] - '0')};
}

// Seconds from 1 January 2000 00:00 local standard time, the base of the date formatter.
double SecondsFrom2000(std::time_t instant) {
    // mktime reads the tm as local time; tm_year counts from 1900, so 100 means 2000, and tm_isdst
    // 0 forces standard time. Instants before that reference give a negative result.
    std::tm reference{};
    reference.tm_year = 100;
    reference.tm_mday = 1;
    reference.tm_isdst = 0;
    return std::difftime(instant, std::mktime(&reference));
}

uint32_t VcprMai(uint32_t cgms, uint32_t protection) {
    // Protection 2 maps to 9, any other nonzero value to 8, and 0 to 0. The top bit is always set,
    // and the low three bits of cgms go to bits 4 to 6. For example, cgms 3 with protection 1
    // gives 0x80 | 0x30 | 8 = 0xB8.
    const uint32_t system = protection == 2 ? 9 : protection != 0 ? 8 : 0;
    return 0x80 | ((cgms & 7) << 4) | system;
}

}  // namespace

UDFBuilder::UDFBuilder(CorvoStatus* owner, ImageFileSource* source)
    : owner_(owner), source_(source) {
    RegisterDVDFileSystem();
    RegisterUDFFileSystem();
    RegisterJolietFileSystem();
}

std::time_t UDFBuilder::Now() const {
    // A time fixed with SetNow takes precedence over the system clock.
    return hasFixedNow_ ? fixedNow_ : std::time(nullptr);
}

void UDFBuilder::Message(const CorvoMessage& message) {
    if (owner_ != nullptr) owner_->SetMessage(message);
    // After each message, an optional pause and a yield let other threads run before layout
    // continues.
    if (messagePauseMs_ > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(messagePauseMs_));
    }
    std::this_thread::yield();
}

void UDFBuilder::ReportDone(int64_t bytes) {
    if (owner_ != nullptr) owner_->SetDone(bytes);
}

void UDFBuilder::ReportText(const std::string& text) {
    if (owner_ != nullptr) owner_->SetText(text);
}

void UDFBuilder::CheckCancel() {
    if (owner_ != nullptr) owner_->CheckCancel();
}

// Marks only the top-level VIDEO_TS and AUDIO_TS folders and their direct entries; deeper levels
// are untouched. Each file in them gets a sector header. The first addition with the same name
// supplies its cgms and protection type; files with no match keep their values.
void UDFBuilder::AddSecurityInformation(ImageEntry& root, const ImageSettings& settings) {
    for (ImageEntry& folder : root.entries) {
        if (folder.name != "VIDEO_TS" && folder.name != "AUDIO_TS") continue;
        folder.IsAV = true;
        for (ImageEntry& entry : folder.entries) {
            entry.IsAV = true;
            if (entry.is_directory) continue;
            entry.needs_sector_header = true;
            for (const FileProtection& info : settings.additions) {
                if (info.name == entry.name) {
                    entry.cgms = info.cgms;
                    entry.protectionSystemType = info.css_type;
                    break;
                }
            }
        }
    }
}

std::vector<VobRow> UDFBuilder::BuildVobTable(ImageEntry& root) const {
    std::vector<VobRow> rows;
    // The number is masked to 8 bits. The end address is the extent plus the sector count, one
    // past the file's last sector.
    auto add = [&](const ImageEntry& entry, uint32_t number) {
        rows.push_back({entry.name, number & 0xFF, VcprMai(entry.cgms, entry.protectionSystemType),
                        entry.extent, entry.extent + entry.sectors});
    };
    if (const ImageEntry* video = root.FindChild("VIDEO_TS")) {
        for (const ImageEntry& entry : video->entries) {
            // Only VIDEO_TS files with protection type 1 are listed. VIDEO_TS.VOB gets number 0,
            // and other VOBs get their title set number, or 0 when the name does not parse.
            if (entry.is_directory || entry.protectionSystemType != 1) continue;
            if (entry.name == "VIDEO_TS.VOB") {
                add(entry, 0);
            } else if (entry.name.find(".VOB") != std::string::npos) {
                const uint32_t set = ParseTitleSetName(entry.name).set;
                add(entry, set == 255 ? 0 : set);
            }
        }
    }
    if (const ImageEntry* audio = root.FindChild("AUDIO_TS")) {
        for (const ImageEntry& entry : audio->entries) {
            // Audio files need protection type 2. The two menu VOBs get 200, and ATS AOBs get 100
            // plus the set number: ATS_02_1.AOB gives 102.
            if (entry.is_directory || entry.protectionSystemType != 2) continue;
            if (entry.name == "AUDIO_TS.VOB" || entry.name == "AUDIO_SV.VOB") {
                add(entry, 200);
            } else if (entry.name.rfind("ATS_", 0) == 0 &&
                       entry.name.find(".AOB") != std::string::npos) {
                const uint32_t set = ParseTitleSetName(entry.name).set;
                add(entry, (set == 255 ? 0 : set) + 100);
            }
        }
    }
    return rows;
}

ImageResults UDFBuilder::BuildImageMap(ImageEntry& root, const ImageSettings& settings) {
    // Taken once, so every date written by this build agrees.
    now_ = Now();
    buildJoliet_ = settings.build_joliet;
    buildUdf_ = settings.build_udf;
    // ISO 9660 names may have 30 characters with long file names on, and 12 otherwise.
    isoNameLimit_ = settings.use_long_file_names ? 30 : 12;

    protectionInUse_ = false;
    sectorHeaders_ = false;
    // Any addition with type 1 or 2 turns on the protected-file table. Any addition with sector
    // headers switches the whole image to 2054-byte sectors.
    for (const FileProtection& info : settings.additions) {
        if (info.css_type == 1 || info.css_type == 2) protectionInUse_ = true;
        if (info.has_sector_headers) sectorHeaders_ = true;
    }
    Message(kAddingSecurityInfo);
    AddSecurityInformation(root, settings);

    // Cleared first so that identifiers from an earlier build do not survive.
    volume_ = {};
    volume_.volume_id = settings.volume_id;
    volume_.volume_set_id = settings.volume_set_id;
    volume_.publisher_id = settings.publisher_id;
    volume_.data_preparer_id = settings.data_preparer_id;
    volume_.copyright_file_id = settings.copyright_file_id;
    volume_.abstract_file_id = settings.abstract_file_id;
    volume_.bibliographic_file_id = settings.bibliographic_file_id;
    volume_.application_id = u"Corvo ImageScript (20583)";
    const std::string nowText = FormatDateTimeString(SecondsFrom2000(now_));
    volume_.volume_creation_date = nowText;
    volume_.volume_modification_date = nowText;
    CheckIdentifierWidths(volume_);

    Message(kBuildingIso9660Metadata);
    SizeFiles(root);
    // SizeDirectories adds into these counters, so they are reset first. The path table starts at
    // 10 bytes before the tree's records are added.
    isoPathTableBytes_ = 10;
    isoDirectorySectors_ = 0;
    if (int result = SizeDirectories(root, 1, isoPathTableBytes_, isoDirectorySectors_, false);
        result != 0) {
        ThrowDVDErr(result);
    }
    isoPathTableSectors_ = SectorsOf(isoPathTableBytes_);
    // Metadata starts at sector 18, or 19 with Joliet. Building UDF moves it to 257 whatever else
    // is built.
    metadataStart_ = 18;
    jolietPathTableBytes_ = jolietPathTableSectors_ = jolietDirectorySectors_ = 0;
    if (buildJoliet_) {
        Message(kBuildingJolietMetadata);
        jolietPathTableBytes_ = 10;
        if (int result =
                SizeDirectories(root, 1, jolietPathTableBytes_, jolietDirectorySectors_, true);
            result != 0) {
            ThrowDVDErr(result);
        }
        jolietPathTableSectors_ = SectorsOf(jolietPathTableBytes_);
        metadataStart_ += 1;
    }
    udfMetadataSectors_ = 0;
    udfDirectoryCount_ = udfFileCount_ = 0;
    if (buildUdf_) {
        Message(kBuildingUdfMetadata);
        udfMetadataSectors_ = 2;
        SizeUdfDirectories(root, udfMetadataSectors_, udfDirectoryCount_, udfFileCount_);
        metadataStart_ = 257;
    }

    // The areas follow one another: two copies of the ISO path table (little- and big-endian),
    // then Joliet's two, the ISO directories, the Joliet directories and the UDF area. For
    // example, with m = 257, one ISO path-table sector and no Joliet, the Joliet tables and the
    // ISO directories both start at 259.
    const uint32_t m = metadataStart_;
    isoPathTableStart_ = m;
    jolietPathTableStart_ = m + 2 * isoPathTableSectors_;
    isoDirectoryStart_ = jolietPathTableStart_ + 2 * jolietPathTableSectors_;
    jolietDirectoryStart_ = isoDirectoryStart_ + isoDirectorySectors_;
    udfAreaStart_ = jolietDirectoryStart_ + jolietDirectorySectors_;
    const uint32_t metadataEnd = udfAreaStart_ + udfMetadataSectors_;

    // The allocator places the files after all metadata. It then reports the next free sector, the
    // shift it applied (kept as padding) and the layer break sector.
    ExtentAllocator allocator(settings.layers, metadataEnd);
    allocator.PlaceFiles(root);
    nextFreeSector_ = allocator.NextFreeSector();
    paddingSectors_ = static_cast<uint32_t>(allocator.Shift());
    // Byte counts use the 2054-byte sector whenever any addition asked for sector headers.
    const uint32_t sectorSize = sectorHeaders_ ? kHeaderSectorSize : kSectorSize;
    firstLayerBytes_ = uint64_t{allocator.LayerBreak()} * sectorSize;
    fileAreaSectors_ = nextFreeSector_ - metadataEnd;

    ImageResults results;
    if (buildUdf_ && protectionInUse_) results.vob_table = BuildVobTable(root);
    // Rounds the volume up past the next multiple of 16 sectors: 100 gives 112, but 112 gives 128,
    // so an aligned count still gains 16.
    volumeSpaceSize_ = (nextFreeSector_ | 15) + 1;
    results.transfer_byte_count = uint64_t{volumeSpaceSize_} * sectorSize;
    results.sector_size = sectorSize;
    results.first_layer_sector_count = static_cast<uint32_t>(firstLayerBytes_ / sectorSize);

    Message(kSortingEntries);
    ExtentAllocator::BuildFileList(root, fileList_);
    // The first entry of the sorted file list gives the reported start sector; the result is 0
    // when the image has no files.
    results.meta_data_start_sector = fileList_.empty() ? 0 : fileList_.front()->extent;
    rootRecordingDate_ = root.recording_date;
    return results;
}

}  // namespace lumora::imaging
