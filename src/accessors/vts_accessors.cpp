/*
 * Implements the cursors of a video title set: parts of title, title search pointers, titles, and
 * the title set with its menu language units and stream attribute editors. Title search pointers
 * are kept in one order. For each pointer the program chain it names is looked up and its entry
 * flag, title number and parental group are gathered; TitlePointerPosition then places a new
 * pointer, or SortedOrder reorders them all, so appending is refused. RebuildPartsOfTitles first
 * reads titles, pointers and their chains' part entry points, has PlanPartsOfTitles assign parts
 * to titles, and only then replaces each title's parts.
 */
#include "accessors/vts_accessors.h"

#include <utility>
#include <vector>

#include "accessors/accessor_support.h"
#include "accessors/lumora_accessor.h"
#include "accessors/manager_accessors.h"
#include "accessors/pgc_accessor.h"
#include "accessors/search_pointer_order.h"
#include "editors/parts_of_title_plan.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

// One fact record per existing pointer, in array order; an absent array gives none. The key is the
// title number the script gives the chain's title-set and title references.
std::vector<SearchPointerFacts> AllTitleFacts(const AVTreeArray* pointers,
                                              const CPGCArrayAccessor& pgcs) {
    std::vector<SearchPointerFacts> all;
    if (pointers == nullptr) return all;
    // The program-chain cursor's owner serves as the script root for title numbers.
    CLumoraAccessor script(pgcs.GetOwner());
    all.reserve(pointers->Count());
    for (size_t i = 0; i < pointers->Count(); ++i) {
        AVTree* pointer = AsTree(pointers->GetChild(i));
        // A child that is not a tree raises the check instead of being skipped.
        RequireCheck(pointer != nullptr, "search pointer is a tree");
        const CPGCArrayAccessor pgc = CursorAtId(pgcs, pointer->Get("bpIDReference")->GetString());
        SearchPointerFacts facts;
        facts.element = pointer;
        facts.isEntry = pgc.IsEntry();
        facts.key = static_cast<uint32_t>(
            script.GetTitleNumber(pgc.GetVtsIDReference(), pgc.GetTTIDReference()));
        facts.parentalGroup = pgc.GetParentalGroupIDReference();
        all.push_back(std::move(facts));
    }
    return all;
}

/// A part of title to be made: its name, title search pointer and starting entry point.
struct PlannedPTT {
    std::string name;
    std::string srpID;
    std::string entryPointID;
};

/// The parts of title the entry points of the program chain start, in entry-point order.
std::vector<PlannedPTT> PartsStartedIn(const CPGCArrayAccessor& pgc) {
    std::vector<PlannedPTT> parts;
    const int count = static_cast<int>(pgc.GetEntryPointCount());
    if (count == 0) return parts;
    // One cursor is moved with SetIndex instead of building one per entry point.
    CBPArrayAccessor entryPoints = pgc.GetEntryPointArray(0);
    for (int i = 0; i < count; ++i) {
        entryPoints.SetIndex(i);
        if (!entryPoints.IsPTT()) continue;
        // The part's name is the entry point's part-of-title reference, and its starting entry
        // point is the entry point's own name; every part shares the chain's search pointer.
        parts.push_back(
            {entryPoints.GetPTTIDReference(), pgc.GetSrpIDReference(), entryPoints.GetName()});
    }
    return parts;
}

}  // namespace

void CPTTArrayAccessor::InitElement() {
    AVTree* ptt = RequireTree(mTree);
    ptt->SetString("srpIDReference", "");
    ptt->SetString("pgIDReference", "");
}

void CPTTArrayAccessor::SetSrpIDReference(const std::string& srpID) {
    RequireTree(mTree)->SetString("srpIDReference", srpID);
}

void CPTTArrayAccessor::SetPgIDReference(const std::string& entryPointID) {
    RequireTree(mTree)->SetString("pgIDReference", entryPointID);
}

int CPGCISRPArrayAccessor::AppendNamed(std::string_view /*name*/) {
    // The order of title search pointers numbers the title program chains; an appended
    // pointer would break it, and the index 0 a plain refusal would answer is a valid index.
    LUMORA_CHECK(false);
    // Reached after the check; InsertSorted is the way in, computing the place first.
    ThrowRuntimeError("Title search pointers are inserted at their sorted place, never appended");
}

void CPGCISRPArrayAccessor::InitElement() {
    RequireTree(mTree)->SetString("bpIDReference", "");
}

std::string CPGCISRPArrayAccessor::GetBpIDReference() const {
    return RequireTree(mTree)->Get("bpIDReference")->GetString();
}

void CPGCISRPArrayAccessor::SetBpIDReference(const std::string& pgcID) {
    RequireTree(mTree)->SetString("bpIDReference", pgcID);
}

int CPGCISRPArrayAccessor::FindInsertPosition(bool isEntry, uint32_t titleNumber,
                                              const std::string& parentalGroup,
                                              const CPGCArrayAccessor& pgcs) const {
    SearchPointerFacts incoming;
    incoming.isEntry = isEntry;
    incoming.key = titleNumber;
    incoming.parentalGroup = parentalGroup;
    // The position is where the incoming facts fall among the facts of the pointers now in the
    // array.
    return static_cast<int>(TitlePointerPosition(AllTitleFacts(mArray, pgcs), incoming));
}

int CPGCISRPArrayAccessor::InsertSorted(std::string_view name, bool isEntry, uint32_t titleNumber,
                                        const std::string& parentalGroup,
                                        const CPGCArrayAccessor& pgcs) {
    RequireCheck(mArray != nullptr, "mArray != 0");
    // The check comes first, so an absent array fails before the program chains are read.
    return InsertNew(name, FindInsertPosition(isEntry, titleNumber, parentalGroup, pgcs));
}

void CPGCISRPArrayAccessor::Sort(const CPGCArrayAccessor& pgcs) {
    // Zero or one pointer needs no order, and no facts are gathered.
    if (GetCount() < 2) return;
    // Every pointer's facts are gathered and ordered with the same position rule as insertion, and
    // the array is rearranged to match.
    ReorderArray(mArray, SortedOrder(AllTitleFacts(mArray, pgcs), TitlePointerPosition));
}

AVTree* CTTArrayAccessor::Current() const {
    return RequireTree(mTree);
}

void CTTArrayAccessor::InitElement() {
    AVTree* title = Current();
    // A new title has one angle, title type 0, each of the four playback-type flags set to 1, both
    // UOP flags false, and an empty parts array.
    title->SetInt("AGL_Ns", 1);
    AVTree* playback = title->AddTree("TT_PB_TY");
    playback->SetInt("TT_TY", 0);
    for (const char* key : {"TT_PB_TY1", "TT_PB_TY2", "TT_PB_TY3", "TT_PB_TY4"})
        playback->SetInt(key, 1);
    playback->SetBool("UOP0", false);
    playback->SetBool("UOP1", false);
    title->AddArray("VTS_PTT");
}

uint32_t CTTArrayAccessor::GetAngleCount() const {
    return Current()->Get("AGL_Ns")->GetUInt32();
}

void CTTArrayAccessor::SetTitleType(int32_t type) {
    // Types outside 0..1 raise the argument error before anything is written.
    RequireArgument(type >= 0 && type <= 1, "inValue >= 0 && inValue <= 1", "SetTitleType",
                    "title type " + std::to_string(type), "0..1");
    // GetOrAddTree lets a title without TT_PB_TY still take its type.
    Current()->GetOrAddTree("TT_PB_TY")->SetInt("TT_TY", type);
}

bool CTTArrayAccessor::IsOneSequentialPGCTitle(const CPGCArrayAccessor& pgcs) const {
    // With no current title the answer is false rather than an error.
    if (mTree == nullptr) return false;
    const std::string& title = mTree->Name();
    CPGCArrayAccessor pgc(pgcs);
    std::vector<TitleChainFacts> chains;
    // Collecting stops after two chains of this title, so the check sees at most two.
    for (int i = 0; i < pgc.GetCount() && chains.size() < 2; ++i) {
        pgc.SetIndex(i);
        // Only title-domain chains whose title reference equals this title's name count.
        if (pgc.GetDomainCode() != kDomainTitle || pgc.GetTTIDReference() != title) continue;
        // A chain counts as linked when any of its next, previous or go-up references is set.
        chains.push_back({!pgc.GetNextPGCReference().empty() ||
                              !pgc.GetPreviousPGCReference().empty() ||
                              !pgc.GetGoUpPGCReference().empty(),
                          pgc.IsSequentialPlayback()});
    }
    return lumora::IsOneSequentialPGCTitle(chains);
}

void CTTArrayAccessor::UpdateTitleType(const CPGCArrayAccessor& pgcs) {
    // Type 0 for one sequential chain, else 1, so the value always stays within SetTitleType's
    // range.
    SetTitleType(IsOneSequentialPGCTitle(pgcs) ? 0 : 1);
}

CPTTArrayAccessor CTTArrayAccessor::GetPTTAt(int index) const {
    return CPTTArrayAccessor(GetArrayAt(Current(), "VTS_PTT"), index, mOwner);
}

CPTTArrayAccessor CTTArrayAccessor::FindPTT(std::string_view pttID) const {
    return CursorAtId(GetPTTAt(0), pttID);
}

void CTTArrayAccessor::AddPTT(std::string_view name, const std::string& srpID,
                              const std::string& entryPointID, std::string_view before) {
    CPTTArrayAccessor ptts(GetArrayAt(Current(), "VTS_PTT"), 0, mOwner);
    // An empty id appends; otherwise the part goes before the part with that id.
    if (before.empty()) {
        ptts.AppendNamed(name);
    } else {
        ptts.InsertNew(name, FindPTT(before).GetIndex());
    }
    // Both setters write where AppendNamed or InsertNew left the cursor, on the new part.
    ptts.SetSrpIDReference(srpID);
    ptts.SetPgIDReference(entryPointID);
}

void CTTArrayAccessor::ResetPTTs() {
    AVTree* title = Current();
    // Dropping and re-adding the array removes every part at once.
    title->Remove("VTS_PTT");
    title->AddArray("VTS_PTT");
}

const AccessorComponentKey<bool> CVTSArrayAccessor::kIsATS("IsATS", false);

AVTree* CVTSArrayAccessor::Current() const {
    return RequireTree(mTree);
}

AVTreeArray* CVTSArrayAccessor::Units() const {
    // The language units sit in the VTSM tree, which InitElement creates.
    return GetArrayAt(Current(), "VTSM/VTSM_LU");
}

void CVTSArrayAccessor::InitElement() {
    AVTree* titleSet = Current();
    titleSet->AddTree("VTSM")->AddArray("VTSM_LU");
    titleSet->AddArray("VTSTT");
    titleSet->AddArray("VTS_PGCI_SRP");
}

StreamAttributesEditor CVTSArrayAccessor::AttributesEditor(std::string_view name) const {
    AVTree* attributes = Current()->GetOrAddTree(name);
    RequireCheck(attributes != nullptr, "attrsTree != 0");
    // No history: these attributes are derived data the library refreshes itself.
    return StreamAttributesEditor(EditorRecord(attributes, mOwner, AVUndo::AVUndoAccessor()));
}

StreamAttributesEditor CVTSArrayAccessor::GetMenuStreamAttributes() const {
    return AttributesEditor("MenuStreamAttributes");
}

StreamAttributesEditor CVTSArrayAccessor::GetTitleStreamAttributes() const {
    return AttributesEditor("TitleStreamAttributes");
}

int CVTSArrayAccessor::GetLanguageUnitCount() const {
    return static_cast<int>(Units()->Count());
}

CLUArrayAccessor CVTSArrayAccessor::GetLanguageUnitAt(int index) const {
    // Language-unit cursors get no owner.
    return CLUArrayAccessor(Units(), index, nullptr);
}

CLUArrayAccessor CVTSArrayAccessor::GetLanguageUnit(uint32_t code) const {
    CLUArrayAccessor units(Units(), 0, nullptr);
    // A found unit leaves the cursor on it; a missing one raises with the code written as
    // characters.
    if (!units.FindLanguageCode(code))
        ThrowError("Failed to find VTSM Language Unit for '" + CodeCharacters(code) + "'");
    return units;
}

CLUArrayAccessor CVTSArrayAccessor::GetOrAddLanguageUnit(uint32_t code) {
    CLUArrayAccessor units(Units(), 0, nullptr);
    if (units.FindLanguageCode(code)) return units;
    // A new unit is appended with an empty name, then given the code.
    units.AppendNamed("");
    units.SetLanguageCode(code);
    // Only a new unit gives the menus their subpicture stream attribute.
    StreamAttributesEditor attributes = GetMenuStreamAttributes();
    // Each new unit sets the menu subpicture stream count to 1; a unit that was found leaves it
    // unchanged.
    SetSubpictureStreamCount(attributes, 1);
    return units;
}

void CVTSArrayAccessor::RemoveSearchPointerOfPGC(const std::string& pgcID) {
    CLUArrayAccessor(Units(), 0, nullptr).RemoveSearchPointerOfPGC(pgcID);
}

uint32_t CVTSArrayAccessor::GetLanguageOfSearchPointer(const std::string& srpID) const {
    CLUArrayAccessor units(Units(), 0, nullptr);
    for (int i = 0; i < units.GetCount(); ++i) {
        units.SetIndex(i);
        CLUSRPArrayAccessor pointers = units.GetSearchPointers(0);
        // An empty id never matches. When no unit holds the id, the check fires and 0 is returned.
        if (!srpID.empty() && pointers.Find(srpID)) return units.GetLanguageCode();
    }
    LUMORA_CHECK(false);
    return 0;
}

int CVTSArrayAccessor::GetMenuPGCNumber(const CPGCArrayAccessor& pgc) const {
    // A filtered chain has no menu number.
    if (pgc.IsFiltered()) {
        LUMORA_CHECK(false);
        return 0;
    }
    const std::string srpID = pgc.GetSrpIDReference();
    CLUArrayAccessor units(Units(), 0, nullptr);
    for (int i = 0; i < units.GetCount(); ++i) {
        units.SetIndex(i);
        CLUSRPArrayAccessor pointers = units.GetSearchPointers(0);
        if (srpID.empty() || !pointers.Find(srpID)) continue;
        int number = 0;
        // Counts unfiltered chains up to the target's pointer: pointers A (filtered), B, C with
        // target C give 2.
        for (int p = 0; p < pointers.GetCount(); ++p) {
            pointers.SetIndex(p);
            if (!CursorAtId(pgc, pointers.GetBpIDReference()).IsFiltered()) ++number;
            if (pointers.GetName() == srpID) return number;
        }
    }
    // An id found in no unit ends in the check and 0.
    LUMORA_CHECK(false);
    return 0;
}

void CVTSArrayAccessor::SortSearchPointers(const CPGCArrayAccessor& pgcs) {
    CLUArrayAccessor(Units(), 0, nullptr).SortSearchPointers(pgcs);
    // The menu pointers of the language units are sorted first, then the title pointers.
    GetTitleSearchPointerAt(0).Sort(pgcs);
}

int CVTSArrayAccessor::GetTitleCount() const {
    return static_cast<int>(GetArrayAt(Current(), "VTSTT")->Count());
}

CTTArrayAccessor CVTSArrayAccessor::GetTitleAt(int index) const {
    return CTTArrayAccessor(GetArrayAt(Current(), "VTSTT"), index, mOwner);
}

CTTArrayAccessor CVTSArrayAccessor::FindTitle(std::string_view ttID) const {
    return CursorAtId(GetTitleAt(0), ttID);
}

int CVTSArrayAccessor::GetTitleSearchPointerCount() const {
    return static_cast<int>(GetArrayAt(Current(), "VTS_PGCI_SRP")->Count());
}

CPGCISRPArrayAccessor CVTSArrayAccessor::GetTitleSearchPointerAt(int index) const {
    return CPGCISRPArrayAccessor(GetArrayAt(Current(), "VTS_PGCI_SRP"), index, mOwner);
}

CPGCISRPArrayAccessor CVTSArrayAccessor::FindTitleSearchPointer(std::string_view srpID) const {
    return CursorAtId(GetTitleSearchPointerAt(0), srpID);
}

std::string CVTSArrayAccessor::FindTitleEntryPGC(const std::string& ttID,
                                                 const CPGCArrayAccessor& pgcs) const {
    CPGCISRPArrayAccessor pointers = GetTitleSearchPointerAt(0);
    for (int i = 0; i < pointers.GetCount(); ++i) {
        pointers.SetIndex(i);
        const std::string pgcID = pointers.GetBpIDReference();
        const CPGCArrayAccessor pgc = CursorAtId(pgcs, pgcID);
        // The first pointer in order whose chain is an entry chain of the title wins; none gives
        // an empty string.
        if (pgc.IsEntry() && pgc.GetTTIDReference() == ttID) return pgcID;
    }
    return {};
}

void CVTSArrayAccessor::RebuildPartsOfTitles(const CPGCArrayAccessor& pgcs) {
    const int titleCount = GetTitleCount();
    // Everything is read and checked before the first title's parts go.
    std::vector<std::string> titleKeys;
    CTTArrayAccessor titles = GetTitleAt(0);
    for (int t = 0; t < titleCount; ++t) {
        titles.SetIndex(t);
        // The lookup only checks that each title has VTS_PTT, raising before any parts are reset.
        GetArrayAt(titles.GetCurrent(), "VTS_PTT");
        titleKeys.push_back(titles.GetName());
    }
    std::vector<PTTChainFacts> chains;
    std::vector<std::vector<PlannedPTT>> started;
    CPGCISRPArrayAccessor pointers = GetTitleSearchPointerAt(0);
    const int pointerCount = GetTitleSearchPointerCount();
    // With no titles no pointers are read, so the plan gets empty chains.
    for (int p = 0; titleCount > 0 && p < pointerCount; ++p) {
        pointers.SetIndex(p);
        const CPGCArrayAccessor pgc = CursorAtId(pgcs, pointers.GetBpIDReference());
        started.push_back(PartsStartedIn(pgc));
        // chains and started stay parallel, one entry per pointer in pointer order; the last field
        // is how many parts that chain starts.
        chains.push_back({pgc.GetTTIDReference(), pgc.IsEntry(), pgc.GetParentalGroupIDReference(),
                          pgc.GetSrpIDReference(), pgc.GetNextPGCReference(),
                          started.back().size()});
    }
    // The callback maps a search-pointer id to its index in the pointer array.
    const auto plan = PlanPartsOfTitles(chains, titleKeys, [&](const std::string& key) {
        return static_cast<size_t>(FindTitleSearchPointer(key).GetIndex());
    });
    for (int t = 0; t < titleCount; ++t) {
        titles.SetIndex(t);
        titles.ResetPTTs();
        for (const PlannedPart& part : plan[static_cast<size_t>(t)]) {
            // part.pointer indexes the pointers, and part.part indexes the chain's parts in
            // entry-point order.
            const PlannedPTT& ptt = started[part.pointer][part.part];
            // An empty before appends, so each title's parts follow the plan's order.
            titles.AddPTT(ptt.name, ptt.srpID, ptt.entryPointID, {});
        }
    }
}

bool CVTSArrayAccessor::IsATS() const {
    // Reads the component key, false when the title set never set it.
    return kIsATS.Get(Current());
}

}  // namespace lumora
