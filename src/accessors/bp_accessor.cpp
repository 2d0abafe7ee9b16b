/*
 * Implements the cursor over a program chain's entry points. Each element is a tree of flags,
 * references, a time and an optional "CellCommand" array. Accessors reach the current element
 * through Element(), which passes mTree through RequireTree. AddEntryPointAtTime keeps the array
 * ordered by "pgcRelativeTime": it finds the first later entry, inserts there with InsertNew and
 * then writes the time on the new current element. GetCellCommandArray returns a separate command
 * cursor on the current element's commands.
 */
#include "accessors/bp_accessor.h"

#include "accessors/accessor_support.h"

namespace lumora {

namespace {
constexpr const char* kCellCommandName = "CellCommand";
// One key name serves the insertion scan, the getter and the setter, so the order is always kept
// on the same child.
constexpr const char* kTimeKey = "pgcRelativeTime";
}  // namespace

CBPArrayAccessor::~CBPArrayAccessor() = default;

AVTree* CBPArrayAccessor::Element() const {
    return RequireTree(mTree);
}

// Writes every key that the getters read, so a fresh entry point can be read without a not-found
// error. Because bPointType starts empty, IsProgramEntry stays false until a type is set.
void CBPArrayAccessor::InitElement() {
    AVTree* entry = Element();
    entry->SetBool("isPTT", false);
    entry->SetBool("isValidBP", true);
    entry->SetString("pttIDReference", "");
    entry->SetString("bPointType", "");
    entry->SetString("userName", "");
    entry->SetDouble(kTimeKey, 0.0);
    entry->SetBool("seamlessFlag", true);
    entry->SetBool("userSeamlessFlag", true);
    entry->SetBool("accessRestrictionFlag", false);
    entry->SetInt("stillTime", 0);
    entry->SetString("cellIDReference", "");
}

void CBPArrayAccessor::AddEntryPointAtTime(std::string_view id, double time) {
    // mArray is used directly by the scan below, so a cursor with no array is refused before any
    // child is read.
    RequireCheck(mArray != nullptr, "mArray != 0");
    // The time is checked before the array is touched, so a refused time leaves nothing inserted.
    RequireFiniteValue(kTimeKey, time);
    // Every time is read before anything changes, so an entry point without a time refuses
    // the insertion instead of leaving a half-made entry point behind.
    int before = GetCount();
    // Example: with times 0, 10, 10, 20 and a new time of 10, the scan stops at index 3, because
    // 20 is the first time strictly later. The new point therefore goes after both 10s. With a
    // time of 30 nothing is later, before stays at the count, and the point is appended.
    for (int index = 0; index < GetCount(); ++index) {
        const AVTree* entry = mArray->GetChild(static_cast<size_t>(index))->AsTree();
        // A child that is not a tree raises the bad-cast error here, still before anything is
        // inserted.
        if (entry == nullptr) throw AVTreeBadCast("Bad dynamic_cast!");
        if (entry->Get(kTimeKey)->GetDouble() > time) {
            before = index;
            break;
        }
    }
    // InsertNew makes the new entry current, so the setter that follows writes its time and not
    // the old current entry's time.
    InsertNew(id, before);
    SetPgcRelativeTime(time);
}

CCommandArrayAccessor CBPArrayAccessor::GetCellCommandArray(bool create) {
    AVTree* entry = Element();
    AVTreeArray* commands = AsArray(entry->FindChild(kCellCommandName));
    if (commands == nullptr) {
        // Without create, a missing array gives a cursor on no array and the tree is not changed.
        if (!create) return CCommandArrayAccessor();
        commands = entry->AddArray(kCellCommandName);
    }
    // Index 0 and no script root: the command cursor does not carry this cursor's owner.
    CCommandArrayAccessor cursor(commands, 0, nullptr);
    // Only with create: an existing but empty array also receives one default command, so the list
    // handed back is never empty.
    if (create && cursor.GetCount() == 0) cursor.AppendNamed({});
    return cursor;
}

bool CBPArrayAccessor::IsPTT() const {
    return Element()->Get("isPTT")->GetBool();
}
void CBPArrayAccessor::SetIsPTT(bool value) {
    Element()->SetBool("isPTT", value);
}
void CBPArrayAccessor::SetIsValidBP(bool value) {
    Element()->SetBool("isValidBP", value);
}
std::string CBPArrayAccessor::GetPTTIDReference() const {
    return Element()->Get("pttIDReference")->GetString();
}
void CBPArrayAccessor::SetPTTIDReference(std::string_view id) {
    Element()->SetString("pttIDReference", id);
}
std::string CBPArrayAccessor::GetBPointType() const {
    return Element()->Get("bPointType")->GetString();
}
void CBPArrayAccessor::SetBPointType(std::string_view type) {
    Element()->SetString("bPointType", type);
}
bool CBPArrayAccessor::IsProgramEntry() const {
    // An exact comparison with kProgramEntryType, so the empty default type and any other spelling
    // count as not a program entry.
    return GetBPointType() == kProgramEntryType;
}
void CBPArrayAccessor::SetUserName(std::string_view name) {
    Element()->SetString("userName", name);
}
double CBPArrayAccessor::GetPgcRelativeTime() const {
    return Element()->Get(kTimeKey)->GetDouble();
}
void CBPArrayAccessor::SetPgcRelativeTime(double seconds) {
    // The same check as at insertion, so no time that RequireFiniteValue refuses is stored by
    // either path.
    RequireFiniteValue(kTimeKey, seconds);
    Element()->SetDouble(kTimeKey, seconds);
}
void CBPArrayAccessor::SetSeamlessFlag(bool value) {
    Element()->SetBool("seamlessFlag", value);
}
void CBPArrayAccessor::SetUserSeamlessFlag(bool value) {
    Element()->SetBool("userSeamlessFlag", value);
}
void CBPArrayAccessor::SetAccessRestrictionFlag(bool value) {
    Element()->SetBool("accessRestrictionFlag", value);
}
int32_t CBPArrayAccessor::GetStillTime() const {
    return Element()->Get("stillTime")->GetInt();
}
void CBPArrayAccessor::SetStillTime(int32_t seconds) {
    Element()->SetInt("stillTime", seconds);
}
void CBPArrayAccessor::SetCellIDReference(std::string_view id) {
    Element()->SetString("cellIDReference", id);
}

}  // namespace lumora
