/*
 * Supplies the default behaviour of the directory-entry base class, which file-system classes
 * override for what their medium supports. Most methods clear their outputs, run validate() and,
 * if it passes, hand their own name to notImplemented. checkValid ties validity to an attached
 * volume, so an entry works only after setVolume. The real work is in getPathNameW, which climbs
 * getParent to the volume root through scratch entries, getNameW, setOwner and setAccessRights
 * with their rollback, and getFreeBytes.
 */
#include "files/model/base_dir_entry.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "files/model/file_system_registry.h"
#include "files/model/fs_types.h"
#include "files/model/live_objects.h"
#include "files/model/mofs_codes.h"
#include "runtime/strings.h"

namespace lumora {
namespace {

// A fresh, empty entry of the volume type, released when the holder goes.
struct ScratchEntry {
    // Lets the file system registered for the volume type make the entry; with none registered the
    // holder stays empty, which getPathNameW reports as kOutOfMemory.
    explicit ScratchEntry(int32_t volumeType) {
        if (BaseFileSystem* fs = FileSystemRegistry::Lookup(volumeType))
            entry.set(fs->newDirEntry());
    }
    CountedRef<BASE_DIR_ENTRY> entry;
};

}  // namespace

// Counts a live entry under its volume type; the destructor uncounts under the same type, which
// nothing changes after construction.
BASE_DIR_ENTRY::BASE_DIR_ENTRY(int32_t volumeType) : volumeType_(volumeType) {
    CountLiveObject(volumeType_, ObjectKind::DirEntry);
}

BASE_DIR_ENTRY::~BASE_DIR_ENTRY() {
    UncountLiveObject(volumeType_, ObjectKind::DirEntry);
}

const char* BASE_DIR_ENTRY::typeName() const {
    return VolumeTypeName(volumeType_);
}

// Validity rests only on an attached volume, so setVolume(nullptr) makes the entry invalid again.
int32_t BASE_DIR_ENTRY::checkValid() {
    return volume_ ? 0 : mofs::kNotInitialized;
}

// Only a successful isDirectory that answers folder rejects the entry; if isDirectory fails,
// folder stays false and the entry passes as a file.
int32_t BASE_DIR_ENTRY::validateFile() {
    if (int32_t code = validate()) return code;
    bool folder = false;
    if (isDirectory(folder) == 0 && folder) return setError(mofs::kNotAFile);
    return 0;
}

// Unlike validateFile, a failing isDirectory is passed on here, so the entry must be confirmed as
// a folder before the call succeeds.
int32_t BASE_DIR_ENTRY::validateFolder() {
    if (int32_t code = validate()) return code;
    bool folder = false;
    if (int32_t code = isDirectory(folder)) return setError(code);
    if (!folder) return setError(mofs::kNotADirectory);
    return 0;
}

// The flag is cleared first so a caller sees false when validation fails; otherwise the stored
// existsFlag is reported without asking the medium.
int32_t BASE_DIR_ENTRY::exists(bool& flag) {
    flag = false;
    if (int32_t code = validate()) return code;
    flag = existsFlag;
    return 0;
}

int32_t BASE_DIR_ENTRY::writeInfo() {
    return notImplemented("writeInfo");
}

int32_t BASE_DIR_ENTRY::writeAccessInfo() {
    return notImplemented("writeAccessInfo");
}

BASE_VOLUME* BASE_DIR_ENTRY::getVolumeObject() {
    return volume_.get();
}

// Answers 0 even without a volume, in which case the pointer comes back null.
int32_t BASE_DIR_ENTRY::getVolume(BASE_VOLUME*& volume) {
    volume = volume_.get();
    return 0;
}

uint32_t BASE_DIR_ENTRY::getVolumeAttributes() {
    return volume_ ? volume_->getVolumeFeatures() : 0;
}

bool BASE_DIR_ENTRY::volumeHasAttribute(uint32_t mask) {
    return (getVolumeAttributes() & mask) != 0;
}

int32_t BASE_DIR_ENTRY::refresh() {
    return 0;
}

int32_t BASE_DIR_ENTRY::isVolumeRoot(bool& root) {
    root = false;
    if (int32_t code = validate()) return code;
    return notImplemented("isVolumeRoot");
}

int32_t BASE_DIR_ENTRY::getPathNameLength(int32_t& length) {
    length = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getPathNameLength");
}

// Probes getPathNameW with a growing buffer that starts at 1024 units and doubles on each
// kFileNameTooLong: a 3000-unit path fails at 1024 and 2048 and succeeds at 4096. Any other error
// ends the loop through setError.
int32_t BASE_DIR_ENTRY::getPathNameLengthW(int32_t& length) {
    length = 0;
    if (int32_t code = validate()) return code;
    int32_t size = 1024;
    for (;;) {
        std::vector<char16_t> path(static_cast<std::size_t>(size), u'\0');
        int32_t code = getPathNameW(size, path.data());
        if (code == 0) {
            length = static_cast<int32_t>(StringUtil::WideLength(path.data()));
            return 0;
        }
        if (code != mofs::kFileNameTooLong) return setError(code);
        size *= 2;
    }
}

// The buffer is cleared before validation, so a caller gets an empty string on any failure; the
// size argument is not used here.
int32_t BASE_DIR_ENTRY::getPathName(int32_t, char* buffer) {
    if (buffer != nullptr) buffer[0] = '\0';
    if (int32_t code = validate()) return code;
    return notImplemented("getPathName");
}

// Collects each level's name from this entry up to the volume root, puts the volume's name in
// place of the root's, and joins the names outermost first. The first unit is cleared so a failure
// leaves the buffer empty.
int32_t BASE_DIR_ENTRY::getPathNameW(int32_t size, char16_t* buffer) {
    if (buffer != nullptr && size > 0) buffer[0] = u'\0';
    if (int32_t code = validate()) return code;

    // Walk upwards collecting names until the volume root; the root's own name is not used.
    std::vector<std::u16string> names;
    BASE_DIR_ENTRY* current = this;
    CountedRef<BASE_DIR_ENTRY> held;
    bool root = false;
    if (int32_t code = current->isVolumeRoot(root)) return setError(code);
    while (!root) {
        int32_t length = 0;
        if (int32_t code = current->getPathNameLength(length)) return setError(code);
        // The name buffer is twice getPathNameLength plus 2 units; a length of 10 gives 22 units.
        std::vector<char16_t> name(static_cast<std::size_t>(length) * 2 + 2, u'\0');
        if (int32_t code = current->getNameW(name.data(), static_cast<int32_t>(name.size())))
            return setError(code);
        names.emplace_back(name.data());
        // A fresh scratch entry per level that getParent fills; held takes it before the holder
        // goes at the end of the iteration, so current keeps a holder.
        ScratchEntry parent(volumeType_);
        if (!parent.entry) return setError(mofs::kOutOfMemory);
        if (int32_t code = current->getParent(parent.entry.get())) return setError(code);
        held.set(parent.entry.get());
        current = held.get();
        if (int32_t code = current->isVolumeRoot(root)) return setError(code);
    }

    std::vector<char16_t> volumeName(256, u'\0');
    if (int32_t code =
            volume_->getNameW(volumeName.data(), static_cast<int32_t>(volumeName.size())))
        return setError(code);
    std::u16string path(volumeName.data());
    // Names were collected innermost first, so they are appended in reverse: with names b then a
    // under a volume called Vol, the path becomes Vol/a/b.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        // A slash is added only when the path does not already end in one, so a volume name of
        // Vol/ still gives Vol/a/b.
        if (path.empty() || path.back() != u'/') path += u'/';
        path += *name;
    }

    // The buffer is checked only after the walk, so a null buffer or a size below 1 still costs
    // the full climb before kParameterError.
    if (buffer == nullptr || size < 1) return setError(mofs::kParameterError);
    const auto units = static_cast<std::size_t>(size);
    // Copies at most size minus 1 units and zeroes the rest, so the text is always terminated: a
    // 7-unit path into size 7 copies 6 units and answers kFileNameTooLong, while size 8 fits.
    const std::size_t copied = std::min(path.size(), units - 1);
    path.copy(buffer, copied);
    std::fill(buffer + copied, buffer + units, u'\0');
    return path.size() < units ? 0 : setError(mofs::kFileNameTooLong);
}

int32_t BASE_DIR_ENTRY::getName(char* buffer, int32_t) {
    if (buffer != nullptr) buffer[0] = '\0';
    if (int32_t code = validate()) return code;
    return notImplemented("getName");
}

// Gets the narrow name through getName into a buffer of getPathNameLength plus 2 bytes, converts
// it from the code page and, when that conversion fails, uses ToWide instead.
int32_t BASE_DIR_ENTRY::getNameW(char16_t* buffer, int32_t size) {
    if (int32_t code = validate()) return code;
    int32_t length = 0;
    if (int32_t code = getPathNameLength(length)) return setError(code);
    std::vector<char> narrow(static_cast<std::size_t>(length) + 2, '\0');
    if (int32_t code = getName(narrow.data(), static_cast<int32_t>(narrow.size())))
        return setError(code);
    std::string name(narrow.data());
    std::u16string wide;
    if (!StringUtil::CodePageToWide(name, wide)) wide = StringUtil::ToWide(name);
    // The buffer must hold the wide name plus 2 units: the 3-unit name abc needs a size of at
    // least 5. This error is answered directly, without setError.
    if (buffer == nullptr || size < static_cast<int32_t>(wide.size()) + 2)
        return mofs::kFileNameTooLong;
    const auto units = static_cast<std::size_t>(size);
    wide.copy(buffer, wide.size());
    std::fill(buffer + wide.size(), buffer + units, u'\0');
    return 0;
}

int32_t BASE_DIR_ENTRY::isDirectory(bool& directory) {
    directory = false;
    if (int32_t code = validate()) return code;
    return notImplemented("isDirectory");
}

int32_t BASE_DIR_ENTRY::getParent(BASE_DIR_ENTRY*) {
    if (int32_t code = validate()) return code;
    return notImplemented("getParent");
}

// The stored parentId is given without asking the medium; id is left untouched when validation
// fails.
int32_t BASE_DIR_ENTRY::getParentID(uint32_t& id) {
    if (int32_t code = validate()) return code;
    id = parentId;
    return 0;
}

// Each date getter clears its output before validation, so a failed call yields 0.
int32_t BASE_DIR_ENTRY::getCreationDate(int32_t& date) {
    date = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getCreationDate");
}

int32_t BASE_DIR_ENTRY::setCreationDate(int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("setCreationDate");
}

int32_t BASE_DIR_ENTRY::getBackupDate(int32_t& date) {
    date = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getBackupDate");
}

int32_t BASE_DIR_ENTRY::setBackupDate(int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("setBackupDate");
}

int32_t BASE_DIR_ENTRY::getModifiedDate(int32_t& date) {
    date = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getModifiedDate");
}

int32_t BASE_DIR_ENTRY::setModifiedDate(int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("setModifiedDate");
}

// The isDirectory code is ignored, so on failure the entry is treated as a file. Files are
// accepted only on volumes with kFileOwnership; otherwise the answer is kNotADirectory.
int32_t BASE_DIR_ENTRY::setOwner(void* newOwner, int32_t value) {
    if (int32_t code = validate()) return code;
    bool folder = false;
    isDirectory(folder);
    if (!folder && !volumeHasAttribute(volume_feature::kFileOwnership))
        return setError(mofs::kNotADirectory);
    // The old owner and value are kept so that, when writeAccessInfo fails, memory is put back to
    // match the medium.
    void* const oldOwner = owner;
    const int32_t oldValue = ownerValue;
    owner = newOwner;
    ownerValue = value;
    const int32_t code = writeAccessInfo();
    if (code != 0) {
        owner = oldOwner;
        ownerValue = oldValue;
        return setError(code);
    }
    return 0;
}

// Same checks as setOwner, and the old rights come back when writeAccessInfo fails.
int32_t BASE_DIR_ENTRY::setAccessRights(int32_t rights) {
    if (int32_t code = validate()) return code;
    bool folder = false;
    isDirectory(folder);
    if (!folder && !volumeHasAttribute(volume_feature::kFileOwnership))
        return setError(mofs::kNotADirectory);
    const int32_t oldRights = accessRights;
    accessRights = rights;
    const int32_t code = writeAccessInfo();
    if (code != 0) {
        accessRights = oldRights;
        return setError(code);
    }
    return 0;
}

int32_t BASE_DIR_ENTRY::getAttributes(uint16_t& bits) {
    bits = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getAttributes");
}

int32_t BASE_DIR_ENTRY::setAttributes(uint16_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("setAttributes");
}

// Both blocks are zeroed before validation, 32 bytes for info and 16 for extended, so a failed
// call leaves no old bytes; either pointer may be null.
int32_t BASE_DIR_ENTRY::getFinderInfo(uint8_t* info, uint8_t* extended) {
    if (info != nullptr) std::fill(info, info + 32, uint8_t{0});
    if (extended != nullptr) std::fill(extended, extended + 16, uint8_t{0});
    if (int32_t code = validate()) return code;
    return notImplemented("getFinderInfo");
}

int32_t BASE_DIR_ENTRY::setFinderInfo(const uint8_t*, const uint8_t*) {
    if (int32_t code = validate()) return code;
    return notImplemented("setFinderInfo");
}

// Extra text is accepted and ignored in both directions, without validation.
int32_t BASE_DIR_ENTRY::getExtraText(intptr_t) {
    return 0;
}

int32_t BASE_DIR_ENTRY::setExtraText(intptr_t) {
    return 0;
}

int32_t BASE_DIR_ENTRY::remove() {
    if (int32_t code = validate()) return code;
    return notImplemented("remove");
}

int32_t BASE_DIR_ENTRY::getMediaByteLocation(int64_t& location) {
    location = 0;
    return notImplemented("getMediaByteLocation");
}

// Free space is the volume's free block count times its block size: 1000 free blocks of 4096 bytes
// give 4096000 bytes. The total and reserved counts are not used.
int32_t BASE_DIR_ENTRY::getFreeBytes(uint64_t& bytes) {
    bytes = 0;
    if (int32_t code = validate()) return code;
    uint64_t blockSize = 0;
    uint64_t blocks = 0;
    uint64_t freeBlocks = 0;
    uint64_t reserved = 0;
    if (int32_t code = volume_->getCapacity(blockSize, blocks, freeBlocks, reserved)) {
        return setError(code);
    }
    bytes = freeBlocks * blockSize;
    return 0;
}

int32_t BASE_DIR_ENTRY::getLogicalSize(uint64_t& size) {
    size = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getLogicalSize");
}

int32_t BASE_DIR_ENTRY::getRsrcLogicalSize(uint64_t& size) {
    size = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getRsrcLogicalSize");
}

int32_t BASE_DIR_ENTRY::setLogicalSize(uint64_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("setLogicalSize");
}

// Both outputs are cleared first, and granted only when the caller asked for it.
int32_t BASE_DIR_ENTRY::open(uint32_t, BASE_FILE_CHANNEL*& channel, uint32_t* granted) {
    channel = nullptr;
    if (granted != nullptr) *granted = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("open");
}

// Folders are refused first and volumes without kUfids fall to notImplemented; otherwise the 16
// stored bytes are copied out, and a null out answers 0 without copying.
int32_t BASE_DIR_ENTRY::getUFID(uint8_t* out) {
    if (int32_t code = validateFile()) return code;
    if (!volumeHasAttribute(volume_feature::kUfids)) return notImplemented("getUFID");
    if (out != nullptr) std::copy(ufid.begin(), ufid.end(), out);
    return 0;
}

int32_t BASE_DIR_ENTRY::setUFID(const uint8_t*) {
    if (int32_t code = validateFile()) return code;
    return notImplemented("setUFID");
}

// Exactly 128 bytes, the size of accessInfo, are taken from block and then written with writeInfo;
// unlike setOwner, the old block is not restored if writeInfo fails.
int32_t BASE_DIR_ENTRY::setAccessInfo(const uint8_t* block) {
    if (int32_t code = validateFile()) return code;
    if (block == nullptr) return setError(mofs::kParameterError);
    std::copy(block, block + accessInfo.size(), accessInfo.begin());
    return writeInfo();
}

int32_t BASE_DIR_ENTRY::getNumberOfEntries(int32_t& count) {
    count = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getNumberOfEntries");
}

int32_t BASE_DIR_ENTRY::getNumberOfFiles(int32_t& count) {
    count = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getNumberOfFiles");
}

int32_t BASE_DIR_ENTRY::createDirectory(int32_t) {
    return notImplemented("createDirectory");
}

int32_t BASE_DIR_ENTRY::createDirectory(const char*, int32_t, BASE_DIR_ENTRY*, int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("createDirectory");
}

int32_t BASE_DIR_ENTRY::createFile(uint32_t) {
    return notImplemented("createFile");
}

int32_t BASE_DIR_ENTRY::createFile(const char*, uint32_t, BASE_DIR_ENTRY*, int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("createFile");
}

int32_t BASE_DIR_ENTRY::createAliasFile(BASE_DIR_ENTRY*) {
    if (int32_t code = validate()) return code;
    return notImplemented("createAliasFile");
}

int32_t BASE_DIR_ENTRY::moveEntry(const char*, BASE_DIR_ENTRY*, BASE_DIR_ENTRY*, const char*,
                                  int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("moveEntry");
}

int32_t BASE_DIR_ENTRY::lookup(const char*, BASE_DIR_ENTRY*, int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("lookup");
}

int32_t BASE_DIR_ENTRY::lookupw(const char16_t*, BASE_DIR_ENTRY*) {
    if (int32_t code = validateFolder()) return code;
    return notImplemented("lookupw");
}

int32_t BASE_DIR_ENTRY::copyInfoFrom(BASE_DIR_ENTRY*) {
    if (int32_t code = validate()) return code;
    return notImplemented("copyInfoFrom");
}

int32_t BASE_DIR_ENTRY::getEntries(int32_t, int32_t& count, BASE_DIR_ENTRY* const*) {
    count = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getEntries");
}

// The block and extended-attribute methods use validateFile, so a folder is refused before the
// call reaches notImplemented.
int32_t BASE_DIR_ENTRY::getEAEntries(intptr_t, intptr_t, intptr_t) {
    if (int32_t code = validateFile()) return code;
    return notImplemented("getEAEntries");
}

int32_t BASE_DIR_ENTRY::allocateBlocks(int64_t, int64_t, int64_t, int64_t& allocated, int64_t) {
    allocated = 0;
    if (int32_t code = validateFile()) return code;
    return notImplemented("allocateBlocks");
}

int32_t BASE_DIR_ENTRY::getBlockList(intptr_t, intptr_t, intptr_t, int64_t& count) {
    count = 0;
    if (int32_t code = validateFile()) return code;
    return notImplemented("getBlockList");
}

int32_t BASE_DIR_ENTRY::transferBlocks(intptr_t, intptr_t, intptr_t, intptr_t) {
    if (int32_t code = validateFile()) return code;
    return notImplemented("transferBlocks");
}

int32_t BASE_DIR_ENTRY::setBigFlag(int32_t) {
    if (int32_t code = validateFile()) return code;
    return notImplemented("setBigFlag");
}

int32_t BASE_DIR_ENTRY::installBlocks(intptr_t, intptr_t, intptr_t) {
    if (int32_t code = validateFile()) return code;
    return notImplemented("installBlocks");
}

int32_t BASE_DIR_ENTRY::getDirEntryInformation(AVTree*) {
    if (int32_t code = validate()) return code;
    return notImplemented("getDirEntryInformation");
}

int32_t BASE_DIR_ENTRY::dump(std::ostream& out, int32_t indent, bool recursive) {
    return dumpBase(out, indent, recursive);
}

int32_t BASE_DIR_ENTRY::dumpBase(std::ostream& out, int32_t indent, bool recursive) {
    if (int32_t code = validate()) return code;
    const std::string in = DumpIndent(indent);
    out << in << "BASE_DIR_ENTRY\n"
        << in << "   retval:             " << DumpHex(static_cast<uint32_t>(retval)) << '\n'
        << in << "   OSRetval:           " << DumpHex(static_cast<uint32_t>(OSRetval)) << '\n'
        << in << "   Volume Type:        " << VolumeTypeName(volumeType_) << '\n'
        << in << "   fautoUpdate:        " << (fautoUpdate ? "true" : "false") << '\n'
        << in << "   fnoAccessors:       " << DumpHex(static_cast<uint32_t>(fnoAccessors)) << '\n';
    if (recursive) volume_->dump(out, indent + 6, recursive);
    return 0;
}

// The URL, alias and target outputs are cleared first so a failed call leaves them empty or null.
int32_t BASE_DIR_ENTRY::getURL(std::string& url) {
    url.clear();
    if (int32_t code = validate()) return code;
    return notImplemented("getURL");
}

int32_t BASE_DIR_ENTRY::getAlias(std::string& alias) {
    alias.clear();
    if (int32_t code = validate()) return code;
    return notImplemented("getAlias");
}

int32_t BASE_DIR_ENTRY::isAlias(bool& alias) {
    alias = false;
    if (int32_t code = validate()) return code;
    return notImplemented("isAlias");
}

int32_t BASE_DIR_ENTRY::resolveAlias(BASE_DIR_ENTRY*& target) {
    target = nullptr;
    if (int32_t code = validate()) return code;
    return notImplemented("resolveAlias");
}

}  // namespace lumora
