/*
 * Serves a test stream whose access units come from a table of sizes and one shared per-unit
 * duration, both kept in the stream tree, and whose bytes come from the raw file. SetTable writes
 * the table and drops any cached navigation. OpenNavigation copies the sizes, plus their running
 * byte offsets, into memory on first use. SeekToTime, NextAU, GetCurrentAU and ReadAt each call it
 * first, so callers never open navigation themselves. The entry-point methods forward to the unit
 * methods, so every unit is also an entry point. TableStreamClasses swaps this class in for
 * session types 5, 6 and 9 and restores the earlier classes when it is destroyed.
 */
#include "table_stream.h"

#include <cmath>

#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/stream_classes.h"
#include "tree/multi_node.h"

namespace lumora::testing {

namespace code = session_code;

// Shared by every TableStream and never reset in this file, so it keeps counting across streams
// and tests.
int TableStream::classStepRuns = 0;

TableStream::TableStream(AVTree* info, const std::string& folder, DVDBaseSession* session,
                         int32_t reportedType, int32_t sessionType)
    : DVDBaseStream(info, folder, session, StreamDataMaker()),
      reportedType_(reportedType),
      sessionType_(sessionType) {
    // au_ is default-constructed, and GetCurrentAU fills only time, duration, size and offset, so
    // each constructor sets the stream type here.
    au_.streamType = reportedType;
}

TableStream::TableStream(AVTree* descriptor, DVDBaseSession* session, int32_t reportedType,
                         int32_t sessionType)
    : DVDBaseStream(descriptor, session, StreamDataMaker()),
      reportedType_(reportedType),
      sessionType_(sessionType) {
    au_.streamType = reportedType;
}

TableStream::TableStream(const TableStream& other)
    : DVDBaseStream(other), reportedType_(other.reportedType_), sessionType_(other.sessionType_) {
    // Only the two type fields are copied explicitly; the copy's unit vectors and raw file handle
    // start empty.
    au_.streamType = reportedType_;
}

int32_t TableStream::EnsureOpen() {
    // Each time EnsureOpenWith runs the lambda, the counter goes up and a param manager is
    // installed over the stream tree's TestParams subtree, which GetOrAddTree creates if it is
    // missing.
    return EnsureOpenWith(false, [this] {
        ++classStepRuns;
        SharedData()->SetParamManager(
            std::make_unique<DVDStreamParamManager>(GetStreamTree()->GetOrAddTree("TestParams")));
    });
}

void TableStream::UpgradeParams() {
    AVTree* tree = GetStreamTree();
    const AVTreeNode* runs = tree->FindChild("ParamsUpgraded");
    // A missing node counts as 0 upgrades, so the first call stores 1 and the second stores 2.
    tree->SetInt("ParamsUpgraded", runs != nullptr ? runs->GetInt() + 1 : 1);
}

void TableStream::SetTable(const std::vector<uint32_t>& sizes, double duration) {
    ThrowIfDVDErr(EnsureOpen());
    AVTree* tree = GetStreamTree();
    // The old array is removed first so that the tree ends up holding only the new sizes.
    if (tree->FindChild("AUTable") != nullptr) tree->Remove("AUTable");
    AVTreeArray* table = tree->AddArray("AUTable");
    for (const uint32_t size : sizes) table->AppendInt(static_cast<int32_t>(size));
    tree->SetDouble("AUDuration", duration);
    // Drops the cached vectors, so the next navigation call reloads the new table instead of
    // serving the old one.
    CloseNavigation();
}

int32_t TableStream::OpenNavigation() {
    if (IsProxy()) return code::kProxyStream;
    // Keeps the cached table and current_ as they are, which is what lets repeated seeks and
    // NextAU calls advance instead of restarting at unit 0.
    if (navigationOpen_) return 0;
    if (const int32_t result = EnsureOpen(); result != 0) return result;
    if (IsPromise()) return code::kNotAvailable;
    try {
        const AVTree* tree = GetStreamTree();
        const AVTreeArray* table = AsArray(tree->FindChild("AUTable"));
        if (table == nullptr) return code::kNotAvailable;
        duration_ = tree->Get("AUDuration")->GetDouble();
        sizes_.clear();
        offsets_.clear();
        sizes_.reserve(table->Count());
        offsets_.reserve(table->Count());
        // Offsets are running sums of the sizes; for example, sizes {10, 20, 5} give offsets {0,
        // 10, 30}.
        uint64_t offset = 0;
        for (size_t index = 0; index < table->Count(); ++index) {
            const uint32_t size = table->GetChild(index)->GetUInt32();
            sizes_.push_back(size);
            offsets_.push_back(offset);
            offset += size;
        }
        current_ = 0;
        navigationOpen_ = true;
        return 0;
    } catch (...) {
        // Any exception thrown while reading the tree leaves navigation closed, so a later call
        // tries again from scratch.
        CloseNavigation();
        return code::kUnexpected;
    }
}

int32_t TableStream::CloseNavigation() {
    navigationOpen_ = false;
    sizes_.clear();
    offsets_.clear();
    return 0;
}

int32_t TableStream::SeekToTime(double seconds) {
    if (const int32_t result = OpenNavigation(); result != 0) return result;
    if (seconds < 0.0 || duration_ <= 0.0) return code::kEndOfStream;
    // Each unit lasts duration_ seconds. With 0.5 s units, 1.2 s gives floor(2.4) = 2, the third
    // unit. With three units, 1.5 s gives index 3, which returns end of stream and leaves current_
    // unchanged.
    const double index = std::floor(seconds / duration_);
    if (index >= static_cast<double>(sizes_.size())) return code::kEndOfStream;
    current_ = static_cast<size_t>(index);
    return 0;
}

int32_t TableStream::NextAU() {
    if (const int32_t result = OpenNavigation(); result != 0) return result;
    // On the last unit, or when the table is empty, current_ moves past the end. GetCurrentAU then
    // returns null and sets kNoStreamData.
    if (current_ + 1 >= sizes_.size()) {
        current_ = sizes_.size();
        return code::kEndOfStream;
    }
    ++current_;
    return 0;
}

AUInfo* TableStream::GetCurrentAU() {
    if (OpenNavigation() != 0) return nullptr;
    if (current_ >= sizes_.size()) {
        lastError_ = code::kNoStreamData;
        return nullptr;
    }
    // With 0.5 s units, unit 2 starts at 1.0 s. The same au_ is refilled on every call, so the
    // returned pointer always shows the latest unit.
    au_.startTime = static_cast<double>(current_) * duration_;
    au_.duration = duration_;
    au_.size = sizes_[current_];
    au_.offset = offsets_[current_];
    return &au_;
}

int32_t TableStream::OpenMeat() {
    if (IsProxy()) return code::kProxyStream;
    if (IsPromise()) return code::kNotAvailable;
    if (meatOpen_) return 0;
    raw_ = std::make_unique<std::ifstream>(GetRawFilePath(), std::ios::binary);
    // A file that fails to open leaves no stream object behind and meatOpen_ stays false.
    if (!*raw_) {
        CloseMeat();
        return code::kNotAvailable;
    }
    meatOpen_ = true;
    return 0;
}

int32_t TableStream::CloseMeat() {
    raw_.reset();
    meatOpen_ = false;
    return 0;
}

int32_t TableStream::ReadAt(void* buffer, uint32_t count, int64_t offset) {
    if (const int32_t result = OpenMeat(); result != 0) return result;
    if (OpenNavigation() != 0 || current_ >= offsets_.size()) return code::kNoStreamData;
    // Clears the eof or fail state a previous short read left behind; otherwise seekg and read
    // would do nothing.
    raw_->clear();
    // offset is relative to the current unit: if the unit starts at byte 30 and offset is 4,
    // reading starts at byte 34.
    raw_->seekg(static_cast<std::streamoff>(offsets_[current_] + static_cast<uint64_t>(offset)));
    raw_->read(static_cast<char*>(buffer), count);
    return raw_->gcount() == static_cast<std::streamsize>(count) ? 0 : code::kEndOfStream;
}

int64_t TableStream::GetSize(bool) {
    if (EnsureOpen() != 0) return 0;
    // Reads the tree rather than the cached vectors, so the size is right without open navigation
    // and right after SetTable.
    const AVTreeArray* table = AsArray(GetStreamTree()->FindChild("AUTable"));
    if (table == nullptr) return 0;
    int64_t total = 0;
    for (size_t index = 0; index < table->Count(); ++index) {
        total += table->GetChild(index)->GetUInt32();
    }
    return total;
}

int64_t TableStream::Size(double, double, bool line21) {
    // The time range is ignored, so the whole table's size is returned.
    return GetSize(line21);
}

double TableStream::GetDuration() {
    if (EnsureOpen() != 0) return 0.0;
    const AVTree* tree = GetStreamTree();
    const AVTreeArray* table = AsArray(tree->FindChild("AUTable"));
    const AVTreeNode* duration = tree->FindChild("AUDuration");
    if (table == nullptr || duration == nullptr) return 0.0;
    // Three units of 0.5 s give 1.5 s.
    return static_cast<double>(table->Count()) * duration->GetDouble();
}

int32_t TableStream::GetBitRate() {
    const double duration = GetDuration();
    if (duration <= 0.0) return 0;
    // Bits per second, rounded to nearest: 35 bytes over 1.5 s gives 280 / 1.5 = 186.67, which
    // becomes 187.
    return static_cast<int32_t>(
        std::floor(static_cast<double>(GetSize(false)) * 8 / duration + 0.5));
}

// Session stream types are small numbers; every registered one lies below this.
constexpr int32_t kSessionTypeLimit = 256;

TableStreamClasses::TableStreamClasses() {
    // Every class registered for types 0 through 255 is saved and unregistered, so afterwards
    // those types hold only the three table registrations.
    for (int32_t type = 0; type < kSessionTypeLimit; ++type) {
        if (auto found = FindStreamClass(type)) {
            earlier_.emplace(type, std::move(*found));
            UnregisterStreamClass(type);
        }
    }
    // Each pair is (session type, reported type). The lambdas capture the pair by value, so each
    // registration keeps its own types.
    for (const auto& [sessionType, reported] :
         {std::pair{5, 5}, std::pair{6, 6}, std::pair{9, 1}}) {
        RegisterStreamClass(
            sessionType,
            StreamClass{[=](AVTree* info, const std::string& folder, DVDBaseSession* session) {
                            return new TableStream(info, folder, session, reported, sessionType);
                        },
                        [=](AVTree* descriptor, DVDBaseSession* session) {
                            return new TableStream(descriptor, session, reported, sessionType);
                        }});
    }
}

TableStreamClasses::~TableStreamClasses() {
    UnregisterStreamClass(5);
    UnregisterStreamClass(6);
    UnregisterStreamClass(9);
    // Types 5, 6 and 9 are cleared first, so a saved class for one of them is registered into a
    // free slot.
    for (auto& [type, streamClass] : earlier_) RegisterStreamClass(type, std::move(streamClass));
}

}  // namespace lumora::testing
