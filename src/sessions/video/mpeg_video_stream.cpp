/*
 * Implements the MPEG video streams whose navigation lives in sequence, GOP and picture header
 * containers held by a parameter manager in the shared stream data. ParseRawFile scans the raw
 * file into those containers and writes parameters, a tape source, duration and size to the stream
 * tree. OpenNavigation loads the containers and places two cursors: entry_ over sequence headers
 * for entry points and unit_ over offset-sorted pictures for access units. Seeks and steps move a
 * cursor and set position_, and ReadAt reads the raw file relative to position_ through a buffered
 * stream opened by OpenMeat. Each container ends with an end record that closes the last span, so
 * every step stops before it.
 */
#include "sessions/video/mpeg_video_stream.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "files/paths/file_location.h"
#include "files/paths/path_strings.h"
#include "runtime/errors.h"
#include "sessions/core/base_session.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/video/navigation_scan.h"
#include "sessions/video/video_param_managers.h"
#include "streams/buffered_rt_stream.h"
#include "streams/matrox_rt_stream.h"
#include "streams/universal_file_rt_stream.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

// Ring size of the buffered stream that OpenMeat wraps around the raw file.
constexpr int32_t kRawBufferSize = 131072;

// Runs an operation that raises and answers its code.
template <class Operation>
int32_t Answer(Operation&& operation) {
    return CodedResult([&]() -> int32_t { return operation(); });
}

// Rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
int64_t Rounded(double value) {
    return static_cast<int64_t>(std::floor(value + 0.5));
}

// The end record, or an entry that begins where it does: the scans of trimmed streams once kept
// such an entry for the header of the dropped tail, and session files may still hold one.
bool AtEnd(const SeqHeaderContainer& entries, const SeqHeaderContainer::Iterator& entry) {
    // Entry-point cursors treat a matching record as the stream's end, so they never seek to it or
    // step onto it.
    return entry.IsLast() || entry->sort.offset >= entries.Last()->sort.offset;
}

}  // namespace

// ---- MPEGVideoStream ----

double MPEGVideoStream::GetDuration() {
    // Answers 0 when the stream cannot be opened or its tree has no "Duration" key.
    if (EnsureOpen() != 0) return 0.0;
    const AVTree* tree = GetStreamTree();
    if (tree == nullptr) return 0.0;
    const AVTreeNode* duration = tree->FindChild("Duration");
    return duration != nullptr ? duration->GetDouble() : 0.0;
}

// Example: 1,000,000 bytes over 4 s gives 1,000,000 x 8 / 4 = 2,000,000. A zero, negative or NaN
// duration answers 0.
int32_t MPEGVideoStream::GetBitRate() {
    const double duration = GetDuration();
    if (!(duration > 0.0)) return 0;
    return static_cast<int32_t>(Rounded(static_cast<double>(GetSize(false)) * 8 / duration));
}

double MPEGVideoStream::GetFieldPeriod() {
    auto* manager = dynamic_cast<MPEGVideoParamManager*>(GetParamManager());
    int32_t format = 0;
    // Parameter 1 is read as the video format: 1 selects the PAL period and 2 the NTSC period; any
    // other value, or a missing manager, raises.
    if (manager != nullptr && manager->GetParam(1, format) == 0) {
        if (format == 1) return kPALFieldPeriod;
        if (format == 2) return kNTSCFieldPeriod;
    }
    ThrowDVDErrMsg(code::kBadVideoFormat, "MPEGVideoStream does not have proper video op format");
}

// ---- MPEGMotionVideoStream ----

SourceList& MPEGMotionVideoStream::GetSourceList() {
    auto* data = dynamic_cast<MPEGVideoStreamData*>(SharedData());
    if (data == nullptr) ThrowBRErrMsg(1, "No stream data for MPEGMotionVideoStream");
    // The list lives in the shared data, so every stream object over the same data sees one list,
    // built from the stream tree on first use.
    if (!data->sources) data->sources = std::make_unique<SourceList>(*ThrowIfNil(GetStreamTree()));
    return *data->sources;
}

const std::vector<std::unique_ptr<Source>>& MPEGMotionVideoStream::GetSources() {
    ThrowIfDVDErr(EnsureOpen());
    if (dynamic_cast<MPEGVideoStreamData*>(SharedData()) == nullptr) {
        ThrowBRErrMsg(1, "No stream data for MPEGMotionVideoStream");
    }
    return GetSourceList().Sources();
}

// ---- MPEGVideoStreamAVTree ----

MPEGVideoStreamAVTree::MPEGVideoStreamAVTree(AVTree* streamInfo, const std::string& sessionFolder,
                                             DVDBaseSession* session)
    : MPEGMotionVideoStream(streamInfo, sessionFolder, session, MPEGVideoStreamDataMaker()) {
    // Both AU records report stream type 1, whatever session type the class has.
    unitInfo_.streamType = entryInfo_.streamType = 1;
}

MPEGVideoStreamAVTree::MPEGVideoStreamAVTree(AVTree* proxyDescriptor, DVDBaseSession* session)
    : MPEGMotionVideoStream(proxyDescriptor, session, MPEGVideoStreamDataMaker()) {
    unitInfo_.streamType = entryInfo_.streamType = 1;
}

MPEGVideoStreamAVTree::MPEGVideoStreamAVTree(const MPEGVideoStreamAVTree& other)
    : MPEGMotionVideoStream(other) {
    unitInfo_.streamType = entryInfo_.streamType = 1;
}

// Releases the buffered reader before the raw file it reads from.
MPEGVideoStreamAVTree::~MPEGVideoStreamAVTree() {
    CloseMeat();
}

MPEGVideoParamManagerAVTree& MPEGVideoStreamAVTree::Manager() {
    auto* manager = dynamic_cast<MPEGVideoParamManagerAVTree*>(GetParamManager());
    return *ThrowIfNilMsg(manager, "MPEGVideoParamManagerAVTree constructor failed");
}

double MPEGVideoStreamAVTree::Period() {
    // Any format other than PAL, including NTSC, gives the NTSC period.
    return GetVideoFormat() == 1 ? kPALFieldPeriod : kNTSCFieldPeriod;
}

uint32_t MPEGVideoStreamAVTree::FieldsOf(double seconds) {
    const double fields = std::floor(seconds / Period() + 0.5);
    if (!(fields > 0.0)) return 0;
    return fields >= 4294967295.0 ? std::numeric_limits<uint32_t>::max()
                                  : static_cast<uint32_t>(fields);
}

int32_t MPEGVideoStreamAVTree::EnsureOpen() {
    // The source list is made before the parameter manager each time the stream opens.
    return EnsureOpenWith(true, [this] {
        GetSourceList();
        CreateParamManager();
    });
}

bool MPEGVideoStreamAVTree::Upgrade() {
    const bool upgraded = MPEGMotionVideoStream::Upgrade();
    // Reloads the source list from the stream tree only when the base upgrade changed something.
    if (upgraded) GetSourceList().Load(*GetStreamTree(), false);
    return upgraded;
}

void MPEGVideoStreamAVTree::CreateParamManager() {
    AVTree* tree =
        ThrowIfNilMsg(GetStreamTree(), "Stream tree must be initialized to get param manager");
    // The manager sits in the shared data, so a clone or a second open reuses it.
    if (SharedData()->ParamManager() != nullptr) return;
    AVTree* params = tree->GetOrAddTree("MPEGVideoParams");
    std::unique_ptr<MPEGVideoParamManagerAVTree> manager;
    if (IsProxy()) {
        manager = std::make_unique<MPEGVideoParamManagerAVTree>(params);
    } else {
        // Strips the extension only when the last dot follows the last slash: "/x/clip.m2v" gives
        // "/x/clip", while "/x.d/clip" stays unchanged.
        std::string base = GetStreamFilePath();
        const size_t slash = base.rfind('/');
        const size_t dot = base.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            base.erase(dot);
        }
        // Without a session, resolve flags default to 3.
        const uint32_t flags = Session() != nullptr ? Session()->GetResolveFlags() : 3;
        manager = std::make_unique<MPEGVideoParamManagerAVTree>(params, base, flags);
    }
    SharedData()->SetParamManager(std::move(manager));
}

int32_t MPEGVideoStreamAVTree::Import(const std::string& path, int32_t importType) {
    return Answer([&] {
        ThrowIfDVDErrMsg(EnsureOpen(), "Open err");
        if (GetStreamTree() == nullptr) {
            ThrowIfDVDErrMsg(code::kNoStreamData, "StreamTree must be initialized for import");
        }
        // Only import type 2 is accepted. The path is stored as the raw file key and nothing is
        // scanned here; Reparse does the scan.
        if (importType != 2) {
            ThrowIfDVDErrMsg(video_code::kNotAllowed,
                             "Only raw mpeg or mpeg embedded in avi files are supported");
        }
        SetFileRefKey(GetRawFileKey(), path);
        return 0;
    });
}

// Saves before the scan and again afterward, so the new containers and tree keys are stored
// together.
int32_t MPEGVideoStreamAVTree::Reparse(StreamProgressProc progress, void* user) {
    return Answer([&] {
        ThrowIfDVDErr(EnsureOpen());
        ThrowIfDVDErr(Save());
        ParseRawFile(progress, user);
        UpdateDurationAndSize();
        return Save();
    });
}

void MPEGVideoStreamAVTree::ParseRawFile(StreamProgressProc progress, void* user) {
    MPEGVideoParamManagerAVTree& manager = Manager();
    // A scan fills new containers: the held ones are complete and would refuse every record.
    CloseNavigation();
    manager.ResetHeaderContainers();
    std::unique_ptr<rt_stream> raw = OpenRawFileStream();
    MPEGKeyInfo info;
    {
        // The sink and parser are scoped so they are done with the raw stream before its positions
        // are reset and it is read again for key values.
        CAVTreeNavigationProcessing sink(manager, false);
        CMPEGFileParser parser(raw.get(), progress, user);
        ThrowIfDVDErrMsg(parser.GetError(), "error parsing mpeg file");
        CNavigationCreator creator(parser, sink);
        ThrowIfDVDErrMsg(creator.CreateAll(), "error parsing mpeg file");
    }
    raw->ResetPositions();
    GetKeyInfoFromMPEG(raw.get(), info);
    raw.reset();
    // MPEG-2 maps to 1, else 0. PAL maps to format 1, any other file to format 2.
    ThrowIfDVDErr(manager.SetParam(video_param::kMPEGType, info.mpeg2 == 1 ? 1 : 0));
    ThrowIfDVDErr(manager.SetParam(video_param::kVideoFormat, info.pal == 1 ? 1 : 2));
    ThrowIfDVDErr(manager.SetParam(video_param::kHSize, info.width));
    ThrowIfDVDErr(manager.SetParam(video_param::kVSize, info.height));
    ThrowIfDVDErr(manager.SetParam(video_param::kAspect, info.aspect));
    ThrowIfDVDErr(manager.SetParam(video_param::kTimeCodeFormat, info.timeCodeFormat));
    ThrowIfDVDErr(manager.SetParam(video_param::kQuality, 1));
    ThrowIfDVDErr(manager.SetParam(video_param::kProgressiveSequence, 0));
    // Clears the cached format so Period and GetVideoFormat read the new parameter.
    videoFormat_ = 2;
    ThrowIfDVDErr(OpenNavigation());
    const double period = Period();
    // Times are field counts times the period. Example: first record at field 0 and end record at
    // field 300 in NTSC give a start of 0 and a duration of 300 x 0.0166833 = 5.005 s.
    const double start = seq_->At(0).sort.fieldTime * period;
    const double duration =
        (static_cast<double>(seq_->Last()->sort.fieldTime) - seq_->At(0).sort.fieldTime) * period;
    const double sourceStart = info.firstTimeCode.GetSeconds();
    SetStartTime(sourceStart);
    SourceList& sources = GetSourceList();
    sources.AddTapeSource(TapeSource("unknown", start, sourceStart, duration, info.timeCodeFormat),
                          false);
    sources.Write(*GetStreamTree());
}

std::unique_ptr<rt_stream> MPEGVideoStreamAVTree::OpenRawFileStream() {
    std::string path;
    GetRawFileFullPath(path);
    std::unique_ptr<rt_stream> stream;
    // An "avi" extension gets the Matrox reader; every other extension is read as a plain file.
    if (FileExtension(path) == "avi") {
        stream = std::make_unique<matrox_rt_stream>(path);
    } else {
        stream = std::make_unique<universal_file_rt_stream>(path, file_open::kRead);
    }
    ThrowIfDVDErrMsg(stream->GetStatus(), "error from video raw file stream");
    return stream;
}

// Answers -1 when the file cannot be opened or measured, which never equals a stored size.
int64_t MPEGVideoStreamAVTree::RawFileSize() {
    std::string path;
    GetRawFileFullPath(path);
    universal_file_rt_stream file(path, file_open::kRead);
    int64_t end = -1;
    if (file.GetStatus() != 0 || file.GetEndPosition(&end) != 0) return -1;
    return end;
}

void MPEGVideoStreamAVTree::UpdateDurationAndSize() {
    ThrowIfDVDErr(OpenNavigation());
    const auto& first = seq_->At(0).sort;
    const auto& last = seq_->Last()->sort;
    const double duration =
        (static_cast<double>(last.fieldTime) - static_cast<double>(first.fieldTime)) * Period();
    // Spans under 0.01 s and zero byte spans raise, so a stream with a single record cannot be
    // stored.
    if (std::fabs(duration) < 0.01) {
        ThrowIfDVDErrMsg(video_code::kZeroDuration, "Duration from parsed raw mpeg file is zero");
    }
    AVTree* tree = GetStreamTree();
    tree->SetDouble("Duration", duration);
    // Size counts the bytes from the first sequence header to the end record.
    const int64_t size = static_cast<int64_t>(last.offset - first.offset);
    if (size == 0) ThrowIfDVDErrMsg(video_code::kZeroSize, "Size from parsed raw mpeg is zero");
    tree->SetInt64("Size", size);
    // Marks the date unread so GetModDate reads the file's current date before it is stored.
    SharedData()->modDate = DVDBaseStreamData::kDateUnread;
    tree->SetInt("AssetModDate", GetModDate());
    tree->SetInt64("AssetSize", RawFileSize());
}

bool MPEGVideoStreamAVTree::IsAssetModified() {
    if (MPEGMotionVideoStream::IsAssetModified()) return true;
    // Proxies have no raw file to measure, so only the base check applies to them.
    if (IsProxy()) return false;
    // A file rewritten within the same second keeps its date; its size tells it apart.
    const AVTreeNode* stored = GetStreamTree()->FindChild("AssetSize");
    // A tree without "AssetSize" counts as unmodified by size.
    return stored != nullptr && stored->GetInt64() != RawFileSize();
}

void MPEGVideoStreamAVTree::Reimport() {
    // Stale navigation would make wrong cuts in the raw file: scan it again, or refuse to open.
    ParseRawFile(nullptr, nullptr);
    UpdateDurationAndSize();
}

int32_t MPEGVideoStreamAVTree::OpenNavigation() {
    if (IsProxy()) return code::kProxyStream;
    // Open navigation is kept only while the manager's container generation matches the one
    // loaded; a rescan bumps it and forces a reload.
    if (navigationOpen_) {
        auto* manager = dynamic_cast<MPEGVideoParamManagerAVTree*>(SharedData()->ParamManager());
        if (manager != nullptr && manager->Generation() == containerGeneration_) return 0;
        CloseNavigation();
    }
    // Set before loading so a failure can go through CloseNavigation, which clears the flag and
    // all three containers.
    navigationOpen_ = true;
    const int32_t result = Answer([&] {
        MPEGVideoParamManagerAVTree& manager = Manager();
        seq_ = manager.LoadSeqHeaderContainer(false);
        gop_ = manager.LoadGOPHeaderContainer(false);
        pic_ = manager.LoadPicHeaderContainer(false);
        containerGeneration_ = manager.Generation();
        // Each container needs at least one real record plus its end record.
        if (seq_->Count() < 2 || pic_->Count() < 2) {
            ThrowIfDVDErrMsg(code::kNoStreamData, "header containers hold no entry");
        }
        // Pictures are sorted by file offset so Find by offset and ++unit_ follow file order.
        pic_->SortBy(HeaderOffsetComparator);
        firstEntryOffset_ = seq_->At(0).sort.offset;
        entry_ = seq_->Find(HeaderSortUnit{0, 0}, false, true, nullptr);
        unit_ = pic_->Find(HeaderSortUnit{0, 0}, false, true, nullptr);
        // Both cursors start at their first records, and reads start at the first picture.
        position_ = static_cast<int64_t>(unit_->sort.offset);
        return 0;
    });
    if (result != 0) CloseNavigation();
    return result;
}

int32_t MPEGVideoStreamAVTree::CloseNavigation() {
    navigationOpen_ = false;
    seq_ = nullptr;
    gop_ = nullptr;
    pic_ = nullptr;
    return 0;
}

void MPEGVideoStreamAVTree::Navigation() {
    ThrowIfDVDErr(OpenNavigation());
}

int32_t MPEGVideoStreamAVTree::GetVideoFormat() {
    // videoFormat_ 2 means not yet known. Parameter value 1 is cached as 1 (PAL) and 2 as 0
    // (NTSC); other values raise.
    if (videoFormat_ != 2) return videoFormat_;
    ThrowIfDVDErr(EnsureOpen());
    int32_t format = 0;
    auto* manager = dynamic_cast<MPEGVideoParamManager*>(GetParamManager());
    if (manager == nullptr || manager->GetParam(video_param::kVideoFormat, format) != 0) {
        ThrowBRErr(1);
    }
    if (format == 1) return videoFormat_ = 1;
    if (format == 2) return videoFormat_ = 0;
    ThrowDVDErrMsg(code::kBadVideoFormat, "MPEGVideoStream does not have proper video op format");
}

SeqHeaderContainer::Iterator MPEGVideoStreamAVTree::LocateEntryPoint(double seconds) {
    const uint32_t target = FieldsOf(seconds);
    bool haveAfter = false;
    bool haveBefore = false;
    // The "after" candidate is at or after the target field, or "before" at or before it; records
    // counted as the end are dropped from both.
    auto after = seq_->Find(HeaderSortUnit{0, target}, false, true, &haveAfter);
    if (haveAfter && AtEnd(*seq_, after)) haveAfter = false;
    if (haveAfter && after->sort.fieldTime == target) return after;
    auto before = seq_->Find(HeaderSortUnit{0, target}, true, true, &haveBefore);
    // Walks back past end-like records, giving up at the first record.
    while (haveBefore && AtEnd(*seq_, before)) {
        haveBefore = !before.IsFirst();
        if (haveBefore) --before;
    }
    if (haveAfter && haveBefore) {
        const uint32_t afterDistance = after->sort.fieldTime - target;
        const uint32_t beforeDistance = target - before->sort.fieldTime;
        // A tie goes to the earlier record. Example: entries at fields 0 and 30 with target 15 are
        // both 15 away, so field 0 wins.
        return afterDistance < beforeDistance ? after : before;
    }
    if (haveAfter) return after;
    if (haveBefore) return before;
    ThrowDVDErrMsg(video_code::kNoEntryPoint, "Unable to locate a valid potential entry point");
}

int32_t MPEGVideoStreamAVTree::SeekToTime(double seconds) {
    return Answer([&] {
        Navigation();
        const auto entry = LocateEntryPoint(seconds);
        bool found = false;
        // The entry's picture must be in the picture container at the same offset and must not be
        // its end record.
        const auto unit = pic_->Find(HeaderSortUnit{entry->sort.offset, 0}, false, true, &found);
        if (!found || unit.IsLast() || unit->sort.offset != entry->sort.offset) {
            ThrowIfDVDErrMsg(video_code::kOffsetMismatch,
                             "Offset of sequence header and pic header offsets should match");
        }
        unit_ = unit;
        position_ = static_cast<int64_t>(unit->sort.offset);
        return 0;
    });
}

// At the end record the cursor steps back, so it stays on the last real picture and repeated calls
// keep answering kEndOfStream.
int32_t MPEGVideoStreamAVTree::NextAU() {
    return Answer([&] {
        Navigation();
        ++unit_;
        if (unit_.IsLast()) {
            --unit_;
            return code::kEndOfStream;
        }
        position_ = static_cast<int64_t>(unit_->sort.offset);
        return 0;
    });
}

AUInfo* MPEGVideoStreamAVTree::GetCurrentAU() {
    try {
        Navigation();
        // The end record only closes the last picture: it is never an access unit.
        if (unit_.IsLast()) return nullptr;
        const double period = Period();
        const auto& picture = *unit_;
        auto next = unit_;
        ++next;
        const uint8_t flags = picture.element.flags;
        // startTime and duration come from field counts, size from the next record's offset, even
        // when that is the end record, and offset relative to the first sequence header.
        unitInfo_.startTime = picture.sort.fieldTime * period;
        unitInfo_.duration = picture.element.fields * period;
        unitInfo_.size = static_cast<uint32_t>(next->sort.offset - picture.sort.offset);
        unitInfo_.offset = picture.sort.offset - firstEntryOffset_;
        unitInfo_.headersPrecede = picture.element.headerBytes != 0 ? 1 : 0;
        unitInfo_.sequenceEnd = 0;
        unitInfo_.picPosition = picture.element.headerBytes;
        unitInfo_.temporalRef = picture.element.temporalReference;
        // Flag bits 7-6 give the picture type, 5-4 the structure, 3 top field first and 2 repeat
        // first field. Example: 0x48 gives type 1, structure 0, top field first 1 and repeat 0.
        unitInfo_.picType = (flags >> 6) & 3;
        unitInfo_.picStruct = (flags >> 4) & 3;
        unitInfo_.topFieldFirst = (flags >> 3) & 1;
        unitInfo_.repeatFirstField = (flags >> 2) & 1;
        return &unitInfo_;
    } catch (...) {
        return nullptr;
    }
}

int32_t MPEGVideoStreamAVTree::SeekToEntryPoint(double seconds) {
    return Answer([&] {
        Navigation();
        // Moves only entry_; unit_ keeps its place until SeekToTime or NextAU.
        entry_ = LocateEntryPoint(seconds);
        position_ = static_cast<int64_t>(entry_->sort.offset);
        return 0;
    });
}

int32_t MPEGVideoStreamAVTree::NextEntryPoint() {
    return Answer([&] {
        Navigation();
        ++entry_;
        if (AtEnd(*seq_, entry_)) {
            --entry_;
            return code::kEndOfStream;
        }
        position_ = static_cast<int64_t>(entry_->sort.offset);
        return 0;
    });
}

// Describes the span from the current entry record to the next one; the picture at the entry's
// offset supplies the type, structure and field flags.
AUInfo* MPEGVideoStreamAVTree::GetEntryPointInfo() {
    try {
        Navigation();
        const double period = Period();
        const auto& entry = *entry_;
        auto nextEntry = entry_;
        ++nextEntry;
        bool found = false;
        const auto picture = pic_->Find(HeaderSortUnit{entry.sort.offset, 0}, false, true, &found);
        if (!found || picture->sort.offset != entry.sort.offset) {
            ThrowIfDVDErrMsg(video_code::kOffsetMismatch,
                             "Offset of sequence header and pic header should match");
        }
        const uint8_t flags = picture->element.flags;
        entryInfo_.startTime = entry.sort.fieldTime * period;
        entryInfo_.duration =
            (static_cast<double>(nextEntry->sort.fieldTime) - entry.sort.fieldTime) * period;
        entryInfo_.size = static_cast<uint32_t>(nextEntry->sort.offset - entry.sort.offset);
        entryInfo_.offset = entry.sort.offset - firstEntryOffset_;
        // An entry point always starts with its sequence header.
        entryInfo_.headersPrecede = 1;
        entryInfo_.sequenceEnd = 0;
        entryInfo_.picPosition = picture->element.headerBytes;
        entryInfo_.temporalRef = picture->element.temporalReference;
        entryInfo_.picType = (flags >> 6) & 3;
        entryInfo_.picStruct = (flags >> 4) & 3;
        entryInfo_.topFieldFirst = (flags >> 3) & 1;
        entryInfo_.repeatFirstField = (flags >> 2) & 1;
        return &entryInfo_;
    } catch (...) {
        return nullptr;
    }
}

int32_t MPEGVideoStreamAVTree::OpenMeat() {
    if (IsProxy()) return code::kProxyStream;
    // Opening is idempotent; a failure releases whatever was made.
    if (meatOpen_) return 0;
    const int32_t result = Answer([&] {
        raw_ = OpenRawFileStream();
        buffered_ = std::make_unique<buffered_rt_stream>(raw_.get(), kRawBufferSize, 0, nullptr);
        if (buffered_->GetStatus() != 0) ThrowIfDVDErr(code::kNoReader);
        meatOpen_ = true;
        return 0;
    });
    if (result != 0) CloseMeat();
    return result;
}

int32_t MPEGVideoStreamAVTree::CloseMeat() {
    // The buffered reader holds a raw pointer to raw_, so it is released first.
    buffered_.reset();
    raw_.reset();
    meatOpen_ = false;
    return 0;
}

int32_t MPEGVideoStreamAVTree::ReadAt(void* buffer, uint32_t count, int64_t offset) {
    if (const int32_t result = OpenMeat(); result != 0) return result;
    // Counts above INT32_MAX are refused because the buffered Read takes an int32 count.
    if (!buffered_ || count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return code::kNoStreamData;
    }
    // The offset comes from the caller and the position from stored headers: a sum past the
    // 64-bit range reads nothing.
    int64_t at = 0;
    if (__builtin_add_overflow(position_, offset, &at)) return video_code::kShortRead;
    // Positioned reads of the buffered stream bypass its ring; a seek then a read goes through
    // it, so the muxer's pack-sized reads reach the file 128 KiB at a time.
    if (const int32_t moved = buffered_->SetReadPosition(at); moved != 0) return moved;
    int32_t done = 0;
    const int32_t result = buffered_->Read(buffer, static_cast<int32_t>(count), &done);
    // A successful read that returns fewer bytes than asked counts as a short read.
    if (result == 0 && done != static_cast<int32_t>(count)) return video_code::kShortRead;
    return result;
}

int32_t MPEGVideoStreamAVTree::Save() {
    // Proxies and streams without a tree have nothing to store and answer 0.
    if (GetStreamTree() == nullptr || IsProxy()) return 0;
    return Answer([&] {
        if (auto* manager =
                dynamic_cast<MPEGVideoParamManagerAVTree*>(SharedData()->ParamManager())) {
            manager->SaveHeaderContainers();
        }
        ThrowIfDVDErr(MPEGMotionVideoStream::Save());
        return 0;
    });
}

int32_t MPEGVideoStreamAVTree::SetLine21(bool, const std::string&, double, bool, const std::string&,
                                         double) {
    return code::kNotSupported;
}

int32_t MPEGVideoStreamAVTree::GetLine21BytesBefore(uint32_t) {
    return 0;
}

int64_t MPEGVideoStreamAVTree::Size(double start, double end, bool line21) {
    if (line21) ThrowDVDErrMsg(code::kNotSupported, "Line 21 not yet implemented for AVTree video");
    // Answers 0 when navigation fails or the range is reversed.
    if (OpenNavigation() != 0 || start > end) return 0;
    const AUInfo* current = GetEntryPointInfo();
    // The current entry point's start time is kept so the cursor can be restored afterward.
    const double remembered = current != nullptr ? current->startTime : 0.0;
    int64_t result = 0;
    try {
        ThrowIfDVDErrMsg(SeekToEntryPoint(end),
                         " MPEGVideoStreamAVTree::Size err LocatePE endTime");
        uint64_t endOffset = entry_->sort.offset;
        // When the end reaches the stream's full duration in fields, the next record's offset is
        // used so the final span is counted.
        if (FieldsOf(end) >= FieldsOf(GetDuration())) {
            auto next = entry_;
            ++next;
            endOffset = next->sort.offset;
        }
        ThrowIfDVDErrMsg(SeekToEntryPoint(start),
                         " MPEGVideoStreamQT::Size err LocatePE startTime");
        result = static_cast<int64_t>(endOffset - entry_->sort.offset);
    } catch (...) {
        result = 0;
    }
    // Restores entry_ and position_ to the entry nearest the remembered time, including after a
    // failure.
    SeekToEntryPoint(remembered);
    return result;
}

int64_t MPEGVideoStreamAVTree::GetSize(bool line21) {
    if (EnsureOpen() != 0) return 0;
    const AVTreeNode* size = GetStreamTree()->FindChild("Size");
    int64_t bytes = size != nullptr ? size->GetInt64() : 0;
    if (line21) {
        try {
            const double duration = GetDuration();
            // Adds 9 bytes per tenth of a second plus 3 per field. Example: 2 s of NTSC adds 20 x
            // 9 + 120 x 3 = 540 bytes. If the duration or field period raises, the plain size is
            // answered.
            bytes += Rounded(duration * 10) * 9 + Rounded(duration / GetFieldPeriod()) * 3;
        } catch (...) {
            return bytes;
        }
    }
    return bytes;
}

int32_t MPEGVideoStreamAVTree::GetOpenCost() {
    // Proxies and streams whose raw file is already open cost nothing to open.
    if (IsProxy() || meatOpen_) return 0;
    try {
        return ComputeOpenCost();
    } catch (...) {
        return 0;
    }
}

void MPEGVideoStreamAVTree::WriteInfo(AVTree* descriptor) {
    MPEGMotionVideoStream::WriteInfo(descriptor);
    AVTree* copy = AsTree(descriptor->FindChild("StreamTree"));
    if (copy == nullptr) return;
    if (AVTree* params = AsTree(copy->FindChild("MPEGVideoParams"))) {
        // Drops the container and raw file keys from the descriptor's copy of the stream tree,
        // leaving the other parameters.
        for (const char* key : {"ParamDataFile", "Seq_Header", "GOP_Header", "Pic_Header"}) {
            if (params->FindChild(key) != nullptr) params->Remove(key);
        }
    }
    if (copy->FindChild("RawFile") != nullptr) copy->Remove("RawFile");
}

const std::vector<std::unique_ptr<Source>>& MPEGVideoStreamAVTree::GetSources() {
    ThrowIfDVDErr(EnsureOpen());
    if (dynamic_cast<MPEGVideoStreamData*>(SharedData()) == nullptr) {
        ThrowBRErrMsg(1, "No stream data for MPEGVideoStreamAVTree");
    }
    return GetSourceList().Sources();
}

}  // namespace lumora
