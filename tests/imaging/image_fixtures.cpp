/*
 * Builds ImageEntry trees for the imaging tests, either by hand through File, FileOfSectors and
 * Folder or by scanning a folder on disk. It also supplies the streams a UDFBuilder reads from and
 * writes to. VectorStream and FileStream collect a written image, BytesStream and PatternSource
 * feed file contents, and MakeImage runs the layout and then the write on one builder.
 */
#include "image_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/errors.h"

namespace lumora::imaging::testing {

namespace {

// Copies each char into one char16_t of the same value, without decoding multibyte sequences.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

// Every entry gets the same fixed recording_date string, never a date taken from a file.
ImageEntry File(const std::string& name, uint64_t rawSize, const std::string& pathname) {
    ImageEntry entry;
    entry.name = name;
    entry.namew = Widen(name);
    entry.raw_size = rawSize;
    entry.pathname = pathname;
    entry.recording_date = "2026030405060700+04";
    return entry;
}

ImageEntry FileOfSectors(const std::string& name, uint32_t sectors) {
    // The sector count is widened to 64 bits before multiplying. The 3,000,000-sector VOB of the
    // layer tests is 6,144,000,000 bytes, more than 32 bits hold.
    ImageEntry entry = File(name, uint64_t{sectors} * 2048);
    entry.sectors = sectors;
    return entry;
}

ImageEntry Folder(const std::string& name, std::vector<ImageEntry> entries) {
    ImageEntry entry = File(name, 0);
    entry.is_directory = true;
    entry.entries = std::move(entries);
    return entry;
}

// Only descendants are named; the root's legal names stay unset, and folders are walked depth
// first.
void NameAsIs(ImageEntry& root) {
    for (ImageEntry& entry : root.entries) {
        entry.name_iso9660 = entry.name;
        entry.name_joliet = entry.namew;
        entry.name_udf = entry.namew;
        if (entry.is_directory) NameAsIs(entry);
    }
}

ImageEntry ScanForTests(const std::filesystem::path& folder) {
    ImageEntry root = Folder(folder.filename().string());
    std::vector<std::filesystem::directory_entry> items(std::filesystem::directory_iterator(folder),
                                                        std::filesystem::directory_iterator{});
    // Sorting by the byte string puts upper case before lower case, so EXTRAS and VIDEO_TS come
    // before notes.txt whatever order directory_iterator gives.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    for (const auto& item : items) {
        const std::string name = item.path().filename().string();
        if (item.is_directory()) {
            ImageEntry sub = ScanForTests(item.path());
            sub.name = name;
            sub.namew = Widen(name);
            root.entries.push_back(std::move(sub));
        } else {
            root.entries.push_back(File(name, item.file_size(), item.path().string()));
        }
    }
    NameAsIs(root);
    return root;
}

int VectorStream::Write(const void* buffer, int32_t length, int32_t* done) {
    *done = 0;
    // A negative failAfter never fails. Otherwise a write that would carry the total past
    // failAfter is refused whole: with failAfter 4096 and 2048 bytes held, a 4096-byte write
    // appends nothing and reports 0 done.
    if (failAfter >= 0 && static_cast<int64_t>(bytes.size()) + length > failAfter) return -36;
    const auto* data = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), data, data + length);
    *done = length;
    return 0;
}

int BytesStream::Read(void* buffer, int32_t length, int32_t* done) {
    // Reads at most what remains; at the end it answers 0 with done set to 0.
    const size_t count = std::min(static_cast<size_t>(length), bytes.size() - position);
    std::memcpy(buffer, bytes.data() + position, count);
    position += count;
    *done = static_cast<int32_t>(count);
    return 0;
}

std::unique_ptr<rt_stream> PatternSource::Open(const ImageEntry& entry, bool, bool resourceFork) {
    opened.push_back(entry.name);
    // The raw flag is ignored. The size comes from resourceSize for a fork and from raw_size
    // otherwise.
    std::vector<uint8_t> bytes(resourceFork ? entry.resourceSize : entry.raw_size);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The pattern starts from the entry's extent, so bytes found at the wrong sector differ.
        // At extent 300 the first byte is 300 % 251 = 49.
        bytes[i] = static_cast<uint8_t>((entry.extent + i) % 251);
    }
    return std::make_unique<BytesStream>(std::move(bytes));
}

void MarkStreams(ImageEntry& folder) {
    for (ImageEntry& entry : folder.entries) {
        if (entry.is_directory) {
            MarkStreams(entry);
        } else {
            entry.IsStream = true;
        }
    }
}

// file_ stays null when fopen fails, and GetStatus and Write then answer -43.
FileStream::FileStream(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "wb")) {}

FileStream::~FileStream() {
    if (file_ != nullptr) std::fclose(file_);
}

int FileStream::Write(const void* buffer, int32_t length, int32_t* done) {
    *done = 0;
    if (file_ == nullptr) return -43;
    const size_t written = std::fwrite(buffer, 1, static_cast<size_t>(length), file_);
    // position_ counts only what fwrite accepted, so after a short write it still matches the file
    // and Write answers -36.
    position_ += static_cast<int64_t>(written);
    *done = static_cast<int32_t>(written);
    return written == static_cast<size_t>(length) ? 0 : -36;
}

ImageResults MakeImage(ImageEntry& root, const ImageSettings& settings,
                       const std::filesystem::path& image) {
    UDFBuilder builder(nullptr, nullptr);
    builder.SetNow(kFixedNow);
    ImageResults results = builder.BuildImageMap(root, settings);
    FileStream out(image);
    // The layout must run before the write. out closes its file when the function returns.
    builder.WriteImage(root, out);
    return results;
}

std::vector<uint8_t> SectorOf(const std::vector<uint8_t>& image, uint32_t sector) {
    const size_t at = size_t{sector} * 2048;
    // A sector that does not lie wholly inside the image gives an empty vector rather than a short
    // one.
    if (at + 2048 > image.size()) return {};
    return {image.begin() + static_cast<ptrdiff_t>(at),
            image.begin() + static_cast<ptrdiff_t>(at + 2048)};
}

int32_t CodeOf(const std::function<void()>& action, std::string* message) {
    // Only BR_X is caught; any other exception passes through to the test.
    try {
        action();
    } catch (const BR_X& error) {
        if (message != nullptr) *message = error.what();
        return error.GetCode();
    }
    return 0;
}

ImageSettings Settings(bool joliet, bool udf) {
    ImageSettings settings;
    settings.build_joliet = joliet;
    settings.build_udf = udf;
    settings.volume_id = u"DVD_VIDEO";
    return settings;
}

}  // namespace lumora::imaging::testing
