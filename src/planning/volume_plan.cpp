/*
 * Holds the volume plan of a disc: its VMG and AMG nodes, its audio plan and its title sets, each
 * given this plan as owner. The plan derives the output folders from a base directory and an
 * optional volume name, adds the volume's directory entries, finds program chains across the video
 * domains, saves the script and dumps the video side. AudioVolumePlan sums packs over its audio
 * set and its ATS plans, and answers each lookup from the first ATS plan that knows the name.
 */
#include "planning/volume_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <vector>

#include "build/debug_log.h"
#include "editors/element_editors.h"
#include "files/model/errno_mapping.h"
#include "files/model/mofs_codes.h"
#include "files/paths/file_utilities.h"
#include "runtime/errors.h"
#include "tree/node.h"

namespace lumora {

namespace {

constexpr char kSeparator = '/';
constexpr uint32_t kScriptFileType = 0x64564C4D;     // 'dVLM'
constexpr uint32_t kScriptFileCreator = 0x77526E4A;  // 'wRnJ'

[[noreturn]] void ThrowNoOutputFolder() {
    // The ThrowError after it keeps the [[noreturn]] promise should the first call return.
    ThrowIfMFErrMsg(mofs::kParameterError, "No output folder is set for the volume.");
    ThrowError("No output folder is set for the volume.");
}

[[noreturn]] void ThrowScriptWriteError(const std::string& path, int error) {
    ThrowIfMFErrMsg(MofsCodeFromErrno(error, IoDirection::Write),
                    "Couldn't write the script \"" + path + "\".");
    ThrowError("Couldn't write the script \"" + path + "\".");
}

// Writes the bytes to a new file beside the path and renames it over the path, so a reader
// sees either the old file or the whole new one; on failure the new file is removed.
void ReplaceFile(const std::string& path, const std::string& bytes) {
    // mkstemp needs a writable, NUL-terminated template ending in six X's, which it replaces in
    // place; the file lands in the target's folder, so the rename stays on one file system.
    std::vector<char> temporary(path.begin(), path.end());
    const std::string suffix = ".XXXXXX";
    temporary.insert(temporary.end(), suffix.begin(), suffix.end());
    temporary.push_back('\0');
    const int fd = mkstemp(temporary.data());
    if (fd < 0) ThrowScriptWriteError(path, errno);
    int error = 0;
    size_t written = 0;
    while (error == 0 && written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        // An interrupted write is retried, and a write of 0 bytes is treated as EIO so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
        } else {
            written += static_cast<size_t>(n);
        }
    }
    // mkstemp creates the file readable only by its owner, so 0644 gives the saved script the
    // usual mode of owner read-write and others read.
    if (error == 0 && fchmod(fd, 0644) != 0) error = errno;
    // Only the first error is kept, and the descriptor is closed whatever happened before.
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.data(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.data());
        ThrowScriptWriteError(path, error);
    }
}

}  // namespace

AudioVolumePlan::AudioVolumePlan() {
    asvs_.SetOwner(this);
}

void AudioVolumePlan::AddATSPlans(uint32_t count) {
    const ATSPlan prototype;
    // Each plan is a copy of a default prototype, and its owner is set after it is placed in the
    // list.
    for (uint32_t i = 0; i < count; ++i) ats_plans_.emplace_back(prototype).SetOwner(this);
}

uint32_t AudioVolumePlan::PackCount() const {
    uint32_t total = asvs_.PackCount();
    for (const ATSPlan& plan : ats_plans_) total += plan.PackCount();
    return total;
}

int32_t AudioVolumePlan::DListNumber(std::string_view displayList) const {
    // The first ATS plan answering 0 or more wins; -1 means no plan knows the name.
    for (const ATSPlan& plan : ats_plans_) {
        if (const int32_t number = plan.DListNumber(displayList); number >= 0) return number;
    }
    return -1;
}

int32_t AudioVolumePlan::CellNumber(std::string_view index, std::string_view program) const {
    for (const ATSPlan& plan : ats_plans_) {
        if (const int32_t number = plan.CellNumber(index, program); number >= 0) return number;
    }
    return -1;
}

int32_t AudioVolumePlan::ProgramNumber(std::string_view program) const {
    for (const ATSPlan& plan : ats_plans_) {
        if (const int32_t number = plan.ProgramNumber(program); number >= 0) return number;
    }
    return -1;
}

void AudioVolumePlan::AddDirEntries(Image::DirEntry& volume) const {
    asvs_.AddDirEntries(volume);
    for (const ATSPlan& plan : ats_plans_) plan.AddDirEntries(volume);
}

CVolumePlan::CVolumePlan(AVTree* script)
    : script_(script), editor_(script, AVUndo::AVUndoAccessor()) {
    VolumeInformationEditor volume;
    editor_.GetVolumeInformation(volume);
    // Only the low byte of the status is kept, so 0x1234 becomes 0x34.
    disc_encryption_status_ = static_cast<uint8_t>(volume.GetDiscEncryptionStatus() & 0xFF);
    vmg_.SetOwner(this);
    amg_.SetOwner(this);
    audio_.SetOwner(this);
}

void CVolumePlan::SetBaseDirectory(const FileSpec* folder, const std::string& volumeName,
                                   bool createFolders) {
    // An explicit folder wins only when it is non-null and valid; otherwise the editor's directory
    // path is used.
    std::string base =
        folder != nullptr && folder->IsValid() ? folder->FullPath() : editor_.GetDirectoryPath();
    // An empty base would put the volume at the root of the file system.
    if (base.empty()) ThrowNoOutputFolder();
    // Exactly one separator ends the base: /out becomes /out/, and /out/ stays as it is.
    if (base.back() != kSeparator) base += kSeparator;
    base_directory_ = base;
    volume_name_ = volumeName;
    if (createFolders) {
        // VIDEO_TS is created with its whole tree first, so AUDIO_TS needs only its own folder
        // under a parent that already exists.
        FileUtilities::CreateFolderTree(VideoTSPath());
        FileUtilities::CreateFolderIfMissing(AudioTSPath());
    }
}

std::string CVolumePlan::VideoTSPath() const {
    // With base /out/ and name Disc this gives /out/Disc/VIDEO_TS/; an empty name gives
    // /out/VIDEO_TS/.
    const std::string volume = volume_name_.empty() ? "" : volume_name_ + kSeparator;
    return base_directory_ + volume + "VIDEO_TS" + kSeparator;
}

std::string CVolumePlan::AudioTSPath() const {
    const std::string volume = volume_name_.empty() ? "" : volume_name_ + kSeparator;
    return base_directory_ + volume + "AUDIO_TS" + kSeparator;
}

CVTSNode& CVolumePlan::AppendVTS() {
    DebugLog('<', "  Appending New VTS:\n");
    CVTSNode& node = title_sets_.emplace_back();
    node.SetOwner(this);
    // Domain numbers count from 1, so the third appended title set gets 3.
    node.SetDomainNumber(static_cast<int32_t>(title_sets_.size()));
    return node;
}

uint16_t CVolumePlan::TitleCount() const {
    uint16_t count = 0;
    for (const CVTSNode& node : title_sets_) {
        count = static_cast<uint16_t>(count + node.TitleDomain().NavPlan().LastTitleNum());
    }
    return count;
}

PGCNode& CVolumePlan::FindPGC(std::string_view ref) const {
    // The VMG menu is searched first, then each title set's menu and title domains in order; a
    // miss throws.
    if (PGCNode* chain = vmg_.MenuDomain().NavPlan().FindPGC(ref, false)) return *chain;
    for (const CVTSNode& node : title_sets_) {
        if (PGCNode* chain = node.MenuDomain().NavPlan().FindPGC(ref, false)) return *chain;
        if (PGCNode* chain = node.TitleDomain().NavPlan().FindPGC(ref, false)) return *chain;
    }
    ThrowPGCReferenceNotFound(ref);
}

void CVolumePlan::AddDirEntries(Image::DirEntry& volume) const {
    volume.SetName(volume_name_);
    Image::DirEntryArray entries = volume.Entries();
    for (const char* name : {"AUDIO_TS", "VIDEO_TS"}) {
        // The two standard folders are added only when missing, so repeated calls add no
        // duplicates.
        if (entries.Contains(name)) continue;
        Image::DirEntry folder = entries.Append();
        folder.SetName(name);
        folder.SetIsDirectory(true);
    }
    // Audio entries are added only when there are audio title sets or a non-empty AMG menu, and
    // video entries only when there are title sets or a non-empty VMG menu.
    if (HasAudioTitleSets() || !AMGMenuIsEmpty()) {
        amg_.AddDirEntries(volume);
        audio_.AddDirEntries(volume);
        for (const CVTSNode& node : title_sets_) node.AddATSDirEntries(volume);
    }
    if (static_cast<uint16_t>(title_sets_.size()) != 0 || !VMGMenuIsEmpty()) {
        vmg_.AddDirEntries(volume);
        for (const CVTSNode& node : title_sets_) node.AddDirEntries(volume);
    }
}

void CVolumePlan::SaveScript() {
    // Without a base directory the script would land in the current directory.
    if (base_directory_.empty()) ThrowNoOutputFolder();
    const std::string path = base_directory_ + "build.lm";
    // The editor is pointed at the script's new path before the text is written.
    editor_.SetScriptFileSpec(FileSpec(path));
    std::ostringstream text;
    script_->WriteNamed(text, 0);
    ReplaceFile(path, text.str());
    // Type and creator are set after the rename, on the file that is now at the path.
    FileUtilities::SetFileTypeAndCreator(path, kScriptFileType, kScriptFileCreator);
}

std::ostream& DumpVolumePlan(std::ostream& stream, const CVolumePlan& plan) {
    // std::endl flushes the stream after every line of the dump.
    stream << "##Volume" << std::endl;
    stream << "DiskEncryptStatus: " << static_cast<int>(plan.DiscEncryptionStatus()) << std::endl;
    stream << "BaseDirectory:     " << plan.BaseDirectory() << std::endl;
    stream << "  ##VMG" << std::endl;
    plan.VMGNode().DumpProtection(stream);
    stream << "    ##VMGM" << std::endl;
    plan.VMGNode().MenuDomain().Dump(stream);
    for (const CVTSNode& node : plan.VTSNodes()) {
        stream << "  ##VTS" << std::endl;
        node.DumpProtection(stream);
        stream << "    ##VTSM" << std::endl;
        node.MenuDomain().Dump(stream);
        stream << "    ##VTS_TT" << std::endl;
        node.TitleDomain().Dump(stream);
    }
    return stream;
}

}  // namespace lumora
