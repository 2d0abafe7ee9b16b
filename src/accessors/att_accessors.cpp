/*
 * Implements cursors over the title groups of the audio manager and their titles. "ATTType" is
 * stored as text and mapped to 1..3 through a fixed table. AddATT names each new title with an id
 * from the script accessor, so it needs an owner.
 */
#include "accessors/att_accessors.h"

#include "accessors/accessor_support.h"
#include "accessors/lumora_accessor.h"

namespace lumora {

namespace {

constexpr const char* kATTTypeTexts[] = {"AOTT", "AVTT", "AOTT/AVTT"};

}  // namespace

const AccessorComponentKey<std::string> CATTArrayAccessor::kATTType("ATTType", "");
const AccessorComponentKey<bool> CATTGroupArrayAccessor::kRTNmenu("RTNmenu", false);

AVTree* CATTArrayAccessor::Current() const {
    return RequireTree(mTree);
}

std::string CATTArrayAccessor::GetPgcReference() const {
    return Current()->Get("pgcReference")->GetString();
}

void CATTArrayAccessor::SetPgcReference(const std::string& pgcID) {
    Current()->SetString("pgcReference", pgcID);
}

int32_t CATTArrayAccessor::GetATTType() const {
    const std::string text = kATTType.Get(Current());
    // The text must match exactly, so "AVTT" gives 2 while "avtt" gives 0.
    for (int32_t type = 1; type <= 3; ++type) {
        if (text == kATTTypeTexts[type - 1]) return type;
    }
    return 0;
}

void CATTArrayAccessor::SetATTType(int32_t type) {
    // Types outside 1..3, such as 4, write the key's empty default instead of indexing past the
    // table.
    kATTType.Set(Current(), type >= 1 && type <= 3 ? kATTTypeTexts[type - 1] : "");
}

AVTree* CATTGroupArrayAccessor::Current() const {
    return RequireTree(mTree);
}

int CATTGroupArrayAccessor::GetATTCount() const {
    const AVTreeArray* titles = AsArray(Current()->FindChild("ATT"));
    return titles != nullptr ? static_cast<int>(titles->Count()) : 0;
}

CATTArrayAccessor CATTGroupArrayAccessor::GetATTAt(int index) const {
    return CATTArrayAccessor(GetArrayAt(Current(), "ATT"), index, mOwner);
}

CATTArrayAccessor CATTGroupArrayAccessor::AddATT() {
    // The new id comes from a script accessor built on the owner, so a cursor without an owner
    // cannot add a title.
    RequireCheck(mOwner != nullptr, "GetRoot()");
    AVTreeArray* titles = Current()->GetOrAddArray("ATT");
    // Index 0 is only a starting position; AppendNamed adds the new element, and the returned
    // cursor then stands on it.
    CATTArrayAccessor title(titles, 0, mOwner);
    title.AppendNamed(CLumoraAccessor(mOwner).MakeATTID());
    return title;
}

bool CATTGroupArrayAccessor::GetRTNmenu() const {
    return kRTNmenu.Get(Current());
}

void CATTGroupArrayAccessor::SetRTNmenu(bool value) {
    kRTNmenu.Set(Current(), value);
}

}  // namespace lumora
