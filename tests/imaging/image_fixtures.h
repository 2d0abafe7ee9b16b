// Hand-built directory trees, a byte-vector target and folder fixtures for the imaging tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/image_entry.h"
#include "imaging/udf_builder.h"
#include "streams/rt_stream.h"

namespace lumora::imaging::testing {

/// A fixed moment for the image's clock: 2026-03-04 05:06:07 UTC.
inline constexpr std::time_t kFixedNow = 1772600767;

/// A file entry of raw_size bytes.
ImageEntry File(const std::string& name, uint64_t rawSize = 2048, const std::string& pathname = {});
/// A file entry taking the given number of sectors.
ImageEntry FileOfSectors(const std::string& name, uint32_t sectors);
/// A folder entry with its entries.
ImageEntry Folder(const std::string& name, std::vector<ImageEntry> entries = {});

/// Gives every entry below the root the legal names its 8-bit name already is.
void NameAsIs(ImageEntry& root);

/// Reads a folder on disk into a tree: entries sorted by byte name, sizes, paths and a fixed
/// date; the names are the legal names (the fixtures use legal names only).
ImageEntry ScanForTests(const std::filesystem::path& folder);

/// An rt_stream that keeps what is written in memory; it can fail after a number of bytes.
class VectorStream : public rt_stream {
  public:
    int GetStatus() override { return 0; }
    int64_t GetWritePosition() override { return static_cast<int64_t>(bytes.size()); }
    int Write(const void* buffer, int32_t length, int32_t* done) override;

    std::vector<uint8_t> bytes;
    int64_t failAfter = -1;  ///< bytes accepted before writes answer -36
};

/// An rt_stream reading from bytes in memory.
class BytesStream : public rt_stream {
  public:
    explicit BytesStream(std::vector<uint8_t> data) : bytes(std::move(data)) {}
    int GetStatus() override { return 0; }
    int Read(void* buffer, int32_t length, int32_t* done) override;

    std::vector<uint8_t> bytes;
    size_t position = 0;
};

/// Gives every stream entry its raw_size bytes of a pattern that starts at the entry's extent,
/// and counts what it opened.
class PatternSource : public ImageFileSource {
  public:
    std::unique_ptr<rt_stream> Open(const ImageEntry& entry, bool raw, bool resourceFork) override;
    std::vector<std::string> opened;
};

/// Marks every file below the folder as a stream entry.
void MarkStreams(ImageEntry& folder);

/// An rt_stream appending to a file on disk.
class FileStream : public rt_stream {
  public:
    explicit FileStream(const std::filesystem::path& path);
    ~FileStream() override;
    int GetStatus() override { return file_ == nullptr ? -43 : 0; }
    int64_t GetWritePosition() override { return position_; }
    int Write(const void* buffer, int32_t length, int32_t* done) override;

  private:
    std::FILE* file_;
    int64_t position_ = 0;
};

/// Lays out and writes the tree into a file; answers the results of the layout.
ImageResults MakeImage(ImageEntry& root, const ImageSettings& settings,
                       const std::filesystem::path& image);

/// The 2048 bytes of a sector of an image held in memory.
std::vector<uint8_t> SectorOf(const std::vector<uint8_t>& image, uint32_t sector);

/// The code of the coded error the action raises, 0 when it raises none; message receives its
/// text when given.
int32_t CodeOf(const std::function<void()>& action, std::string* message = nullptr);

/// A tree of stream entries laid out at construction and written into memory by Write.
struct MemoryImage {
    MemoryImage(ImageEntry tree, const ImageSettings& settings, CorvoStatus* status = nullptr)
        : root(std::move(tree)), owner(status) {
        NameAsIs(root);
        MarkStreams(root);
        builder.SetNow(kFixedNow);
        results = builder.BuildImageMap(root, settings);
    }
    /// Writes the image into out.
    void Write() { builder.WriteImage(root, out); }
    /// A 2048-byte sector of what was written.
    std::vector<uint8_t> Sector(uint32_t sector) const { return SectorOf(out.bytes, sector); }

    ImageEntry root;
    CorvoStatus* owner;
    PatternSource source;
    UDFBuilder builder{owner, &source};
    ImageResults results;
    VectorStream out;
};

/// Settings with the given file systems, volume "DVD_VIDEO".
ImageSettings Settings(bool joliet, bool udf);

}  // namespace lumora::imaging::testing
