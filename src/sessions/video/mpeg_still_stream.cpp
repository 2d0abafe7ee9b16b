#include "sessions/video/mpeg_still_stream.h"

#include <cmath>
#include <limits>

#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/params/kept_param_manager.h"
#include "sessions/video/video_param_managers.h"
#include "sessions/video_parsers/video_codes.h"
#include "streams/buffered_file_stream.h"
#include "streams/mpeg/start_codes.h"
#include "streams/universal_file_rt_stream.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

// Duration given to a new promise stream. GetDuration replaces it with 0.04 when the still params
// hold Video_Format 1.
constexpr double kPromiseDuration = 0.033366700033366704;
// Tolerance used by SeekToTime: any time whose magnitude exceeds it lies past the still's only
// unit.
constexpr double kNearZero = 0.008338;

// Get raises the tree's error when the key is missing, so FillRecord fails on a stream tree that
// lacks any of its keys.
int32_t IntKey(const AVTree& tree, const char* key) {
    return tree.Get(key)->GetInt();
}

}  // namespace

MPEGStillStream::MPEGStillStream(AVTree* streamInfo, const std::string& sessionFolder,
                                 DVDBaseSession* session)
    : MPEGVideoStream(streamInfo, sessionFolder, session, MPEGStillStreamDataMaker()) {}

MPEGStillStream::MPEGStillStream(AVTree* proxyDescriptor, DVDBaseSession* session)
    : MPEGVideoStream(proxyDescriptor, session, MPEGStillStreamDataMaker()) {}

MPEGStillStream::MPEGStillStream(const MPEGStillStream& other)
    : MPEGVideoStream(other), sourceObject_(other.sourceObject_) {}

MPEGStillStream::~MPEGStillStream() {
    CloseMeat();
}

// Raises when the shared data is absent or is not the still kind.
MPEGStillStreamData& MPEGStillStream::StillData() {
    auto* data = dynamic_cast<MPEGStillStreamData*>(SharedData());
    return *ThrowIfNilMsg(data, "No stream data for MPEGStillStream");
}

MPEGVideoParamManager& MPEGStillStream::VideoManager() {
    return *ThrowIfNil(dynamic_cast<MPEGVideoParamManager*>(GetParamManager()));
}

int32_t MPEGStillStream::EnsureOpen() {
    return EnsureOpenWith(false, [this] { CreateParamManager(); });
}

// A KeptParamManager for "MPEGStillParams" is built first. Only promise streams go further: their
// default keys are written only while "Duration" is absent, so later calls keep edited values. The
// record is then filled only when the shared data is the still kind, because StillData would raise
// otherwise.
void MPEGStillStream::CreateParamManager() {
    KeptParamManager<MPEGStillParamManager>(*this, "MPEGStillParams");
    AVTree* tree = GetStreamTree();
    if (!IsPromise()) return;
    if (tree->FindChild("Duration") == nullptr) {
        tree->SetInt("AUInfoSize", 0);
        tree->SetDouble("Duration", kPromiseDuration);
        tree->SetInt("picPosition", 106);
        tree->SetInt("temporalRef", 0);
        tree->SetInt("picStruct", 2);
        tree->SetInt("topFieldFirst", 1);
        tree->SetInt("repeatFirstField", 0);
        tree->SetInt("AssetModDate", GetModDate());
    }
    if (dynamic_cast<MPEGStillStreamData*>(SharedData()) != nullptr) FillRecord();
}

void MPEGStillStream::FillRecord() {
    const AVTree& tree = *GetStreamTree();
    // The three trailing fields are set the same way as in AnalyseRawFile, so a record rebuilt
    // from the tree matches one built from the file.
    AUInfo& record = StillData().record;
    record.size = static_cast<uint32_t>(IntKey(tree, "AUInfoSize"));
    record.duration = tree.Get("Duration")->GetDouble();
    record.picPosition = static_cast<uint32_t>(IntKey(tree, "picPosition"));
    record.temporalRef = static_cast<uint32_t>(IntKey(tree, "temporalRef"));
    record.picStruct = static_cast<uint32_t>(IntKey(tree, "picStruct"));
    record.topFieldFirst = IntKey(tree, "topFieldFirst") != 0 ? 1 : 0;
    record.repeatFirstField = IntKey(tree, "repeatFirstField") != 0 ? 1 : 0;
    record.headersPrecede = 1;
    record.sequenceEnd = 1;
    record.picType = 1;
}

// Open, a stream tree and import type 9 are checked in that order, and each failure is returned as
// a code. Inside CodedResult, parser errors are rethrown as kNotAllowed. The raw file key is set
// to the path before the content checks, and CodedResult is also given a callable that resets that
// key to an empty string.
int32_t MPEGStillStream::Import(const std::string& path, int32_t importType) {
    if (const int32_t result = EnsureOpen(); result != 0) return result;
    if (GetStreamTree() == nullptr) return code::kNoStreamData;
    if (importType != 9) return video_code::kNotAllowed;
    return CodedResult(
        [&]() -> int32_t {
            MPEGKeyInfo info;
            PictureHeaderInfo picture;
            PictureCodingExtensionInfo coding;
            try {
                GetKeyInfoFromMPEG(path, info, &picture, &coding);
            } catch (const std::runtime_error& error) {
                ThrowIfDVDErrMsg(video_code::kNotAllowed, error.what());
            }
            SetFileRefKey(GetRawFileKey(), path);
            if (info.singlePicture == 0) {
                ThrowIfDVDErrMsg(video_code::kNotAllowed,
                                 "Import of a video as a still is not allowed");
            }
            if (picture.pictureCodingType != 1) {
                ThrowIfDVDErrMsg(video_code::kNotAllowed, "Import of a still must be an I-frame");
            }
            SetParamsFromKeyInfo(info);
            AnalyseRawFile(&picture, &coding);
            return 0;
        },
        [&] { SetFileRefKey(GetRawFileKey(), ""); });
}

// Any refusal of the six parameters taken from the parsed header raises. Quality and progressive
// sequence are set to 1 and 0, and their results are ignored.
void MPEGStillStream::SetParamsFromKeyInfo(const MPEGKeyInfo& info) {
    MPEGVideoParamManager& manager = VideoManager();
    ThrowIfDVDErr(manager.SetParam(video_param::kMPEGType, info.mpeg2));
    ThrowIfDVDErr(manager.SetParam(video_param::kVideoFormat, info.videoFormat));
    ThrowIfDVDErr(manager.SetParam(video_param::kHSize, info.width));
    ThrowIfDVDErr(manager.SetParam(video_param::kVSize, info.height));
    ThrowIfDVDErr(manager.SetParam(video_param::kAspect, info.aspect));
    ThrowIfDVDErr(manager.SetParam(video_param::kTimeCodeFormat, info.timeCodeFormat));
    manager.SetParam(video_param::kQuality, 1);
    manager.SetParam(video_param::kProgressiveSequence, 0);
}

void MPEGStillStream::AnalyseRawFile(const PictureHeaderInfo* picture,
                                     const PictureCodingExtensionInfo* coding) {
    std::string path;
    // Clears the cached full path so that GetRawFileFullPath resolves it again.
    SharedData()->rawFileFullPath.clear();
    GetRawFileFullPath(path);
    universal_file_rt_stream file(path, file_open::kRead);
    int64_t size = 0;
    // Both the open status and the end position are checked before the size is used.
    ThrowIfDVDErrMsg(file.GetStatus(), " error getting eof after encode");
    ThrowIfDVDErrMsg(file.GetEndPosition(&size), " error getting eof after encode");
    // The whole file is one access unit whose size is kept in 32 bits; a file too short to hold
    // the sequence end code cannot be a still.
    if (size < 4 || size > std::numeric_limits<int32_t>::max()) {
        ThrowIfDVDErrMsg(video_code::kNotAllowed,
                         "no sequence end code in last four bytes of still");
    }
    AUInfo& record = StillData().record;
    record.size = static_cast<uint32_t>(size);
    uint8_t tail[4] = {};
    int32_t done = 0;
    ThrowIfDVDErrMsg(file.read_from_pos(size - 4, tail, 4, &done),
                     " error attempting to read seq end code");
    // The last four bytes must be 00 00 01 followed by the low byte of the sequence end start
    // code. A short read fails in the same way.
    if (done != 4 || tail[0] != 0 || tail[1] != 0 || tail[2] != 1 ||
        tail[3] != (start_code::kSequenceEnd & 0xFF)) {
        ThrowIfDVDErrMsg(video_code::kNotAllowed,
                         "no sequence end code in last four bytes of still");
    }
    // With header info, the duration is the field period times the displayed fields: at a period
    // of 0.02 s, 2 fields last 0.04 s and 3 fields (a repeated first field) last 0.06 s. Without
    // it, two fields are used, and the picture fields take the same values a new promise tree
    // gets.
    const double period = GetFieldPeriod();
    if (picture != nullptr) {
        record.duration = period * picture->fields;
        record.picPosition = static_cast<uint32_t>(picture->position);
        record.temporalRef = picture->temporalReference;
    } else {
        record.duration = 2 * period;
        record.picPosition = 106;
        record.temporalRef = 0;
    }
    if (coding != nullptr) {
        // Picture structure is stored minus one, so a frame structure of 3 is stored as 2, the
        // default.
        record.picStruct = static_cast<uint32_t>(coding->pictureStructure - 1);
        record.topFieldFirst = coding->topFieldFirst != 0 ? 1 : 0;
        record.repeatFirstField = coding->repeatFirstField != 0 ? 1 : 0;
    } else {
        record.picStruct = 2;
        record.topFieldFirst = 1;
        record.repeatFirstField = 0;
    }
    record.headersPrecede = 1;
    record.sequenceEnd = 1;
    record.picType = 1;
    // The keys mirror the record so that FillRecord can rebuild it later without reading the file.
    AVTree* tree = GetStreamTree();
    tree->SetInt("AUInfoSize", static_cast<int32_t>(size));
    tree->SetDouble("Duration", record.duration);
    tree->SetInt("picPosition", static_cast<int32_t>(record.picPosition));
    tree->SetInt("temporalRef", static_cast<int32_t>(record.temporalRef));
    tree->SetInt("picStruct", static_cast<int32_t>(record.picStruct));
    tree->SetInt("topFieldFirst", record.topFieldFirst);
    tree->SetInt("repeatFirstField", record.repeatFirstField);
    // Marks the modification date as unread so that GetModDate reads it afresh for "AssetModDate".
    SharedData()->modDate = DVDBaseStreamData::kDateUnread;
    tree->SetInt("AssetModDate", GetModDate());
}

// Unlike Import, every parameter here, quality and progressive included, must be accepted. The
// file is then re-analysed without header info, so the duration becomes two field periods.
int32_t MPEGStillStream::SetStillParams(int32_t videoFormat, int32_t aspect, int32_t mpegType,
                                        int32_t hSize, int32_t vSize, int32_t progressive,
                                        int32_t quality) {
    return CodedResult([&]() -> int32_t {
        MPEGVideoParamManager& manager = VideoManager();
        ThrowIfDVDErr(manager.SetParam(video_param::kMPEGType, mpegType));
        ThrowIfDVDErr(manager.SetParam(video_param::kVideoFormat, videoFormat));
        ThrowIfDVDErr(manager.SetParam(video_param::kHSize, hSize));
        ThrowIfDVDErr(manager.SetParam(video_param::kVSize, vSize));
        ThrowIfDVDErr(manager.SetParam(video_param::kAspect, aspect));
        ThrowIfDVDErr(manager.SetParam(video_param::kQuality, quality));
        ThrowIfDVDErr(manager.SetParam(video_param::kProgressiveSequence, progressive));
        AnalyseRawFile(nullptr, nullptr);
        return 0;
    });
}

// The pointer is only stored. Any "SrcFile" key is removed from the stream tree.
int32_t MPEGStillStream::SetSourceObject(void* source) {
    sourceObject_ = source;
    if (AVTree* tree = GetStreamTree(); tree != nullptr && tree->FindChild("SrcFile") != nullptr) {
        tree->Remove("SrcFile");
    }
    return 0;
}

// For a promise, Video_Format 1 in the still params gives 0.04 s and any other value gives the
// promise default; either result is written back into the tree. With no format yet, 0 is returned
// and the tree is left alone. Otherwise the stored "Duration" is returned, or 0 when it is absent.
// In every case the record is updated when the shared data is the still kind.
double MPEGStillStream::GetDuration() {
    AVTree* tree = GetStreamTree();
    if (tree == nullptr) return 0.0;
    double duration = 0.0;
    if (IsPromise()) {
        const AVTree* params = AsTree(tree->FindChild("MPEGStillParams"));
        const AVTreeNode* format = params != nullptr ? params->FindChild("Video_Format") : nullptr;
        if (format != nullptr) {
            duration = format->GetInt() == 1 ? 0.04 : kPromiseDuration;
            tree->SetDouble("Duration", duration);
        }
    } else if (const AVTreeNode* stored = tree->FindChild("Duration")) {
        duration = stored->GetDouble();
    }
    if (auto* data = dynamic_cast<MPEGStillStreamData*>(SharedData())) {
        data->record.duration = duration;
    }
    return duration;
}

// Proxy and promise streams have no navigation. The open flag belongs to this stream object, but
// navigationLoaded lives in the shared data, so the record is filled at most once for all streams
// sharing it. A missing raw file still marks it loaded before raising.
int32_t MPEGStillStream::OpenNavigation() {
    if (IsProxy()) return code::kProxyStream;
    if (IsPromise()) return code::kNotAvailable;
    if (navigationOpen_) return 0;
    return CodedResult(
        [&]() -> int32_t {
            ThrowIfDVDErr(EnsureOpen());
            navigationOpen_ = true;
            MPEGStillStreamData& data = StillData();
            if (data.navigationLoaded) return 0;
            data.navigationLoaded = true;
            if (!HasRawFile()) {
                ThrowIfDVDErrMsg(code::kNotAvailable,
                                 "Navigation services are not available, no raw still file");
            }
            FillRecord();
            return 0;
        },
        [&] { CloseNavigation(); });
}

int32_t MPEGStillStream::CloseNavigation() {
    navigationOpen_ = false;
    return 0;
}

// A still has one unit, at time 0: a seek to 0.005 succeeds, while a seek to 0.01 gives
// kEndOfStream. Promises skip navigation, a real stream with an empty record gives kNotAvailable,
// and thrown errors are returned as codes.
int32_t MPEGStillStream::SeekToTime(double seconds) {
    try {
        if (!IsPromise()) {
            if (const int32_t result = OpenNavigation(); result != 0) return result;
        }
        const MPEGStillStreamData& data = StillData();
        if (!IsPromise() && data.record.size == 0) return code::kNotAvailable;
        return std::fabs(seconds) > kNearZero ? code::kEndOfStream : 0;
    } catch (const BR_X& error) {
        return CodeOf(error);
    }
}

// There is never a second unit.
int32_t MPEGStillStream::NextAU() {
    return code::kEndOfStream;
}

// A promise always gets the record. A real stream gets it only once navigation opens and only if
// the record's size is nonzero.
AUInfo* MPEGStillStream::GetCurrentAU() {
    if (!IsPromise() && OpenNavigation() != 0) return nullptr;
    auto* data = dynamic_cast<MPEGStillStreamData*>(SharedData());
    if (data == nullptr) return nullptr;
    return IsPromise() || data->record.size != 0 ? &data->record : nullptr;
}

// Proxy and promise streams have no meat. With no raw file, success is returned while the meat
// stays closed, so ReadAt then returns kNoStreamData. An open failure raises an OS-domain error,
// and CloseMeat is the callable given to CodedResult.
int32_t MPEGStillStream::OpenMeat() {
    if (IsProxy()) return code::kProxyStream;
    if (IsPromise()) return code::kNotAvailable;
    if (meatOpen_) return 0;
    return CodedResult(
        [&]() -> int32_t {
            ThrowIfDVDErrMsg(EnsureOpen(), "MPEGStillStream::OpenMeat Open error");
            if (!HasRawFile()) return 0;
            meatOpen_ = true;
            if (!raw_) {
                std::string path;
                GetRawFileFullPath(path);
                raw_ = std::make_unique<universal_file_rt_stream>(path, file_open::kRead);
                if (raw_->GetStatus() != 0) {
                    throw BR_X(kDomainOS, raw_->GetStatus(),
                               "MPEGStillStream::OpenMeat Open error");
                }
            }
            buffered_ = std::make_unique<buffered_file_stream>(raw_.get());
            return 0;
        },
        [&] { CloseMeat(); });
}

int32_t MPEGStillStream::CloseMeat() {
    // The buffered reader is released before the raw stream it wraps.
    buffered_.reset();
    raw_.reset();
    meatOpen_ = false;
    return 0;
}

// The count must fit in int32_t because the reader takes a signed length. A read that returns
// fewer bytes without an error gives kShortRead, for example when 2048 bytes are asked for 1000
// bytes before the end.
int32_t MPEGStillStream::ReadAt(void* buffer, uint32_t count, int64_t offset) {
    if (const int32_t result = OpenMeat(); result != 0) return result;
    if (!buffered_ || count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return code::kNoStreamData;
    }
    int32_t done = 0;
    const int32_t result =
        buffered_->read_from_pos(offset, buffer, static_cast<int32_t>(count), &done);
    if (result == 0 && done != static_cast<int32_t>(count)) return video_code::kShortRead;
    return result;
}

int32_t MPEGStillStream::CollectFiles(std::vector<std::string>& files) {
    return CodedResult([&]() -> int32_t {
        // A stream without a raw file adds no files.
        if (!HasRawFile()) return 0;
        std::string path;
        GetFilePathOfKey(GetRawFileKey(), path);
        files.push_back(path);
        // Nothing writes a thumbnail: an absent one is not a failure.
        if (GetStreamTree()->FindChild("ThumbFile") != nullptr) {
            GetFilePathOfKey("ThumbFile", path);
            files.push_back(path);
        }
        return 0;
    });
}

int32_t MPEGStillStream::SetLine21(bool, const std::string&, double, bool, const std::string&,
                                   double) {
    return 0;
}

int64_t MPEGStillStream::Size(double, double, bool line21) {
    return GetSize(line21);
}

int64_t MPEGStillStream::GetSize(bool) {
    if (EnsureOpen() != 0) return 0;
    const AVTreeNode* size = GetStreamTree()->FindChild("AUInfoSize");
    return size != nullptr ? static_cast<int64_t>(size->GetInt()) : 0;
}

// Costs 1 only for a stream that is not a proxy or promise, whose meat is closed and whose cost is
// not waived.
int32_t MPEGStillStream::GetOpenCost() {
    if (IsOpenCostWaived() || IsProxy() || IsPromise() || meatOpen_) return 0;
    return 1;
}

int32_t MPEGStillStream::Decode() {
    return code::kNotSupported;
}

// The descriptor's copy of the stream tree loses its raw, thumbnail and source file keys.
void MPEGStillStream::WriteInfo(AVTree* descriptor) {
    MPEGVideoStream::WriteInfo(descriptor);
    AVTree* copy = AsTree(descriptor->FindChild("StreamTree"));
    if (copy == nullptr) return;
    for (const char* key : {"RawFile", "ThumbFile", "SrcFile"}) {
        if (copy->FindChild(key) != nullptr) copy->Remove(key);
    }
}

// Clears the cached path so the current raw file key is resolved again, then imports with type 9,
// the only type Import accepts.
void MPEGStillStream::Reimport() {
    std::string path;
    SharedData()->rawFileFullPath.clear();
    GetRawFileFullPath(path);
    ThrowIfDVDErrMsg(Import(path, 9), "error reimporting still file due to mod date changes.");
}

}  // namespace lumora
