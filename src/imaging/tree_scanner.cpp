/*
 * Builds the image directory tree from the sources in order, merging each disk folder or script
 * entry tree into one root; the first source also fills the root itself. FillFromScriptEntry and
 * FillFromFileSystem fill each entry and raise the file and folder counts and the byte total,
 * which CountFile reports after each hundredth file. After a disk folder is scanned,
 * ResolveAliases walks the whole root. It turns each symbolic link into an alias path to an entry
 * already in the tree, into a copy of what it leads to, or removes it. The scanned-folder list is
 * shared by ScanFolderSpec and alias resolution, and it decides which targets count as inside the
 * scan.
 */
#include "imaging/tree_scanner.h"

#include <array>
#include <ctime>
#include <set>
#include <unordered_set>
#include <utility>

#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/model/mofs_date.h"
#include "files/paths/path_strings.h"
#include "imaging/host_entry.h"
#include "imaging/imaging_messages.h"
#include "runtime/date_time.h"
#include "runtime/diagnostics_sink.h"
#include "runtime/errors.h"

namespace lumora::imaging {
namespace {

// Entries are listed this many at a time.
constexpr int32_t kListingBatch = 8;
// The byte total is reported every this many files.
constexpr uint32_t kTotalReportInterval = 100;
// Bytes per sector for script entries: 2048 for plain sectors, or 2054 when the entry says its
// sectors carry headers, so 10 such sectors count 20540 bytes.
constexpr uint64_t kPlainSector = 2048;
constexpr uint64_t kHeaderSector = 2054;

// The scanner writes the schema keys of its entries directly, like the imager's own keys: a
// scan of thousands of files leaves no undo records.
const AccessorComponentKey<std::string> kName{"name", std::string()};
const AccessorComponentKey<bool> kIsDirectory{"is_directory", false};

// Writes the value most significant byte first: 0x12345678 gives 12 34 56 78.
void PutBigEndian32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// True for the folder itself, for a path below it, and for any path when the folder is "/". The
// separator check keeps "/a/bc" from counting as inside "/a/b".
bool IsPathWithin(std::string_view path, std::string_view folder) {
    if (path == folder || folder == "/") return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

TreeScanner::TreeScanner(ImagerLib::DirEntryInfo root, CorvoStatus* status, bool follow_aliases)
    : root_(std::move(root)), follow_aliases_(follow_aliases), status_(status) {}

TreeScanner::~TreeScanner() = default;

// Each source goes into the same root; a descriptor that is not usable is read as a script entry
// tree instead.
void TreeScanner::ScanSources(Image::ImageFolders folders) {
    for (size_t i = 0; i < folders.GetCount(); ++i) {
        Image::FileDescriptor source = folders.At(i);
        if (source.IsUsable()) {
            ScanFolderSpec(source.GetFileSpec(FileSpec()));
        } else {
            ScanScriptEntry(source.RootEntry());
        }
    }
    DumpTree();
    // Sent at the end so the final total arrives even when the file count is not a multiple of the
    // interval.
    ReportTotal();
}

void TreeScanner::ScanFolderSpec(const FileSpec& folder) {
    if (!folder.IsValid()) return;
    // No folder counted yet means this is the first source: it fills the root, and later sources
    // only merge their children into it.
    if (folder_count_ == 0) {
        FillFromFileSystem(root_, folder.EntryHandle());
        if (!root_.GetIsDirectory()) kRootNotDirectory.Raise(folder.FullPath());
    }
    // Registered before resolution so that links leading into this folder become aliases rather
    // than copies.
    AddScannedFolder(folder.EntryHandle());
    ScanFolder(root_, folder.EntryHandle());
    if (status_ != nullptr) status_->SetMessage(kResolvingAliases);
    // Resolution walks the whole root, so entries from earlier sources are visited again.
    ResolveAliasesWithDumps();
    DumpTree();
    ReportTotal();
}

void TreeScanner::ScanScriptEntry(Image::DirEntry source) {
    if (!source.IsValid()) return;
    const std::string name = source.GetName();
    if (folder_count_ == 0) {
        FillFromScriptEntry(root_, source, name);
        if (!root_.GetIsDirectory()) kRootNotDirectory.Raise(name);
    }
    // The children's paths start from the source's own name.
    CopyScriptTree(root_, source, name);
    DumpTree();
    ReportTotal();
}

void TreeScanner::CopyScriptTree(ImagerLib::DirEntryInfo target, Image::DirEntry source,
                                 const std::string& path) {
    const ImagerLib::DirEntryInfo from(source);
    const size_t count = from.ChildCount();
    if (count == 0) return;
    Image::DirEntryArray entries = target.Entries();
    for (size_t i = 0; i < count; ++i) {
        CheckCancel();
        ImagerLib::DirEntryInfo child = from.ChildAt(i);
        const std::string name = child.GetName();
        // A name already present, including one merged from an earlier source, is a duplicate; the
        // error names the joined path.
        if (entries.Contains(name)) kDuplicateFile.Raise(AppendPathComponent(path, name));
        ImagerLib::DirEntryInfo copy(entries.Append());
        // At the top level, where the path is empty, a child's path is just its name.
        const std::string child_path = path.empty() ? name : AppendPathComponent(path, name);
        FillFromScriptEntry(copy, child, child_path);
        if (copy.GetIsDirectory()) CopyScriptTree(copy, child, child_path);
    }
}

void TreeScanner::ScanFolder(ImagerLib::DirEntryInfo target, const DirEntryHandle& folder) {
    Image::DirEntryArray entries = target.Entries();
    // The names already there (a second source merges into the root) and those entered now,
    // held in a set so that a folder of many files is not searched once per file.
    std::unordered_set<std::string> names;
    for (size_t i = 0; i < target.ChildCount(); ++i) {
        names.emplace(ImagerLib::EntryName(*target.ChildAt(i).GetNode()));
    }
    int32_t index = 0;
    for (;;) {
        std::array<DirEntryHandle, kListingBatch> batch;
        int32_t count = kListingBatch;
        // count goes in as the batch size and comes back as the number of handles filled; zero or
        // less ends the listing.
        ThrowIfMFErr(folder.GetEntries(batch.data(), index, count));
        if (count <= 0) break;
        for (int32_t k = 0; k < count; ++k) {
            CheckCancel();
            const FileSpec child_spec(batch[k]);
            // insert reports false for a name already present, which catches a duplicate without
            // scanning the folder's entries.
            if (!names.insert(child_spec.Name()).second)
                kDuplicateFile.Raise(child_spec.FullPath());
            ImagerLib::DirEntryInfo child(entries.Append());
            FillFromFileSystem(child, batch[k]);
            // Folders recurse depth first, and each one builds its own name set.
            if (child.GetIsDirectory()) ScanFolder(child, batch[k]);
        }
    }
}

void TreeScanner::FillFromScriptEntry(ImagerLib::DirEntryInfo target, Image::DirEntry source,
                                      const std::string& path) {
    AVTree* tree = target.AsTree();
    const std::string name = source.GetName();
    kName.Set(tree, name);
    target.SetPathname(path);
    target.SetNamew(WidenIdentifier(name));
    // Script entries carry no dates, so the recording, creation and modification dates all come
    // from the current time.
    const time_t now = std::time(nullptr);
    target.SetRecordingDate(FormatDateTimeString(SecondsSince2000OfUnixTime(now)));
    const auto date = static_cast<uint32_t>(MofsDateFromUnixTime(now));
    target.SetCreationDate(date);
    target.SetModifiedDate(date);
    const bool folder = source.GetIsDirectory();
    kIsDirectory.Set(tree, folder);
    if (folder) {
        ++folder_count_;
        return;
    }
    // Marked as a stream, so ResolveAliasAt never treats it as a link on disk.
    target.SetIsStream(true);
    ++file_count_;
    const uint64_t sector = source.GetHasSectorHeaders() ? kHeaderSector : kPlainSector;
    // The multiplication is done in 64 bits.
    const uint64_t size = uint64_t{source.GetSectors()} * sector;
    target.SetRawSize(static_cast<int64_t>(size));
    // The type goes in the first four bytes and the creator in the next four, both big-endian; the
    // rest stays zero.
    std::array<uint8_t, ImagerLib::kFinderInfoSize> finder{};
    PutBigEndian32(finder.data(), source.GetFileType());
    PutBigEndian32(finder.data() + 4, source.GetFileCreator());
    target.SetFinderInfo(finder.data());
    target.SetResourceSize(0);
    CountFile(size);
}

void TreeScanner::FillFromFileSystem(ImagerLib::DirEntryInfo target, const DirEntryHandle& entry) {
    const FileSpec spec(entry);
    const std::string path = spec.FullPath();
    // The host inspection decides the kind, and special or missing entries are refused before
    // anything is written to the target.
    const HostEntry host = InspectHostEntry(path);
    if (host.kind == HostEntryKind::kSpecial) {
        ThrowIfMFErrMsg(mofs::kNotAFile, "\"" + path + "\" is neither a file nor a folder");
    }
    if (host.kind == HostEntryKind::kMissing) {
        ThrowIfMFErrMsg(mofs::kFileNotFound, "\"" + path + "\" does not exist");
    }
    AVTree* tree = target.AsTree();
    kName.Set(tree, spec.Name());
    target.SetNamew(spec.NameW());
    const auto modified = static_cast<uint32_t>(MofsDateFromUnixTime(host.modified));
    // created also falls back to the modification date whenever GetCreationDate returns non-zero,
    // not only for a broken link.
    int32_t created = 0;
    // A link that leads nowhere has no creation date to read: it takes its own time.
    if (host.target_kind == HostEntryKind::kMissing || entry.GetCreationDate(created) != 0) {
        created = static_cast<int32_t>(modified);
    }
    target.SetModifiedDate(modified);
    target.SetRecordingDate(FormatDateTimeString(SecondsSince2000OfUnixTime(host.modified)));
    target.SetCreationDate(static_cast<uint32_t>(created));
    // Links get no Finder info, and it is read only on volumes that support it; the two halves
    // land at bytes 0 and 16 of one buffer.
    if (host.kind != HostEntryKind::kLink &&
        entry.VolumeHasAttribute(volume_feature::kFinderInfo)) {
        std::array<uint8_t, ImagerLib::kFinderInfoSize> finder{};
        ThrowIfMFErr(entry.GetFinderInfo(finder.data(), finder.data() + 16));
        target.SetFinderInfo(finder.data());
    }
    target.SetPathname(path);
    // A link is entered as a file whatever it leads to; resolving the aliases decides the rest.
    const bool folder = host.kind == HostEntryKind::kFolder;
    kIsDirectory.Set(tree, folder);
    // Disk entries are not streams, which is what lets alias resolution inspect them later.
    target.SetIsStream(false);
    if (folder) {
        target.SetRawSize(0);
        target.SetResourceSize(0);
        ++folder_count_;
        return;
    }
    ++file_count_;
    // A link keeps the host size. Only a regular file reads its logical size and, where the volume
    // has resource forks, its fork size; both count toward the total.
    uint64_t size = host.size;
    uint64_t resource = 0;
    if (host.kind == HostEntryKind::kFile) {
        ThrowIfMFErr(entry.GetLogicalSize(size));
        if (entry.VolumeHasAttribute(volume_feature::kResourceForks)) {
            ThrowIfMFErr(entry.GetRsrcLogicalSize(resource));
        }
    }
    target.SetRawSize(static_cast<int64_t>(size));
    target.SetResourceSize(static_cast<uint32_t>(resource));
    CountFile(size + resource);
}

// Reverses the counting of one entry using the sizes stored in it; the changed total is not
// reported here.
void TreeScanner::Unaccount(ImagerLib::DirEntryInfo target) {
    if (target.GetIsDirectory()) {
        --folder_count_;
        return;
    }
    --file_count_;
    total_bytes_ -= uint64_t{target.GetResourceSize()} + static_cast<uint64_t>(target.GetRawSize());
}

void TreeScanner::ResolveAliasesWithDumps() {
    DumpTree();
    ResolveAliases(root_);
    DumpTree();
}

void TreeScanner::ResolveAliases(ImagerLib::DirEntryInfo folder) {
    // The count is read again at every step: resolving may remove or fill an entry.
    for (size_t i = 0; i < folder.ChildCount();) {
        ImagerLib::DirEntryInfo entry = folder.ChildAt(i);
        if (entry.GetIsDirectory()) {
            ResolveAliases(entry);
            ++i;
            continue;
        }
        // ResolveAliasAt moves the index on itself, or leaves it where it is when the entry was
        // removed or refilled as a folder to visit again.
        ResolveAliasAt(folder, i);
    }
}

// An entry that is not a link on disk, or that sits on a volume without aliases, is kept. A link
// into the scanned folders becomes an alias to its tree entry. Any other link is either dropped or
// replaced by a copy of its target.
void TreeScanner::ResolveAliasAt(ImagerLib::DirEntryInfo& folder, size_t& index) {
    ImagerLib::DirEntryInfo entry = folder.ChildAt(index);
    const std::string path = entry.GetPathname();
    const bool on_disk = !entry.GetIsStream() && !path.empty();
    if (!on_disk || InspectHostEntry(path).kind != HostEntryKind::kLink) {
        ++index;
        return;
    }
    const FileSpec link(path);
    if (!link.VolumeHasAttribute(volume_feature::kAliases)) {
        ++index;
        return;
    }
    // The whole chain is followed first, so a link to a link lands on the final target.
    const std::string target = ResolveLinkChain(path);
    RefuseEnclosingTarget(path, target);
    const FileSpec target_spec(target);
    if (IsInScannedFolders(target_spec.EntryHandle())) {
        // The target lies inside the scan, so its entry must already be in the tree; its full path
        // becomes the alias path and the link entry stays.
        const ImagerLib::DirEntryInfo found = root_.FindByPathname(target);
        if (!found.IsValid()) FailAlias(target, true);
        entry.SetAliasPathName(found.GetFullPath());
        ++index;
        return;
    }
    // The entry is about to be removed or refilled, so its counts are taken back first;
    // FillFromFileSystem then counts the copy afresh.
    Unaccount(entry);
    if (!follow_aliases_) {
        // The index stays the same because the next entry has moved into this slot.
        folder.Entries().RemoveAt(index);
        return;
    }
    // Once the target is a scanned folder, later links to it or below it become aliases instead of
    // second copies.
    AddScannedFolder(target_spec.EntryHandle());
    // The copy keeps the name the link has in its folder, which is what the volume shows.
    const std::string name = entry.GetName();
    const std::u16string wide_name = entry.GetNamew();
    FillFromFileSystem(entry, target_spec.EntryHandle());
    // Filling wrote the target's names, so the link's own names are put back.
    kName.Set(entry.AsTree(), name);
    entry.SetNamew(wide_name);
    if (entry.GetIsDirectory()) {
        ScanFolder(entry, target_spec.EntryHandle());
        return;  // visited again, so that the links of the copy are resolved too
    }
    ++index;
}

// Every path met goes into seen. A link with an empty target or one back into the set fails, so a
// -> b -> a stops at b; a chain ending at a missing path fails too.
std::string TreeScanner::ResolveLinkChain(const std::string& link) {
    std::set<std::string> seen{link};
    std::string current = link;
    while (InspectHostEntry(current).kind == HostEntryKind::kLink) {
        const FileSpec spec(current);
        std::string next;
        spec.EntryHandle().GetAlias(next);
        if (next.empty() || !seen.insert(next).second) FailAlias(link, false);
        current = std::move(next);
    }
    if (InspectHostEntry(current).kind == HostEntryKind::kMissing) FailAlias(link, false);
    return current;
}

// The arguments are reversed on purpose: this asks whether a scanned folder lies at or below the
// target, so target /x fails while /x/y is scanned.
void TreeScanner::RefuseEnclosingTarget(const std::string& link, const std::string& target) {
    for (const ScannedFolder& folder : scanned_folders_) {
        if (IsPathWithin(folder.path, target)) {
            WriteDiagnostics("Unable to resolve alias " + link + "\n");
            kUnresolvedAlias.Raise(link + " leads to " + target + ", which holds a scanned folder");
        }
    }
}

// The diagnostic is written first in both cases. A target missing from the tree fails through the
// alias code with its text joined to the path; otherwise the alias error is raised with the path.
void TreeScanner::FailAlias(const std::string& path, bool missing_from_tree) {
    WriteDiagnostics("Unable to resolve alias " + path + "\n");
    if (missing_from_tree) {
        ThrowIfMFErrMsg(kUnresolvedAlias.GetCode(),
                        std::string(kUnresolvedAlias.GetText()) + ": " + path);
    }
    kUnresolvedAlias.Raise(path);
}

bool TreeScanner::IsInScannedFolders(const DirEntryHandle& entry) {
    const std::string path = FileSpec(entry).FullPath();
    for (const ScannedFolder& folder : scanned_folders_) {
        if (IsPathWithin(path, folder.path)) return true;
    }
    return false;
}

void TreeScanner::ClearScannedFolders() {
    scanned_folders_.clear();
}

size_t TreeScanner::AddScannedFolder(const DirEntryHandle& folder) {
    scanned_folders_.push_back({folder, FileSpec(folder).FullPath()});
    return scanned_folders_.size();
}

// Called after the file has been counted, so the total is sent at files 100, 200 and so on.
void TreeScanner::CountFile(uint64_t bytes) {
    total_bytes_ += bytes;
    if (file_count_ % kTotalReportInterval == 0) ReportTotal();
}

void TreeScanner::ReportTotal() {
    if (status_ != nullptr) status_->SetTotal(static_cast<int64_t>(total_bytes_));
}

void TreeScanner::CheckCancel() {
    if (status_ != nullptr) status_->CheckCancel();
}

void TreeScanner::DumpTree() {
    ++dump_count_;
}

}  // namespace lumora::imaging
