// Writing the laid-out image front to back: head, UDF area, files and trailer.
#include <algorithm>
#include <memory>

#include "imaging/imaging_messages.h"
#include "imaging/udf_builder.h"
#include "imaging/volume_descriptors.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "streams/offset_rt_stream.h"
#include "streams/sector_rt_stream.h"
#include "streams/universal_file_rt_stream.h"
#include "udf/extended_attr_header_desc.h"
#include "udf/udf_ea.h"

namespace lumora::imaging {

namespace {

// The UDF builder's sector size; every extent, gap and padding below counts in these units.
constexpr uint32_t kSector = UDFBuilder::kSectorSize;
// WriteZeroBytes pads in pieces of at most 512 sectors. A 16-sector gap therefore takes one call,
// and a 1000-sector gap takes two calls of 512 and 488 sectors.
constexpr uint32_t kPaddingPiece = 512;

// Returns the stream's result code, 0 on success.
int WriteBytes(rt_stream& target, const void* bytes, uint32_t length) {
    int32_t done = 0;
    return target.Write(bytes, static_cast<int32_t>(length), &done);
}

// Stops at the first nonzero result and returns it. A count of 0 writes nothing and returns 0.
int WriteZeroBytes(rt_stream& target, uint64_t count) {
    while (count > 0) {
        const auto piece = static_cast<int32_t>(std::min<uint64_t>(count, kPaddingPiece * kSector));
        int32_t done = 0;
        if (int result = target.WriteZeros(piece, &done); result != 0) return result;
        count -= static_cast<uint64_t>(piece);
    }
    return 0;
}

int WriteSector(rt_stream& target, const VolumeSector& sector) {
    return WriteBytes(target, sector.data(), kSector);
}

// Turns a nonzero stream result into a thrown error with that code.
void RaiseIfFailed(int result) {
    if (result != 0) ThrowDVDErr(result);
}

// The 2098 bytes in front of a resource fork: attribute header, free space and the fork's own
// attribute header.
std::vector<uint8_t> ResourceForkHeader(const ImageEntry& entry, uint32_t areaStart) {
    // Layout: the attribute header at byte 0, 2024 bytes of free attribute space from byte 24, and
    // the fork's attribute from byte 2048 to the end at byte 2098.
    std::vector<uint8_t> header(2098, 0);
    udf::ExtendedAttrHeaderDesc descriptor;
    descriptor.implAttrLocation = udf::ExtendedAttrHeaderDesc::kLength;
    descriptor.appAttrLocation = 0;
    // The header records where the fork lies, relative to the start of the UDF area.
    descriptor.Write(header, entry.resource_extent - areaStart);
    udf::UdfEA::InitFreeEASpace(2024).Write(std::span(header).subspan(24));
    udf::MacResourceForkEA fork = udf::UdfEA::InitMacResourceFork(entry.resourceSize);
    uint32_t status = 0;
    // The length covers the header and the fork rounded down to whole sectors. A 1000-byte fork
    // gives (1000 + 2097) / 2048 = 1, so 2048.
    fork.SetMacResourceForkLength((entry.resourceSize + 2097) / 2048 * 2048, status);
    fork.Write(std::span(header).subspan(2048));
    return header;
}

}  // namespace

// Writes the head of the image in order: 16 zero sectors, the ISO 9660 descriptor at sector 16, a
// Joliet descriptor when wanted, and the terminator. For UDF it then writes three recognition
// sectors, padding to sector 32 and the UDF volume. Path tables and directories come last. Returns
// the first nonzero stream result.
int UDFBuilder::WriteVolumeDescriptors(rt_stream& target, ImageEntry& root) {
    if (int result = WriteZeroBytes(target, 16 * kSector); result != 0) return result;
    HierarchyPlace iso{isoPathTableBytes_, isoPathTableStart_, isoPathTableSectors_,
                       isoDirectoryStart_, root.sectors,       root.recording_date};
    if (int result =
            WriteSector(target, BuildVolumeDescriptor(volume_, volumeSpaceSize_, iso, false));
        result != 0) {
        return result;
    }
    if (buildJoliet_) {
        HierarchyPlace joliet{jolietPathTableBytes_, jolietPathTableStart_, jolietPathTableSectors_,
                              jolietDirectoryStart_, root.sectors_joliet,   root.recording_date};
        if (int result =
                WriteSector(target, BuildVolumeDescriptor(volume_, volumeSpaceSize_, joliet, true));
            result != 0) {
            return result;
        }
    }
    if (int result = WriteSector(target, BuildTerminator()); result != 0) return result;
    if (buildUdf_) {
        for (const char* identifier : {"BEA01", "NSR02", "TEA01"}) {
            if (int result = WriteSector(target, BuildRecognitionSector(identifier)); result != 0) {
                return result;
            }
        }
        const uint64_t at = static_cast<uint64_t>(target.GetWritePosition());
        // Example with Joliet: 16 zero sectors, two descriptors, the terminator and three
        // recognition sectors end at sector 22, so 10 zero sectors bring the position to 32.
        // Without Joliet the head ends at 21, and 11 zero sectors follow.
        if (int result = WriteZeroBytes(target, 32 * kSector - at); result != 0) return result;
        if (int result = WriteUdfVolume(target, root); result != 0) return result;
    }
    Message(kWritingDirectories);
    // Fills the tables that PathTable hands out in the loop below; this call takes no stream.
    if (int result = WritePathTables(root, isoDirectoryStart_, false); result != 0) return result;
    if (buildJoliet_) {
        if (int result = WritePathTables(root, jolietDirectoryStart_, true); result != 0) {
            return result;
        }
    }
    CheckCancel();
    // For each hierarchy, the table with big false goes first, then the table with big true. The
    // Joliet pair is written only when Joliet is built.
    for (bool joliet : {false, true}) {
        if (joliet && !buildJoliet_) continue;
        for (bool big : {false, true}) {
            const std::vector<uint8_t>& table = PathTable(joliet, big);
            if (int result = WriteBytes(target, table.data(), static_cast<uint32_t>(table.size()));
                result != 0) {
                return result;
            }
        }
    }
    // Directory records go last, ISO 9660 before Joliet.
    if (int result = WriteDirectories(target, root, false); result != 0) return result;
    return buildJoliet_ ? WriteDirectories(target, root, true) : 0;
}

// Pads to the last sector of a 16-sector group, then writes either the closing UDF anchor or one
// zero sector.
int UDFBuilder::WriteTrailer(rt_stream& target) {
    Message(kWritingTrailingData);
    CheckCancel();
    const auto sector = static_cast<uint32_t>(target.GetWritePosition() / kSector);
    // At sector 100, 100 | 15 = 111, so 11 zero sectors lead to sector 111, and one more sector
    // ends the image at 112, a multiple of 16. At sector 111 no padding is needed.
    if ((sector | 15) != sector) {
        if (int result = WriteZeroBytes(target, uint64_t{(sector | 15) - sector} * kSector);
            result != 0) {
            return result;
        }
    }
    if (buildUdf_) return WriteClosingAnchor(target);
    return WriteZeroBytes(target, kSector);
}

// With sector headers on, the head, the UDF file set, files without headers of their own and the
// trailer all pass through the padding stream. Files that need a sector header go through raw,
// straight to the target.
void UDFBuilder::WriteImage(ImageEntry& root, rt_stream& target) {
    sector_pad_rt_stream pad(&target, 6, 2048, 0);
    rt_stream& main = sectorHeaders_ ? static_cast<rt_stream&>(pad) : target;
    RaiseIfFailed(WriteVolumeDescriptors(main, root));
    ReportDone(main.GetWritePosition());
    // Both offset streams start at the current position, so positions in the file area count from
    // there. WriteFork adds udfAreaStart_ to turn them back into image sectors.
    offset_rt_stream raw(&target, target.GetWritePosition());
    offset_rt_stream mainOffset(&main, main.GetWritePosition());
    if (buildUdf_) RaiseIfFailed(WriteUdfFileSet(mainOffset, root, udfAreaStart_));
    if (paddingSectors_ > 0) {
        Message(kWritingExtentPadding);
        CheckCancel();
        RaiseIfFailed(WriteZeroBytes(mainOffset, uint64_t{paddingSectors_} * kSector));
    }
    ReportDone(mainOffset.GetWritePosition());
    WriteFiles(raw, mainOffset);
    // The file area may end in a gap (a backup file that is missing): the trailer still starts
    // where the layout put it, so that the volume size holds.
    const uint64_t written = static_cast<uint64_t>(mainOffset.GetWritePosition()) / kSector;
    // With udfAreaStart_ at 300, nextFreeSector_ at 5300 and 4990 sectors written, 10 zero sectors
    // come before the trailer.
    const uint64_t fileAreaEnd = uint64_t{nextFreeSector_} - udfAreaStart_;
    if (written < fileAreaEnd)
        RaiseIfFailed(WriteZeroBytes(mainOffset, (fileAreaEnd - written) * kSector));
    CheckCancel();
    RaiseIfFailed(WriteTrailer(main));
    // The padding stream keeps its own status, which is checked once everything has passed through
    // it.
    if (sectorHeaders_) RaiseIfFailed(pad.GetStatus());
    ReportDone(target.GetWritePosition());
}

void UDFBuilder::WriteFiles(rt_stream& raw, rt_stream& mainOffset) {
    Message(kWritingFiles);
    CheckCancel();
    // A run of stream VOBs of one title set goes out as one stream from the first one's extent.
    for (size_t i = 0; i < fileList_.size(); ++i) {
        ImageEntry& first = *fileList_[i];
        if (!first.IsStream || !first.IsAV) continue;
        // Accepts only 12-character names of the form VTS_nn_d or ATS_nn_d followed by .IFO, .VOB,
        // .AOB or .BUP, and returns nn and d. "VTS_02_3.VOB" gives 2 and 3, and any other name
        // gives 255 and 255.
        auto parse = [](const std::string& name) -> std::pair<uint32_t, uint32_t> {
            if (name.size() != 12 || (name.rfind("VTS_", 0) != 0 && name.rfind("ATS_", 0) != 0) ||
                !isdigit(static_cast<unsigned char>(name[4])) ||
                !isdigit(static_cast<unsigned char>(name[5])) || name[6] != '_' ||
                !isdigit(static_cast<unsigned char>(name[7]))) {
                return {255, 255};
            }
            const std::string extension = name.substr(8);
            if (extension != ".IFO" && extension != ".VOB" && extension != ".AOB" &&
                extension != ".BUP") {
                return {255, 255};
            }
            return {static_cast<uint32_t>((name[4] - '0') * 10 + name[5] - '0'),
                    static_cast<uint32_t>(name[7] - '0')};
        };
        auto [set, index] = parse(first.name);
        // A run starts only at a stream AV part with a digit from 1 to 9 in a set from 1 to 99.
        // Part 0 and set 0 never start one.
        if (set == 0 || set == 255 || index == 0 || index == 255) continue;
        size_t j = i + 1;
        for (; j < fileList_.size(); ++j) {
            ImageEntry& part = *fileList_[j];
            auto [partSet, partIndex] = parse(part.name);
            // The run takes the following stream AV entries whose part digit is 2 or more and
            // whose set parses below 128. The first entry that fails this ends the run.
            if (!part.IsStream || !part.IsAV || partSet >= 128 || partIndex < 2 ||
                partIndex == 255) {
                break;
            }
            // The first part takes over each joined part's bytes, and the joined part drops to 0.
            // Parts of 1 GB, 1 GB and 0.5 GB leave 2.5 GB on part 1, which WriteFork writes from
            // part 1's extent.
            first.raw_size += part.raw_size;
            part.raw_size = 0;
        }
        // The loop's ++i then continues right after the run.
        i = j - 1;
    }
    // The copy buffer is allocated once, at kTransferUnit bytes, and reused for every fork.
    if (copyBuffer_.size() != kTransferUnit) copyBuffer_.assign(kTransferUnit, 0);
    for (ImageEntry* entry : fileList_) {
        WriteFork(*entry, false, raw, mainOffset);
        // A resource fork is written straight after its data fork, at the fork's own extent.
        if (entry->resourceSize != 0) WriteFork(*entry, true, raw, mainOffset);
    }
    ReportText("");
    CheckCancel();
}

// Zero-fills up to the fork's laid-out extent and writes the 2098-byte header for a resource fork.
// It then copies the data in kCopyUnit pieces, each read kTransferUnit bytes at a time, and pads
// to a whole sector. It raises when the write position is already past the extent, except for a
// joined stream part.
void UDFBuilder::WriteFork(ImageEntry& entry, bool resourceFork, rt_stream& raw,
                           rt_stream& mainOffset) {
    const int64_t position = mainOffset.GetWritePosition();
    if (position % kSector != 0) {
        Assert("(currentPos%kDVDSectorSize) == 0", __FILE__, __LINE__, kAssertLevel);
    }
    // Converts the file-area byte position into an image sector number.
    const uint32_t current = udfAreaStart_ + static_cast<uint32_t>(position / kSector);
    const uint32_t start = resourceFork ? entry.resource_extent : entry.extent;
    const uint64_t size = resourceFork ? entry.resourceSize : entry.raw_size;
    if (start < current) {
        // A stream part whose bytes went to the first part of its run has nothing left to write.
        if (!resourceFork && entry.IsStream && entry.IsAV && entry.raw_size == 0) return;
        kInternalSoftwareError.Raise(entry.pathname);
    }
    if (start > current) {
        RaiseIfFailed(WriteZeroBytes(mainOffset, uint64_t{start - current} * kSector));
        CheckCancel();
    }
    // A data fork marked as needing a sector header goes to raw, outside the padding stream. A
    // stream source is opened with the same flag.
    const bool toRaw = !resourceFork && entry.needs_sector_header;
    rt_stream& destination = toRaw ? raw : mainOffset;
    if (resourceFork) {
        const std::vector<uint8_t> header = ResourceForkHeader(entry, udfAreaStart_);
        RaiseIfFailed(WriteBytes(mainOffset, header.data(), static_cast<uint32_t>(header.size())));
    }

    std::unique_ptr<rt_stream> data;
    if (entry.IsStream) {
        // Without a stream source, or when the source opens nothing, the entry raises Invalid
        // Stream with its name.
        if (source_ != nullptr) data = source_->Open(entry, toRaw, resourceFork);
        if (data == nullptr) kInvalidStream.Raise(entry.name);
    } else {
        auto file = std::make_unique<universal_file_rt_stream>(entry.pathname, file_open::kRead,
                                                               resourceFork ? 0x400 : 0);
        if (int status = file->GetStatus(); status != 0) {
            ThrowDVDErrMsg(status, "Cannot open \"" + entry.pathname + "\"");
        }
        data = std::move(file);
    }

    if (size == 0) {
        // An empty file still fills its one sector, a whole recorded sector on the raw stream.
        const uint32_t zeros = resourceFork              ? 1998
                               : toRaw && sectorHeaders_ ? kHeaderSectorSize
                                                         : kSector;
        // For a resource fork, the 2098-byte header plus these 1998 zeros make 4096 bytes, exactly
        // two sectors.
        RaiseIfFailed(WriteZeroBytes(destination, zeros));
    } else {
        // Progress is reported from raw's position, once more than 0x13FFFF bytes have gone out
        // since the last report. The check runs after each kCopyUnit piece.
        int64_t reported = raw.GetWritePosition();
        for (uint64_t copied = 0; copied < size;) {
            const uint64_t piece = std::min<uint64_t>(size - copied, kCopyUnit);
            for (uint64_t moved = 0; moved < piece;) {
                const auto part =
                    static_cast<int32_t>(std::min<uint64_t>(piece - moved, kTransferUnit));
                int32_t got = 0;
                int result = data->Read(copyBuffer_.data(), part, &got);
                // A read that succeeds but returns fewer bytes means the file shrank after the
                // scan, so it raises instead of writing a short extent.
                if (result == 0 && got != part) {
                    kInternalSoftwareError.Raise("\"" + entry.pathname +
                                                 "\" is shorter than when it was scanned");
                }
                RaiseIfFailed(result);
                RaiseIfFailed(
                    WriteBytes(destination, copyBuffer_.data(), static_cast<uint32_t>(part)));
                moved += static_cast<uint64_t>(part);
            }
            copied += piece;
            if (raw.GetWritePosition() - reported > 0x13FFFF) {
                reported = raw.GetWritePosition();
                ReportDone(reported);
            }
            CheckCancel();
        }
    }
    data.reset();
    const int64_t end = mainOffset.GetWritePosition();
    // Pads the last sector with zeros. At byte 5000, 5000 % 2048 = 904, so 2048 - 904 = 1144 zero
    // bytes follow.
    if (end % kSector != 0) RaiseIfFailed(WriteZeroBytes(mainOffset, kSector - end % kSector));
    CheckCancel();
}

}  // namespace lumora::imaging
