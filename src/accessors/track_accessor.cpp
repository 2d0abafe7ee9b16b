/*
 * Implements the track cursor over a program chain's "track" array: defaults for a new track, type
 * and decode-type texts read and written through name tables, tracks inserted in type order and
 * renumbered per run of one type, and the "stream" array kept in start-time order. Stream cursors
 * and new IDs both need the script root. ScriptRoot reaches it from the owner, the program-chain
 * element, through its parent array to that array's parent. Each step raises a check with the
 * caller's text when it is missing.
 */
#include "accessors/track_accessor.h"

#include <cmath>
#include <iterator>

#include "accessors/accessor_support.h"
#include "editors/track_types.h"

namespace lumora {

namespace {

// Text stored when a type code has no name, both in new tracks and in SetTrackType.
constexpr const char* kNoTrackType = "NONE";

/// How far the time lies from the stream [start, end): 0 inside it, else to its nearer end.
/// Ranking candidates by this keeps the nearest stream, wherever the streams lie.
double DistanceToStream(double time, double start, double end) {
    if (time < start) return start - time;
    if (time > end) return time - end;
    return 0;
}

}  // namespace

CTrackArrayAccessor::~CTrackArrayAccessor() = default;

AVTree* CTrackArrayAccessor::Element() const {
    return RequireTree(mTree);
}

void CTrackArrayAccessor::InitElement() {
    AVTree* track = Element();
    track->SetString("trackName", "");
    track->SetString("trackType", kNoTrackType);
    track->SetInt("logicalSequence", 0);
    track->SetBool("lock", false);
    track->SetBool("dirty", true);
    track->SetInt64("trackSize", 0);
    track->SetBool("active", false);
    track->SetString("decodeType", "PANSCAN");
    track->GetOrAddArray("stream");
}

int32_t CTrackArrayAccessor::GetTrackType() const {
    const int32_t code = LookupCodeByName(Element()->Get("trackType")->GetString(), kTrackTypeNames,
                                          std::size(kTrackTypeNames));
    // An unknown text, a negative lookup, reads as kTrackNone instead of failing.
    return code < 0 ? kTrackNone : code;
}

void CTrackArrayAccessor::SetTrackType(int32_t type) {
    const std::string name = LookupNameByCode(type, kTrackTypeNames, std::size(kTrackTypeNames));
    Element()->SetString("trackType", name.empty() ? kNoTrackType : name);
}

void CTrackArrayAccessor::SetDecodeType(int32_t type) {
    AVTree* track = Element();
    const std::string name = LookupNameByCode(type, kDecodeTypeNames, std::size(kDecodeTypeNames));
    if (!name.empty()) track->SetString("decodeType", name);
}

void CTrackArrayAccessor::SetTrackName(std::string_view name) {
    Element()->SetString("trackName", name);
}

int32_t CTrackArrayAccessor::GetLogicalSequence() const {
    return Element()->Get("logicalSequence")->GetInt();
}

void CTrackArrayAccessor::SetLogicalSequence(int32_t sequence) {
    Element()->SetInt("logicalSequence", sequence);
}

void CTrackArrayAccessor::SetTrackSize(int64_t size) {
    Element()->SetInt64("trackSize", size);
}

void CTrackArrayAccessor::SetActive(bool value) {
    Element()->SetBool("active", value);
}

bool CTrackArrayAccessor::IsLocked() const {
    return Element()->Get("lock")->GetBool();
}

void CTrackArrayAccessor::SetLock(bool value) {
    Element()->SetBool("lock", value);
}

void CTrackArrayAccessor::SetDirty() {
    Element()->SetBool("dirty", true);
}

int CTrackArrayAccessor::AppendTrack(bool renumber) {
    RequireCheck(mArray != nullptr, "mArray != 0");
    const int index = AppendNamed(NewTrackID());
    if (renumber) RenumberLogicalSequences();
    return index;
}

int CTrackArrayAccessor::AddTrack(int32_t type, bool renumber) {
    RequireCheck(mArray != nullptr, "mArray != 0");
    const int count = GetCount();
    int index = 0;
    // Stops at the first track with a larger code: types 1, 1, 2, 3 and a new type 2 give index 3,
    // after the existing 2.
    while (index < count && CTrackArrayAccessor(mArray, index, mOwner).GetTrackType() <= type)
        ++index;
    return InsertTrackAt(index, type, renumber);
}

int CTrackArrayAccessor::InsertTrackAt(int index, int32_t type, bool renumber) {
    RequireCheck(mArray != nullptr, "mArray != 0");
    // An index equal to the count appends.
    RequireCheck(index >= 0 && index <= GetCount(), "inBefore >= 0 && inBefore <= GetCount()");
    InsertNew(NewTrackID(), index);
    // Writes through the cursor, so it relies on InsertNew leaving the cursor on the new track.
    SetTrackType(type);
    if (renumber) RenumberLogicalSequences();
    return index;
}

void CTrackArrayAccessor::RenumberLogicalSequences() {
    const int count = GetCount();
    if (count == 0) return;
    int32_t previousType = CTrackArrayAccessor(mArray, 0, mOwner).GetTrackType();
    int32_t lastSubpicture = 0;
    int32_t number = 0;
    for (int index = 0; index < count; ++index) {
        CTrackArrayAccessor track(mArray, index, mOwner);
        const int32_t type = track.GetTrackType();
        // A change of type restarts the numbering at 1.
        if (type != previousType) {
            lastSubpicture = 0;
            number = 0;
        }
        int32_t next = number + 1;
        if (type == kTrackSubpicture) {
            const int32_t current = track.GetLogicalSequence();
            // The old sequence is read before it is overwritten, so subpicture sequences 2, 2, 5
            // in one run become 1, 1, 2; a zero on either side never shares.
            if (lastSubpicture != 0 && current != 0 && lastSubpicture == current) next = number;
            lastSubpicture = current;
        }
        track.SetLogicalSequence(next);
        previousType = type;
        number = next;
    }
}

AVTreeArray* CTrackArrayAccessor::Streams() const {
    return GetArrayAt(Element(), "stream");
}

int CTrackArrayAccessor::GetStreamCount() const {
    return static_cast<int>(Streams()->Count());
}

CStreamArrayAccessor CTrackArrayAccessor::GetStreamAt(int index) const {
    AVTreeArray* streams = Streams();
    AVTree* root = ScriptRoot("pgcTree != 0", "pgcArray != 0", "root != 0");
    return CStreamArrayAccessor(streams, index, root);
}

CStreamArrayAccessor CTrackArrayAccessor::AddStreamAtTime(double time) {
    // A non-finite time is refused before anything is inserted.
    RequireFiniteValue("pgcRelativeStartTime", time);
    CStreamArrayAccessor cursor = GetStreamAt(0);
    const std::string id = NewStreamID();
    const int count = cursor.GetCount();
    if (count == 0) {
        cursor.AppendNamed(id);
    } else {
        int before = 0;
        // Stops before the first stream starting at or after the time: starts 0, 10, 20 and time
        // 10 give index 1, ahead of the existing stream at 10.
        while (before < count &&
               CStreamArrayAccessor(cursor.GetArray(), before, nullptr).GetPgcRelativeStartTime() <
                   time)
            ++before;
        cursor.InsertNew(id, before);
    }
    // Relies on AppendNamed and InsertNew leaving the cursor on the new stream.
    cursor.SetPgcRelativeStartTime(time);
    return cursor;
}

bool CTrackArrayAccessor::FindStreamAtTime(double time, CStreamArrayAccessor& cursor,
                                           double tolerance) const {
    const CStreamArrayAccessor streams = GetStreamAt(0);
    const int count = streams.GetCount();
    if (count == 0) return false;
    const double low = time - tolerance;
    const double high = time + tolerance;
    int found = -1;
    int candidate = -1;
    double candidateDistance = 0;
    for (int index = 0; index < count && found < 0; ++index) {
        const CStreamArrayAccessor stream(streams.GetArray(), index, streams.GetOwner());
        const double start = stream.GetPgcRelativeStartTime();
        const double end = start + stream.GetPgcRelativePlayTime();
        // With tolerance 0 the first test never holds, so only containment counts, and a stream's
        // end lies outside it.
        if (std::fabs(time - start) < tolerance || (start <= time && time < end)) {
            found = index;
        } else if (tolerance != 0 && end > low && start < high) {
            const double distance = DistanceToStream(time, start, end);
            if (candidate < 0 || distance < candidateDistance) {
                candidate = index;
                candidateDistance = distance;
            }
        }
    }
    // Candidates are used only when no stream was hit directly.
    if (found < 0) found = candidate;
    if (found < 0) return false;
    cursor = CStreamArrayAccessor(streams.GetArray(), found, streams.GetOwner());
    return true;
}

bool CTrackArrayAccessor::MoveStreamToTimeOrder(const CStreamArrayAccessor& stream) {
    if (IsLocked()) return false;
    AVTreeArray* streams = Streams();
    const int count = static_cast<int>(streams->Count());
    // A cursor from another track's array is refused rather than moved.
    if (count == 0 || stream.GetArray() != streams) return false;
    const double start = stream.GetPgcRelativeStartTime();
    const int from = stream.GetIndex();
    int before = 0;
    // The scan steps over the stream's own slot: starts 0, 15, 10, 20, moving index 1, give before
    // = 3 for Move.
    while (before < count &&
           (before == from ||
            CStreamArrayAccessor(streams, before, nullptr).GetPgcRelativeStartTime() < start))
        ++before;
    streams->Move(from, before);
    return true;
}

AVTree* CTrackArrayAccessor::ScriptRoot(const char* ownerCheck, const char* arrayCheck,
                                        const char* rootCheck) const {
    AVTree* owner = RequireTree(mOwner, ownerCheck);
    // The owner is the program-chain element; its parent is the program-chain array, whose parent
    // is the script root.
    AVTreeMultiNode* pgcArray = owner->GetParent();
    RequireCheck(pgcArray != nullptr, arrayCheck);
    return RequireTree(AsTree(pgcArray->GetParent()), rootCheck);
}

CLumoraAccessor CTrackArrayAccessor::GetScriptAccessor() const {
    // Same walk as GetStreamAt, with different check texts.
    return CLumoraAccessor(ScriptRoot("root != 0", "parent != 0", "parent != 0"));
}

std::string CTrackArrayAccessor::NewTrackID() const {
    // IDs come from the script root accessor, not from this track's array.
    return GetScriptAccessor().MakeTrackID();
}

std::string CTrackArrayAccessor::NewStreamID() const {
    return GetScriptAccessor().MakeStreamID();
}

}  // namespace lumora
