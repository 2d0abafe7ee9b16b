/*
 * FileSpec locates a file or folder through a DirEntryHandle. For paths, it asks a new default
 * server for each lookup. Most calls turn a failing status into an exception. Lookups and Exists
 * let "file not found" and "volume not found" pass quietly, so a spec can name something that does
 * not exist yet. Name and path text, derived file names, finder data and dates all come from the
 * entry. The tree walks list folders in batches and recurse only into directories that are not
 * aliases.
 */
#include "files/paths/file_location.h"

#include <memory>

#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/model/server_handle.h"
#include "files/paths/file_channel.h"
#include "files/paths/file_copy_status.h"
#include "files/paths/file_utilities.h"
#include "files/paths/path_strings.h"
#include "runtime/byte_order.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// The listing loops ask for this many entries at a time and stop once a batch comes back short.
// For example, 64 returned means another pass, and 10 means done.
constexpr int32_t kListBatch = 64;
// The type and creator reported when the volume keeps no finder info.
constexpr uint32_t kUnknownFourChars = 0x3F3F3F3F;

// These two codes say that the path or its volume is absent. Lookups and Exists treat that as an
// answer, not as an error.
bool isQuiet(int32_t code) {
    return code == mofs::kFileNotFound || code == mofs::kVolumeNotFound;
}

void raiseWithText(int32_t code) {
    // The thrown error carries the code's text from MofsErrorName. A code of 0 raises nothing.
    if (code != 0) ThrowIfMFErrMsg(code, MofsErrorName(code));
}

// Each lookup uses a new server of the default type. The handle keeps whatever the server's lookup
// produced, also for a quiet failure.
DirEntryHandle lookupPath(const std::string& path) {
    ServerHandle server(server_type::kDefault);
    DirEntryHandle entry;
    const int32_t code = server.Lookup(path.c_str(), entry, 1);
    if (!isQuiet(code)) raiseWithText(code);
    return entry;
}

}  // namespace

FileSpec::FileSpec(const std::string& path) : entry_(lookupPath(path)) {}

FileSpec& FileSpec::Assign(const FileSpec& other) {
    entry_ = other.entry_;
    return *this;
}

FileSpec& FileSpec::operator=(const std::string& path) {
    entry_ = lookupPath(path);
    return *this;
}

FileSpec& FileSpec::operator=(const DirEntryHandle& entry) {
    entry_ = entry;
    return *this;
}

// Equality is by full path text. Two invalid specs both have an empty path, so they count as the
// same.
bool FileSpec::IsSame(const FileSpec& other) const {
    return FullPath() == other.FullPath();
}

// Ranks how close two locations are: 3 for the same path, 2 for the same folder, 1 for the same
// volume and 0 otherwise.
int FileSpec::CompareLocation(const FileSpec& other) const {
    if (IsSame(other)) return 3;
    if (FolderPath() == other.FolderPath()) return 2;
    if (VolumeName() == other.VolumeName()) return 1;
    return 0;
}

bool FileSpec::IsValid() const {
    // Uses the quiet check, so an invalid spec gives false without raising.
    return entry_.CheckValidQuiet() == 0;
}

bool FileSpec::Exists() const {
    bool exists = false;
    const int32_t code = entry_.Exists(exists);
    if (!isQuiet(code)) raiseWithText(code);
    return exists;
}

std::string FileSpec::FullPath() const {
    // An invalid spec gives an empty path instead of raising.
    if (!IsValid()) return {};
    std::string path;
    ThrowIfMFErr(entry_.GetPathName(path));
    return path;
}

std::u16string FileSpec::FullPathW() const {
    if (!IsValid()) return {};
    int32_t length = 0;
    ThrowIfMFErr(entry_.GetPathNameLength(length));
    // The buffer is sized from the path length plus two spare units. It is then cut at the first
    // terminator, so the string holds only the text written.
    std::u16string buffer(static_cast<std::size_t>(length) + 2, u'\0');
    ThrowIfMFErr(entry_.GetPathNameW(static_cast<int32_t>(buffer.size()), buffer.data()));
    buffer.resize(std::char_traits<char16_t>::length(buffer.data()));
    return buffer;
}

std::string FileSpec::FolderPath() const {
    return FolderOfPath(FullPath());
}

std::u16string FileSpec::FolderPathW() const {
    return FolderOfPath(FullPathW());
}

std::string FileSpec::Name() const {
    if (!IsValid()) return {};
    int32_t length = 0;
    ThrowIfMFErr(entry_.GetPathNameLength(length));
    // The name is part of the full path, so the path length is enough to size the name buffer.
    std::string buffer(static_cast<std::size_t>(length) + 2, '\0');
    ThrowIfMFErr(entry_.GetName(buffer.data(), static_cast<int32_t>(buffer.size())));
    buffer.resize(std::char_traits<char>::length(buffer.data()));
    return buffer;
}

std::u16string FileSpec::NameW() const {
    if (!IsValid()) return {};
    int32_t length = 0;
    ThrowIfMFErr(entry_.GetPathNameLength(length));
    std::u16string buffer(static_cast<std::size_t>(length) + 2, u'\0');
    ThrowIfMFErr(entry_.GetNameW(buffer.data(), static_cast<int32_t>(buffer.size())));
    buffer.resize(std::char_traits<char16_t>::length(buffer.data()));
    return buffer;
}

std::string FileSpec::Extension() const {
    return FileExtension(Name());
}

std::u16string FileSpec::ExtensionW() const {
    return FileExtension(NameW());
}

std::string FileSpec::BaseName() const {
    return BaseNameOfPath(Name());
}

std::u16string FileSpec::BaseNameW() const {
    return BaseNameOfPath(NameW());
}

std::string FileSpec::VolumeName() const {
    if (!IsValid()) return {};
    // The zero-filled buffer keeps the result terminated when the name written is shorter than the
    // buffer.
    char name[256] = {};
    ThrowIfMFErr(Volume().GetName(name, sizeof name));
    return name;
}

std::u16string FileSpec::VolumeNameW() const {
    // Taken from the path text rather than from the volume object that VolumeName asks.
    return VolumeOfPath(FullPathW());
}

FileSpec FileSpec::LinkFile() const {
    // The derived name may not exist, and the lookup raises nothing when it is missing.
    return FileSpec(MakeLinkFileName(FullPath()));
}

FileSpec FileSpec::SessionFile() const {
    return FileSpec(MakeSessionFileName(FullPath()));
}

FileSpec FileSpec::M2vFile() const {
    return FileSpec(MakeM2vFileName(FullPath()));
}

FileSpec FileSpec::MpegFile() const {
    return FileSpec(MakeMpegFileName(FullPath()));
}

FileSpec FileSpec::AbsFile() const {
    return FileSpec(MakeAbsFileName(FullPath()));
}

FileSpec FileSpec::BinFile() const {
    return FileSpec(MakeBinFileName(FullPath()));
}

FileSpec FileSpec::WavFile() const {
    return FileSpec(MakeWavFileName(FullPath()));
}

FileSpec FileSpec::Ac3File() const {
    return FileSpec(MakeAc3FileName(FullPath()));
}

bool FileSpec::IsDirectory() const {
    bool directory = false;
    raiseWithText(entry_.IsDirectory(directory));
    return directory;
}

// Tree walks descend only into this case, so they never follow an alias folder.
bool FileSpec::IsFolderToWalk() const {
    if (!IsDirectory()) return false;
    bool alias = false;
    // A file system that keeps no aliases answers "not implemented" and false.
    entry_.IsAlias(alias);
    return !alias;
}

FileSpec FileSpec::Parent() const {
    DirEntryHandle parent;
    ThrowIfMFErr(entry_.GetParent(parent));
    return FileSpec(parent);
}

bool FileSpec::IsVolumeRoot() const {
    bool root = false;
    ThrowIfMFErr(entry_.IsVolumeRoot(root));
    return root;
}

SSE_VOLUME FileSpec::Volume() const {
    SSE_VOLUME volume;
    ThrowIfMFErr(entry_.GetVolume(volume));
    return volume;
}

void FileSpec::SetCreationDate(int32_t date) const {
    ThrowIfMFErr(entry_.SetCreationDate(date));
}

int32_t FileSpec::CreationDate() const {
    int32_t date = 0;
    ThrowIfMFErr(entry_.GetCreationDate(date));
    return date;
}

void FileSpec::SetModifiedDate(int32_t date) const {
    ThrowIfMFErr(entry_.SetModifiedDate(date));
}

int32_t FileSpec::ModifiedDate() const {
    int32_t date = 0;
    ThrowIfMFErr(entry_.GetModifiedDate(date));
    return date;
}

void FileSpec::SetBackupDate(int32_t date) const {
    ThrowIfMFErr(entry_.SetBackupDate(date));
}

int32_t FileSpec::BackupDate() const {
    int32_t date = 0;
    ThrowIfMFErr(entry_.GetBackupDate(date));
    return date;
}

void FileSpec::SetAttributes(uint16_t bits) const {
    ThrowIfMFErr(entry_.SetAttributes(bits));
}

uint16_t FileSpec::Attributes() const {
    uint16_t bits = 0;
    ThrowIfMFErr(entry_.GetAttributes(bits));
    return bits;
}

void FileSpec::SetExtraText(const std::string& text) const {
    // The text's address is handed over as an integer, so the string must outlive the call.
    ThrowIfMFErr(entry_.SetExtraText(reinterpret_cast<intptr_t>(text.c_str())));
}

std::string FileSpec::ExtraText() const {
    char buffer[512] = {};
    ThrowIfMFErr(entry_.GetExtraText(reinterpret_cast<intptr_t>(buffer)));
    // The last byte is forced to a terminator, so the string read back ends inside the buffer.
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

void FileSpec::SetSize(uint64_t size) const {
    ThrowIfMFErr(entry_.SetLogicalSize(size, true));
}

uint64_t FileSpec::Size() const {
    uint64_t size = 0;
    ThrowIfMFErr(entry_.GetLogicalSize(size));
    return size;
}

uint64_t FileSpec::ResourceForkSize() const {
    uint64_t size = 0;
    ThrowIfMFErr(entry_.GetRsrcLogicalSize(size));
    return size;
}

int32_t FileSpec::EntryCount() const {
    int32_t count = 0;
    ThrowIfMFErr(entry_.GetEntryCount(count));
    return count;
}

void FileSpec::CopyInfoFrom(const FileSpec& other) const {
    ThrowIfMFErr(entry_.CopyInfoFrom(other.entry_));
}

void FileSpec::SetFinderInfo(const FinderInfoRecord& info) const {
    ThrowIfMFErr(entry_.SetFinderInfo(info.data(), nullptr));
}

FinderInfoRecord FileSpec::FinderInfo() const {
    FinderInfoRecord info{};
    ThrowIfMFErr(entry_.GetFinderInfo(info.data(), nullptr));
    return info;
}

void FileSpec::SetExtendedFinderInfo(const ExtendedFinderInfoRecord& info) const {
    ThrowIfMFErr(entry_.SetFinderInfo(nullptr, info.data()));
}

ExtendedFinderInfoRecord FileSpec::ExtendedFinderInfo() const {
    ExtendedFinderInfoRecord info{};
    ThrowIfMFErr(entry_.GetFinderInfo(nullptr, info.data()));
    return info;
}

void FileSpec::GetTypeAndCreator(uint32_t& type, uint32_t& creator) const {
    type = kUnknownFourChars;
    creator = kUnknownFourChars;
    if (!VolumeHasAttribute(volume_feature::kFinderInfo)) return;
    const FinderInfoRecord info = FinderInfo();
    // The type is bytes 0 to 3 of the finder record and the creator is bytes 4 to 7, both
    // big-endian.
    type = ReadBig32(info.data());
    creator = ReadBig32(info.data() + 4);
}

void FileSpec::SetTypeAndCreator(uint32_t type, uint32_t creator) const {
    if (!VolumeHasAttribute(volume_feature::kFinderInfo)) return;
    // Read, change and write back, so every other byte of the finder record keeps its value.
    FinderInfoRecord info = FinderInfo();
    WriteBig32(info.data(), type);
    WriteBig32(info.data() + 4, creator);
    SetFinderInfo(info);
}

bool FileSpec::IsSegmented() const {
    bool segmented = false;
    ThrowIfMFErr(entry_.IsSegmented(segmented));
    return segmented;
}

bool FileSpec::IsSegmentPart() const {
    bool part = false;
    ThrowIfMFErr(entry_.IsSegmentPart(part));
    return part;
}

std::string FileSpec::AliasPath() const {
    std::string alias;
    // The call's code is ignored, so a failure yields whatever the call wrote, or an empty string
    // if it wrote nothing.
    entry_.GetAlias(alias);
    return alias;
}

bool FileSpec::IsAlias() const {
    bool alias = false;
    ThrowIfMFErr(entry_.IsAlias(alias));
    return alias;
}

FileSpec FileSpec::ResolveAlias() const {
    DirEntryHandle target;
    ThrowIfMFErr(entry_.ResolveAlias(target));
    return FileSpec(target);
}

void FileSpec::CreateFile() const {
    ThrowIfMFErr(entry_.CreateFile(0));
}

void FileSpec::CreateFolder() const {
    ThrowIfMFErr(entry_.CreateDirectoryNamed(0));
}

void FileSpec::CreateAlias(const FileSpec& aliasLocation) const {
    // The alias is made at aliasLocation and points at this entry.
    ThrowIfMFErr(aliasLocation.entry_.CreateAliasFile(entry_.Get()));
}

void FileSpec::Delete() const {
    ThrowIfMFErr(entry_.Remove());
}

void FileSpec::MoveTo(const FileSpec& destination) {
    if (!destination.IsValid() || !IsValid()) ThrowDVDErr(mofs::kParameterError);
    // The destination gives both the folder to move into and the new name.
    const FileSpec folder = destination.Parent();
    const std::string name = destination.Name();
    ThrowIfMFErr(entry_.Move(&folder.entry_, name.c_str(), 1));
}

void FileSpec::CopyFrom(const FileSpec& source) const {
    // A new status without a parent, so this copy cannot be cancelled from outside.
    FileCopyStatus status;
    FileUtilities::CopyTree(source, *this, status);
}

FileSpec FileSpec::Child(const std::string& name) const {
    // A child is always below this folder, also when the name starts with a separator.
    const std::string below = PathWithoutVolume(name);
    DirEntryHandle child;
    const int32_t code = entry_.Lookup(below.c_str(), child, 0);
    // A missing child gives a spec that does not exist instead of raising.
    if (!isQuiet(code)) ThrowIfMFErr(code);
    return FileSpec(child);
}

FileChannel FileSpec::Open(uint32_t& permission) const {
    FileChannelHandle channel;
    ThrowIfMFErr(entry_.Open(permission, channel));
    return FileChannel(channel);
}

std::vector<FileSpec> FileSpec::ListEntries(int32_t& startIndex, int32_t& count) const {
    if (!Exists()) ThrowDVDErr(mofs::kFileNotFound);
    if (IsFile()) ThrowDVDErr(mofs::kNotADirectory);
    // count goes in as the number of entries asked for and is read back as the number of handles
    // to wrap. A negative request becomes 0.
    if (count < 0) count = 0;
    std::vector<DirEntryHandle> handles(static_cast<std::size_t>(count));
    ThrowIfMFErr(entry_.GetEntries(handles.data(), startIndex, count));
    std::vector<FileSpec> listed;
    listed.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) listed.emplace_back(handles[static_cast<std::size_t>(i)]);
    return listed;
}

// Checks the direct child first, then searches depth first through each subfolder, batch by batch.
// It answers an empty spec when the name is found nowhere.
FileSpec FileSpec::FindInTree(const std::string& name) const {
    if (IsFile()) ThrowDVDErr(mofs::kNotADirectory);
    const FileSpec direct = Child(name);
    if (direct.IsValid() && direct.Exists()) return direct;
    int32_t start = 0;
    int32_t count = kListBatch;
    do {
        count = kListBatch;
        for (const FileSpec& child : ListEntries(start, count)) {
            if (!child.IsFolderToWalk()) continue;
            FileSpec found = child.FindInTree(name);
            if (found.IsValid() && found.Exists()) return found;
        }
    } while (count == kListBatch);
    return FileSpec();
}

void FileSpec::DeleteTree() const {
    // Children are deleted before the folder itself, so the final Delete meets an empty folder.
    if (!Exists()) return;
    if (IsFolderToWalk()) {
        int32_t count = kListBatch;
        do {
            // Deleted children are gone, so every pass lists from the front again.
            int32_t start = 0;
            count = kListBatch;
            for (const FileSpec& child : ListEntries(start, count)) {
                if (child.IsFolderToWalk()) {
                    child.DeleteTree();
                } else {
                    child.Delete();
                }
            }
        } while (count == kListBatch);
    }
    Delete();
}

uint64_t FileSpec::TreeSize(bool recursive) const {
    // A file answers with its own size and nothing is listed.
    if (IsFile()) return Size();
    uint64_t total = 0;
    int32_t start = 0;
    int32_t count = kListBatch;
    do {
        count = kListBatch;
        for (const FileSpec& child : ListEntries(start, count)) {
            // A folder has no size of its own: only a recursive sum counts what is inside it.
            // A link has none either: what it leads to is not part of the tree.
            if (child.IsAlias()) continue;
            if (child.IsFolderToWalk()) {
                if (recursive) total += child.TreeSize(true);
            } else if (!child.IsDirectory()) {
                total += child.Size();
            }
        }
    } while (count == kListBatch);
    return total;
}

uint64_t FileSpec::VolumeFreeBytes() const {
    uint64_t bytes = 0;
    ThrowIfMFErr(entry_.GetFreeBytes(bytes));
    return bytes;
}

// Makes the missing folders above this spec, top down, but not the spec itself. For example, for
// /a/b/c with only /a present, the recursion stops at /a/b, which is then created, and c stays
// absent.
void FileSpec::CreateFolders() const {
    if (Exists()) return;
    const std::string path = FullPath();
    const FileSpec parent(FolderOfPath(path));
    // Without an ancestor that exists the folder part stops shrinking: there is no volume.
    if (!parent.IsValid() || parent.FullPath() == path)
        ThrowIfMFErrMsg(mofs::kVolumeNotFound, "Volume not found: " + path);
    if (parent.Exists()) return;
    parent.CreateFolders();
    parent.CreateFolder();
}

}  // namespace lumora
