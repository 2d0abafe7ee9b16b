/*
 * Gives the MPEG video parameters numbered access and keeps the header containers of video streams
 * on disk. Parameter numbers index a fixed name table. Reads go through the base manager's default
 * values, with fallbacks for two parameters, and writes are range-checked first. The AVTree
 * manager holds the sequence, GOP and picture containers and loads each lazily from a data file.
 * The file's place is recorded in a subtree named after the container (Endian, FileOffset,
 * NumEntries); when no such subtree exists, an empty writable container is made instead. Saving
 * appends all three containers to the data file when any of them is modified, then points the
 * subtrees at the new copies.
 */
#include "sessions/video/video_param_managers.h"

#include <array>
#include <limits>
#include <string_view>
#include <vector>

#include "files/paths/file_location.h"
#include "files/references/file_ref.h"
#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "streams/universal_file_rt_stream.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

// Indexed by the video_param numbers, so the order must match them. GetParam and SetParam both
// bound numbers by its size of 8.
constexpr std::array<std::string_view, 8> kParamNames = {
    "MPEG_Type", "Video_Format", "H_Size",         "V_Size",
    "Aspect",    "Quality",      "TimeCodeFormat", "ProgressiveSequence"};

bool Accepts(MPEGVideoParamManager& manager, int32_t number, int32_t value) {
    switch (number) {
        case video_param::kMPEGType:
        case video_param::kProgressiveSequence:
            return value == 0 || value == 1;
        case video_param::kVideoFormat:
            return value == 1 || value == 2;
        // The allowed aspect values depend on the stored MPEG type: type 0 allows 1, 7 or 11, and
        // any other type allows 0 to 2.
        case video_param::kAspect: {
            int32_t type = 1;
            // A type that cannot be read counts as 1, whatever the call left in type.
            if (manager.GetDefaultValue(kParamNames[video_param::kMPEGType], type) != 0) type = 1;
            if (type == 0) return value == 1 || value == 7 || value == 11;
            return value >= 0 && value <= 2;
        }
        case video_param::kQuality:
            return value >= 1 && value <= 31;
        case video_param::kTimeCodeFormat:
            return value == 3 || value == 6 || value == 19;
        // Numbers without a rule here, such as the two sizes, accept any value.
        default:
            return true;
    }
}

// Keeps everything up to and including the last '/': "media/clip" gives "media/", and a bare
// "clip" gives "./". Only '/' counts as a separator.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

MPEGVideoParamManager::MPEGVideoParamManager(AVTree* params) : DVDStreamParamManager(params) {}
MPEGVideoParamManager::~MPEGVideoParamManager() = default;

int32_t MPEGVideoParamManager::GetParam(int32_t number, int32_t& value) {
    // Numbers outside 0 to 7 are refused before the name table is indexed.
    if (number < 0 || number >= static_cast<int32_t>(kParamNames.size())) {
        return code::kParamMissing;
    }
    if (GetDefaultValue(kParamNames[number], value) == 0) return 0;
    if (number == video_param::kQuality) {
        value = 1;
        return 0;
    }
    if (number == video_param::kProgressiveSequence) {
        value = 0;
        return 0;
    }
    return code::kParamMissing;
}

int32_t MPEGVideoParamManager::SetParam(int32_t number, int32_t value) {
    // Checks run in order: number, then value, then the store. The first two failures raise before
    // anything is stored.
    return CodedResult([&]() -> int32_t {
        if (number < 0 || number >= static_cast<int32_t>(kParamNames.size())) {
            ThrowDVDErrMsg(code::kParamMissing, "Invalid param ID");
        }
        const std::string_view name = kParamNames[number];
        if (!Accepts(*this, number, value)) {
            // The value is printed as unsigned, so -1 appears as 4294967295 in the message.
            ThrowIfDVDErrMsg(code::kBadVideoFormat,
                             "Invalid value " + std::to_string(static_cast<uint32_t>(value)) +
                                 " for " + std::string(name));
        }
        ThrowIfDVDErr(SetDefaultValue(name, value));
        return 0;
    });
}

MPEGStillParamManager::MPEGStillParamManager(AVTree* params) : MPEGVideoParamManager(params) {}
MPEGStillParamManager::~MPEGStillParamManager() = default;

MPEGVideoParamManagerAVTree::MPEGVideoParamManagerAVTree(AVTree* params, std::string basePath,
                                                         uint32_t resolveFlags)
    : MPEGVideoParamManager(params), basePath_(std::move(basePath)), resolveFlags_(resolveFlags) {}

MPEGVideoParamManagerAVTree::~MPEGVideoParamManagerAVTree() = default;

// Raises when the subtree named name is missing or ParamDataFile is not a tree. The reference is
// resolved against the folder of basePath_. A BR_X from resolving becomes kNotFound naming the
// unresolved path, and a resolved file that does not exist gives kNotFound naming the resolved
// path.
void MPEGVideoParamManagerAVTree::LocateHeaderContainer(const std::string& name, FileSpec& file,
                                                        int32_t& endian, int32_t& fileOffset,
                                                        int32_t& numEntries) {
    const AVTree* locator =
        ThrowIfNilMsg(AsTree(Params()->FindChild(name)), name + " not found in param list");
    AVTree* reference = AsTree(Params()->Get("ParamDataFile"));
    if (reference == nullptr) ThrowIfDVDErrMsg(code::kCannotOpen, "ParamDataFile is not a tree");
    FileSpec resolved;
    try {
        resolved = FileRef(reference).ResolveAgainst(FileSpec(FolderOf(basePath_)), resolveFlags_,
                                                     DefaultFileLocator());
    } catch (const BR_X&) {
        ThrowIfDVDErrMsg(video_code::kNotFound, FileRef(reference).FullPathName() + " not found");
    }
    if (!resolved.Exists()) {
        ThrowIfDVDErrMsg(video_code::kNotFound, resolved.FullPath() + " not found");
    }
    file = resolved;
    // The three numbers are read only after the file is known to exist.
    endian = locator->Get("Endian")->GetInt();
    fileOffset = locator->Get("FileOffset")->GetInt();
    numEntries = locator->Get("NumEntries")->GetInt();
}

// The file holds numEntries + 1 records. The extra one is the closing record, which SaveContainer
// leaves out of the stored count.
template <class Element>
std::unique_ptr<ContiguousSortedContainer<Element>> MPEGVideoParamManagerAVTree::LoadContainer(
    const std::string& name, bool writable) {
    FileSpec spec;
    int32_t endian = 1;
    int32_t fileOffset = 0;
    int32_t numEntries = 0;
    LocateHeaderContainer(name, spec, endian, fileOffset, numEntries);
    universal_file_rt_stream file(spec, file_open::kRead);
    ThrowIfDVDErrMsg(file.GetStatus(), "Error reading sorted container from file");
    int64_t end = 0;
    ThrowIfDVDErrMsg(file.GetEndPosition(&end), "failed getting eof for param data file");
    constexpr size_t kSize = RecordSize(static_cast<const Element*>(nullptr));
    // The stored numbers decide an allocation and a read: they must describe records inside
    // the file before anything is sized by them.
    const int64_t bytes = (static_cast<int64_t>(numEntries) + 1) * static_cast<int64_t>(kSize);
    // Computed in 64 bits, the size cannot overflow even for the largest int32 count. Example:
    // numEntries 9 with records of 16 bytes needs 160 bytes between fileOffset and the end of the
    // file.
    if (numEntries < 0 || fileOffset < 0 || fileOffset > end || bytes > end - fileOffset) {
        ThrowIfDVDErrMsg(video_code::kBadContainerRecord,
                         name + " records lie outside the header data file");
    }
    std::vector<uint8_t> raw(static_cast<size_t>(bytes));
    int32_t done = 0;
    ThrowIfDVDErrMsg(file.read_from_pos(fileOffset, raw.data(), static_cast<int32_t>(bytes), &done),
                     "Error reading sorted container from file");
    // A short read is raised too, so every record decoded below comes from the file.
    if (done != bytes) {
        ThrowIfDVDErrMsg(code::kCannotOpen,
                         "Error reading sorted container from file, did not get requested number "
                         "of bytes.");
    }
    std::vector<HeaderUnit<Element>> units(static_cast<size_t>(numEntries) + 1);
    for (size_t index = 0; index < units.size(); ++index) {
        // The byte-order flag is true only for Endian 1, which is the value SaveContainer writes.
        DecodeRecord(raw.data() + index * kSize, endian == 1, units[index]);
    }
    auto container = std::make_unique<ContiguousSortedContainer<Element>>(writable);
    container->Assign(std::move(units));
    return container;
}

// Once a container is held, later calls return it whatever writable says; only the first load uses
// the flag.
SeqHeaderContainer* MPEGVideoParamManagerAVTree::LoadSeqHeaderContainer(bool writable) {
    if (!seq_) seq_ = LoadContainer<NullElement>("Seq_Header", writable);
    return seq_.get();
}

GOPHeaderContainer* MPEGVideoParamManagerAVTree::LoadGOPHeaderContainer(bool writable) {
    if (!gop_) gop_ = LoadContainer<bool>("GOP_Header", writable);
    return gop_.get();
}

PicHeaderContainer* MPEGVideoParamManagerAVTree::LoadPicHeaderContainer(bool writable) {
    if (!pic_) pic_ = LoadContainer<PictureHeader>("Pic_Header", writable);
    return pic_.get();
}

// A new container is made only when none is held and none is stored, and it is writable whatever
// the flag asks. Otherwise the stored one is loaded, which raises if it cannot be read.
SeqHeaderContainer* MPEGVideoParamManagerAVTree::GetSeqHeaderContainer(bool writable) {
    if (!seq_ && Params()->FindChild("Seq_Header") == nullptr) {
        seq_ = std::make_unique<SeqHeaderContainer>(true);
    }
    return LoadSeqHeaderContainer(writable);
}

GOPHeaderContainer* MPEGVideoParamManagerAVTree::GetGOPHeaderContainer(bool writable) {
    if (!gop_ && Params()->FindChild("GOP_Header") == nullptr) {
        gop_ = std::make_unique<GOPHeaderContainer>(true);
    }
    return LoadGOPHeaderContainer(writable);
}

PicHeaderContainer* MPEGVideoParamManagerAVTree::GetPicHeaderContainer(bool writable) {
    if (!pic_ && Params()->FindChild("Pic_Header") == nullptr) {
        pic_ = std::make_unique<PicHeaderContainer>(true);
    }
    return LoadPicHeaderContainer(writable);
}

// The old containers are destroyed here, so pointers handed out earlier stop being valid.
// Generation changes with each reset.
void MPEGVideoParamManagerAVTree::ResetHeaderContainers() {
    ++generation_;
    seq_ = std::make_unique<SeqHeaderContainer>(true);
    gop_ = std::make_unique<GOPHeaderContainer>(true);
    pic_ = std::make_unique<PicHeaderContainer>(true);
}

// Without a ParamDataFile reference the path is basePath_ plus ".dat". With a reference, the
// resolved path is returned only when that file exists; a failed resolution and a missing file
// both raise kNotFound naming the reference.
std::string MPEGVideoParamManagerAVTree::DataFilePath() {
    if (Params()->FindChild("ParamDataFile") == nullptr) return basePath_ + ".dat";
    AVTree* reference = AsTree(Params()->Get("ParamDataFile"));
    if (reference == nullptr) ThrowIfDVDErrMsg(code::kCannotOpen, "ParamDataFile is not a tree");
    try {
        const FileSpec spec = FileRef(reference).ResolveAgainst(
            FileSpec(FolderOf(basePath_)), resolveFlags_, DefaultFileLocator());
        if (spec.Exists()) return spec.FullPath();
    } catch (const BR_X&) {
    }
    ThrowIfDVDErrMsg(video_code::kNotFound, FileRef(reference).FullPathName() + " not found");
    return {};
}

template <class Element>
void MPEGVideoParamManagerAVTree::SaveContainer(const std::string& name,
                                                ContiguousSortedContainer<Element>& container,
                                                universal_file_rt_stream& file) {
    // Each copy is appended at the current end, so earlier copies stay in the file and every save
    // makes it grow. The size check below bounds that growth.
    int64_t position = 0;
    ThrowIfDVDErrMsg(file.GetEndPosition(&position), "failed getting eof for param data file");
    if (!container.IsCompleted()) {
        ThrowIfDVDErrMsg(video_code::kNotCompleted, "CompleteEdits must be called before Save");
    }
    constexpr size_t kSize = RecordSize(static_cast<const Element*>(nullptr));
    const int64_t bytes = static_cast<int64_t>(container.Count() * kSize);
    // Offsets are stored as 32-bit values: a copy that would end past 2^31 - 1 is refused
    // rather than stored with a wrapped offset.
    if (position + bytes > std::numeric_limits<int32_t>::max()) {
        ThrowIfDVDErrMsg(video_code::kContainerFileTooLarge,
                         "Header data file would pass 2 GB; delete it and reparse the stream");
    }
    std::vector<uint8_t> raw(static_cast<size_t>(bytes));
    for (size_t index = 0; index < container.Count(); ++index) {
        EncodeRecord(container.At(index), raw.data() + index * kSize);
    }
    int32_t done = 0;
    ThrowIfDVDErrMsg(file.write_to_pos(position, raw.data(), static_cast<int32_t>(bytes), &done),
                     "Error reading sorted container from file");
    if (done != bytes) {
        ThrowIfDVDErrMsg(code::kCannotOpen,
                         "Error writing sorted container to file, did not get requested number "
                         "of bytes.");
    }
    // The keys point at the new copy only once it is wholly written.
    AVTree* locator = Params()->GetOrAddTree(name);
    locator->SetInt("Endian", 1);
    locator->SetInt("FileOffset", static_cast<int32_t>(position));
    // The stored count leaves one record out, matching LoadContainer's numEntries + 1. An empty
    // container stores 0.
    locator->SetInt("NumEntries",
                    container.Count() == 0 ? 0 : static_cast<int32_t>(container.Count() - 1));
    // Cleared only after the keys are written, so a failed save leaves the container marked
    // modified for the next attempt.
    container.ClearModified();
}

// Nothing is written unless some container changed. When one has, all three are written in the
// order sequence, GOP, picture. A container not yet held is loaded from its stored copy, which
// raises when there is none.
void MPEGVideoParamManagerAVTree::SaveHeaderContainers() {
    const bool modified = (seq_ && seq_->IsModified()) || (gop_ && gop_->IsModified()) ||
                          (pic_ && pic_->IsModified());
    if (!modified) return;
    // Taken before writing, so a newly made data file gets its ParamDataFile reference, with the
    // folder of basePath_ as base, only after all three containers are in it.
    const bool stored = Params()->FindChild("ParamDataFile") != nullptr;
    const std::string path = DataFilePath();
    universal_file_rt_stream file(path, file_open::kRead | file_open::kWrite);
    ThrowIfDVDErrMsg(file.GetStatus(), "Error reading sorted container from file");
    SaveContainer("Seq_Header", *LoadSeqHeaderContainer(true), file);
    SaveContainer("GOP_Header", *LoadGOPHeaderContainer(true), file);
    SaveContainer("Pic_Header", *LoadPicHeaderContainer(true), file);
    if (!stored) {
        FileRef(Params()->GetOrAddTree("ParamDataFile"), FileSpec(path),
                FileSpec(FolderOf(basePath_)));
    }
}

// Removes only the keys; the held containers and the data file itself are left as they are.
void MPEGVideoParamManagerAVTree::RemoveHeaderContainerKeys() {
    for (const char* key : {"ParamDataFile", "Seq_Header", "GOP_Header", "Pic_Header"}) {
        if (Params()->FindChild(key) != nullptr) Params()->Remove(key);
    }
}

}  // namespace lumora
