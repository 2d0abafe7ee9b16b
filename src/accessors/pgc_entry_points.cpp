// The program-chain accessor's entry points and tracks.
#include <string>
#include <vector>

#include "accessors/accessor_support.h"
#include "accessors/pgc_accessor.h"

namespace lumora {

// Answers questions about the current program chain's "entryPoint" and "track" arrays. Each call
// fetches the element again through ElementOrError, so nothing is cached between calls. Every
// by-type track lookup goes through TrackIndexesOfType, which scans the whole track array. The
// first, last, n-th and counted variants all pick from that one list of indexes. Entry point
// cursors get no owner, while track cursors get the program chain as owner.
int32_t CPGCArrayAccessor::GetEntryPointCount() const {
    return static_cast<int32_t>(GetArrayAt(ElementOrError(), "entryPoint")->Count());
}

CBPArrayAccessor CPGCArrayAccessor::GetEntryPointArray(int32_t index) const {
    return CBPArrayAccessor(GetArrayAt(ElementOrError(), "entryPoint"), index, nullptr);
}

bool CPGCArrayAccessor::GetEntryPointByNumber(int32_t n, CBPArrayAccessor& cursor) const {
    // Numbers are 1-based: with 5 entry points, n = 3 gives the cursor on index 2, and n = 0 or 6
    // returns false with the cursor untouched.
    if (n < 1 || n > GetEntryPointCount()) return false;
    cursor = GetEntryPointArray(n - 1);
    return true;
}

bool CPGCArrayAccessor::GetEntryPointID(int32_t n, std::string& id) const {
    CBPArrayAccessor cursor;
    if (!GetEntryPointByNumber(n, cursor)) return false;
    id = cursor.GetName();
    return true;
}

int32_t CPGCArrayAccessor::GetProgramCount() const {
    // Unlike GetEntryPointCount, this looks the array up with FindChild and returns 0 when it is
    // absent. An entry point without "bPointType" is not counted.
    const AVTreeArray* entryPoints = AsArray(ElementOrError()->FindChild("entryPoint"));
    if (entryPoints == nullptr) return 0;
    int32_t programs = 0;
    for (size_t index = 0; index < entryPoints->Count(); ++index) {
        const AVTreeNode* type = entryPoints->GetChild(index)->FindPath("bPointType");
        if (type != nullptr && type->GetString() == kProgramEntryType) ++programs;
    }
    return programs;
}

void CPGCArrayAccessor::GetEntryPointCounts(int32_t& all, int32_t& programs) const {
    all = GetEntryPointCount();
    programs = GetProgramCount();
}

int32_t CPGCArrayAccessor::GetTrackCount() const {
    return static_cast<int32_t>(GetArrayAt(ElementOrError(), "track")->Count());
}

CTrackArrayAccessor CPGCArrayAccessor::GetTrackAt(int32_t index) const {
    AVTree* element = ElementOrError();
    return CTrackArrayAccessor(GetArrayAt(element, "track"), index, element);
}

// The indexes are positions in the whole "track" array: for tracks video, audio, audio, the audio
// indexes are 1 and 2.
std::vector<int32_t> CPGCArrayAccessor::TrackIndexesOfType(int32_t type) const {
    std::vector<int32_t> indexes;
    const int32_t count = GetTrackCount();
    for (int32_t index = 0; index < count; ++index) {
        if (GetTrackAt(index).GetTrackType() == type) indexes.push_back(index);
    }
    return indexes;
}

bool CPGCArrayAccessor::FindTrackOfType(int32_t type, CTrackArrayAccessor& cursor) const {
    const std::vector<int32_t> indexes = TrackIndexesOfType(type);
    if (indexes.empty()) return false;
    cursor = GetTrackAt(indexes.front());
    return true;
}

bool CPGCArrayAccessor::FindLastTrackOfType(int32_t type, CTrackArrayAccessor& cursor) const {
    const std::vector<int32_t> indexes = TrackIndexesOfType(type);
    if (indexes.empty()) return false;
    cursor = GetTrackAt(indexes.back());
    return true;
}

CTrackArrayAccessor CPGCArrayAccessor::GetTrackOfType(int32_t type, int32_t n) const {
    const std::vector<int32_t> indexes = TrackIndexesOfType(type);
    if (n < 0 || n >= static_cast<int32_t>(indexes.size())) return CTrackArrayAccessor();
    return GetTrackAt(indexes[static_cast<size_t>(n)]);
}

int32_t CPGCArrayAccessor::GetTrackCountOfType(int32_t type) const {
    return static_cast<int32_t>(TrackIndexesOfType(type).size());
}

int32_t CPGCArrayAccessor::GetLogicalTrackCount(int32_t type) const {
    // Only changes between neighbouring tracks of the type are counted, starting from 0. So
    // sequences 1, 1, 2 give 2, sequences 0, 0 give 0, and 1, 2, 1 give 3.
    int32_t previous = 0;
    int32_t count = 0;
    for (int32_t index : TrackIndexesOfType(type)) {
        const int32_t sequence = GetTrackAt(index).GetLogicalSequence();
        if (sequence != previous) ++count;
        previous = sequence;
    }
    return count;
}

}  // namespace lumora
