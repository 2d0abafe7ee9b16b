/*
 * Gives the video and audio managers one shared accessor base, set by the names of its information
 * tree and language-unit array ("VMGI"/"VMGM_LU" or "AMGI"/"AMGM_LU"). The base holds the manager
 * tree and the script root. The root becomes the owner of stream-attribute editors and, in the
 * audio manager, the source of new group ids. The video manager adds region flags, per-country
 * parental-level tables and the "overview" flags; the audio manager adds defaulted keys and its
 * title groups. Language-unit cursors are built with a null owner, and argument checks raise
 * before anything is written.
 */
#include "accessors/manager_accessors.h"

#include <utility>

#include "accessors/accessor_support.h"
#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"
#include "editors/stream_editor.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

/// Region flags 7 and 8 are set on a new disc.
constexpr bool kDefaultRegionFlags[8] = {false, false, false, false, false, false, true, true};

// Region index to its key: 3 gives "RMA3".
std::string RegionName(uint32_t index) {
    return "RMA" + std::to_string(index);
}

/// The name of a country's table: the low byte's character, then the high byte's.
std::string CountryTableName(uint32_t country) {
    // Example: 0x4241 gives 'A' from the low byte, then 'B', so "AB".
    std::string name;
    name += static_cast<char>(country & 0xFF);
    name += static_cast<char>((country >> 8) & 0xFF);
    return name;
}

// Raises the argument error before any read or write when the index is outside the range; the
// message names the operation and the allowed 1..8.
void CheckRegionIndex(uint32_t index, std::string_view operation) {
    RequireArgument(index >= kMinimumRMAIndex && index <= kMaximumRMAIndex,
                    "inIndex >= kMinimumRMAIndex && inIndex <= kMaximumRMAIndex", operation,
                    "region " + std::to_string(index), "1..8");
}

// ParentalLevel relies on this check, since it indexes level - 1 and a level of 0 would wrap
// around.
void CheckParentalLevel(uint32_t level, std::string_view operation) {
    RequireArgument(level >= kMinimumParentalLevel && level <= kMaximumParentalLevel,
                    "inLevel >= kMinimumParentalLevel && inLevel <= kMaximumParentalLevel",
                    operation, "parental level " + std::to_string(level), "1..8");
}

}  // namespace

// Writes the count through the subpicture part of the caller's attributes; the VMG uses it to keep
// its menu subpicture count in step with its language units.
void SetSubpictureStreamCount(StreamAttributesEditor& attributes, uint32_t count) {
    AudioSPUAttributeEditor(attributes.GetSubpicture()).SetStreamCount(count);
}

// The two names pick which manager layout the shared methods work on; root may be null, which
// AddATTGroup rejects.
CBaseMGAccessor::CBaseMGAccessor(AVTree* tree, AVTree* root, std::string infoName,
                                 std::string unitsName)
    : mTree(tree), mRoot(root), mInfoName(std::move(infoName)), mUnitsName(std::move(unitsName)) {}

CBaseMGAccessor::~CBaseMGAccessor() = default;

AVTree* CBaseMGAccessor::Tree() const {
    return RequireTree(mTree);
}

AVTree* CBaseMGAccessor::Info() const {
    // Creates the information tree on first use, so the setters work on a bare manager tree; Units
    // instead fetches an array that must already exist.
    return Tree()->GetOrAddTree(mInfoName);
}

AVTreeArray* CBaseMGAccessor::Units() const {
    return GetArrayAt(Tree(), mUnitsName);
}

// The setters go first and create the information tree; AddArray then adds the unit and text
// arrays, so InitDefaults belongs on a new manager tree.
void CBaseMGAccessor::InitDefaults() {
    SetVolumeCount(1);
    SetVolumeNumber(1);
    SetDiscSide(kDiscSideA);
    SetProviderID("");
    Tree()->AddArray(mUnitsName);
    Tree()->AddArray("TXTDT_LU");
}

void CBaseMGAccessor::SetVolumeCount(int32_t count) {
    Info()->SetInt("VolumeCount", count);
}

void CBaseMGAccessor::SetVolumeNumber(int32_t number) {
    Info()->SetInt("VolumeNumber", number);
}

void CBaseMGAccessor::SetDiscSide(int32_t side) {
    // Only the two side constants pass; any other value raises before "DiscSide" is written.
    RequireArgument(side == kDiscSideA || side == kDiscSideB,
                    "inSide == kDiscSideA || inSide == kDiscSideB", "SetDiscSide",
                    "side " + std::to_string(side), "1..2");
    Info()->SetInt("DiscSide", side);
}

void CBaseMGAccessor::SetProviderID(const std::string& id) {
    // The provider field of the information file is 32 bytes: a longer id would be cut.
    if (id.size() > kMaxProviderIDLength)
        ThrowArgumentOutOfRange("SetProviderID",
                                "a provider id of " + std::to_string(id.size()) + " characters",
                                "the limit of 32 characters");
    Info()->SetString("PVR_ID", id);
}

int CBaseMGAccessor::GetLanguageUnitCount() const {
    return static_cast<int>(Units()->Count());
}

CVMGLUArrayAccessor CBaseMGAccessor::GetLanguageUnitAt(int index) const {
    // Language-unit cursors here always get a null owner, unlike the title-group cursors, which
    // carry the root.
    return CVMGLUArrayAccessor(Units(), index, nullptr);
}

// Searches from index 0; units is assigned only on a match, so on false the caller's cursor is
// left unchanged.
bool CBaseMGAccessor::FindLanguageUnit(uint32_t code, CVMGLUArrayAccessor& units) const {
    CVMGLUArrayAccessor cursor(Units(), 0, nullptr);
    if (!cursor.FindLanguageCode(code)) return false;
    units = cursor;
    return true;
}

void CBaseMGAccessor::ThrowNoUnit(uint32_t code) const {
    ThrowError("Failed to find VMG Language Unit for '" + CodeCharacters(code) + "'");
}

CVMGLUArrayAccessor CBaseMGAccessor::GetLanguageUnit(uint32_t code) const {
    CVMGLUArrayAccessor units;
    if (!FindLanguageUnit(code, units)) ThrowNoUnit(code);
    return units;
}

// The search runs first, so a code already present is never added twice; otherwise a new unit with
// an empty name is appended and tagged with the code.
CVMGLUArrayAccessor CBaseMGAccessor::GetOrAddLanguageUnit(uint32_t code) {
    CVMGLUArrayAccessor units;
    if (FindLanguageUnit(code, units)) return units;
    units = CVMGLUArrayAccessor(Units(), 0, nullptr);
    units.AppendNamed("");
    units.SetLanguageCode(code);
    return units;
}

void CBaseMGAccessor::RemoveEmptyLanguageUnits() {
    CVMGLUArrayAccessor units(Units(), 0, nullptr);
    // Walks backwards so removing entry i does not shift the entries still to be visited; with
    // units 0..2 and unit 1 empty, removing 1 leaves 0 at its index.
    for (int i = units.GetCount() - 1; i >= 0; --i) {
        units.SetIndex(i);
        if (units.GetSearchPointerCount() == 0) units.RemoveAt(i);
    }
}

void CBaseMGAccessor::SortSearchPointers(const CPGCArrayAccessor& pgcs) {
    // Sorting and removal act on the whole unit array through one cursor started at index 0.
    CVMGLUArrayAccessor(Units(), 0, nullptr).SortSearchPointers(pgcs);
}

void CBaseMGAccessor::RemoveSearchPointerOfPGC(const std::string& pgcID) {
    CVMGLUArrayAccessor(Units(), 0, nullptr).RemoveSearchPointerOfPGC(pgcID);
}

StreamAttributesEditor CBaseMGAccessor::AttributesEditor(std::string_view name) const {
    AVTree* attributes = Tree()->GetOrAddTree(name);
    // GetOrAddTree creates the attributes tree, so even the const getters add it to a manager that
    // lacks it; the editor records against the script root.
    RequireCheck(attributes != nullptr, "attrsTree != 0");
    // No history: these attributes are derived data the library refreshes itself.
    return StreamAttributesEditor(EditorRecord(attributes, mRoot, AVUndo::AVUndoAccessor()));
}

CVMGAccessor::CVMGAccessor(AVTree* tree, AVTree* root)
    : CBaseMGAccessor(tree, root, "VMGI", "VMGM_LU") {}

void CVMGAccessor::InitDefaults() {
    // Base defaults go first, since "VMG_CAT" goes into the information tree the base creates.
    CBaseMGAccessor::InitDefaults();
    AVTreeArray* regions = Info()->AddArray("VMG_CAT");
    for (uint32_t i = kMinimumRMAIndex; i <= kMaximumRMAIndex; ++i)
        regions->AddBoolC(RegionName(i), kDefaultRegionFlags[i - 1]);
    SetPosCode(0);
    Tree()->AddArray("PTL_MAI");
    SetFirstPlayReference("");
    SetInitialHasFP(true);
    SetInitialHasVMGM(true);
    SetInitialVTSCount(1);
    SetInitialHasVTSM(false);
    SetInitialHasPTL(false);
    SetDiscLayers(1);
}

void CVMGAccessor::SetMenuSubpictureStreamCount(uint32_t count) {
    StreamAttributesEditor attributes = GetMenuStreamAttributes();
    lumora::SetSubpictureStreamCount(attributes, count);
}

// Sets the menu subpicture count to 1 on every call, whether the unit was found or added.
CVMGLUArrayAccessor CVMGAccessor::GetOrAddLanguageUnit(uint32_t code) {
    CVMGLUArrayAccessor units = CBaseMGAccessor::GetOrAddLanguageUnit(code);
    SetMenuSubpictureStreamCount(1);
    return units;
}

void CVMGAccessor::RemoveEmptyLanguageUnits() {
    CBaseMGAccessor::RemoveEmptyLanguageUnits();
    // The count drops to 0 only when no unit remains; removing only some units leaves it as it is.
    if (GetLanguageUnitCount() == 0) SetMenuSubpictureStreamCount(0);
}

bool CVMGAccessor::GetRegionMask(uint32_t index) const {
    CheckRegionIndex(index, "GetRegionMask");
    // Reads without creating the array, unlike SetRegionMask; the index is checked first.
    return GetArrayAt(Tree(), "VMGI/VMG_CAT")->Get(RegionName(index))->GetBool();
}

void CVMGAccessor::SetRegionMask(uint32_t index, bool value) {
    CheckRegionIndex(index, "SetRegionMask");
    AVTreeArray* regions = Info()->GetOrAddArray("VMG_CAT");
    // An empty region array is first filled with the new-disc defaults, so every "RMA" key exists
    // before the requested one is set.
    if (regions->Count() == 0) {
        for (uint32_t i = kMinimumRMAIndex; i <= kMaximumRMAIndex; ++i)
            regions->AddBoolC(RegionName(i), kDefaultRegionFlags[i - 1]);
    }
    regions->Get(RegionName(index))->SetBool(value);
}

void CVMGAccessor::SetPosCode(uint64_t code) {
    Info()->SetInt64("POS_CD", static_cast<int64_t>(code));
}

StreamAttributesEditor CVMGAccessor::GetMenuStreamAttributes() const {
    return AttributesEditor("MenuStreamAttributes");
}

std::string CVMGAccessor::GetFirstPlayReference() const {
    // Reads without creating; InitDefaults writes it empty.
    return Tree()->Get("bpIDFirstPlayReference")->GetString();
}

void CVMGAccessor::SetFirstPlayReference(const std::string& pgcID) {
    Tree()->SetString("bpIDFirstPlayReference", pgcID);
}

AVTree* CVMGAccessor::Overview() const {
    // Created on demand, so each overview setter below works on a manager that lacks it.
    return Tree()->GetOrAddTree("overview");
}

void CVMGAccessor::SetInitialHasFP(bool value) {
    Overview()->SetBool("initialHasFP", value);
}
void CVMGAccessor::SetInitialHasVMGM(bool value) {
    Overview()->SetBool("initialHasVMGM", value);
}
void CVMGAccessor::SetInitialVTSCount(int32_t count) {
    Overview()->SetInt("initialVTSCount", count);
}
void CVMGAccessor::SetInitialHasVTSM(bool value) {
    Overview()->SetBool("initialHasVTSM", value);
}
void CVMGAccessor::SetInitialHasPTL(bool value) {
    Overview()->SetBool("initialHasPTL", value);
}
void CVMGAccessor::SetDiscLayers(int32_t layers) {
    Overview()->SetInt("discLayers", layers);
}

bool CVMGAccessor::GetInitialHasPTL() const {
    // Read by path without creating "overview"; PrepareForSave decides the parental reset on this
    // value.
    return Tree()->Get("overview/initialHasPTL")->GetBool();
}

void CVMGAccessor::ClearParentalCountries() {
    // FindTreeAt and FindChild make this a no-op when either is absent; nothing is created.
    AVTree* overview = FindTreeAt(Tree(), "overview");
    if (overview != nullptr && overview->FindChild("parentalCountries") != nullptr)
        overview->Remove("parentalCountries");
}

int CVMGAccessor::GetParentalCountryCount() {
    // Creates an empty "parentalCountries" on the first call, so counting can change the tree.
    return static_cast<int>(Overview()->GetOrAddArray("parentalCountries")->Count());
}

uint32_t CVMGAccessor::GetParentalCountry(int index) {
    AVTreeArray* countries = Overview()->GetOrAddArray("parentalCountries");
    const std::string& text = countries->GetChild(static_cast<size_t>(index))->GetString();
    uint32_t code = 0;
    // The first character fills bits 8 to 15 and the second bits 0 to 7, so "AB" gives 0x4142. An
    // empty text gives 0, and a one-letter text gives only the high byte.
    if (!text.empty()) code = static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 8;
    if (text.size() > 1) code |= static_cast<unsigned char>(text[1]);
    return code;
}

bool CVMGAccessor::HasParentalTable(uint32_t country) const {
    return GetArrayAt(Tree(), "PTL_MAI")->FindChild(CountryTableName(country)) != nullptr;
}

AVTree* CVMGAccessor::ParentalLevel(uint32_t country, uint32_t level) const {
    AVTreeNode* table = GetArrayAt(Tree(), "PTL_MAI")->Get(CountryTableName(country));
    // Levels are stored in order, so level 1 is child 0.
    AVTree* levelTree = AsTree(table->GetChild(level - 1));
    RequireCheck(levelTree != nullptr, "parental level is a tree");
    return levelTree;
}

uint32_t CVMGAccessor::GetParentalMask(uint32_t country, uint32_t level,
                                       const std::string& vtsID) const {
    CheckParentalLevel(level, "GetParentalMask");
    // Without a country, level n answers the single bit 2n-2: level 1 gives 1, and level 3 gives
    // 16 (bit 4).
    if (country == kNoCountryCode) return 1u << (2 * level - 2);
    if (!HasParentalTable(country)) ThrowDVDErrMsg(-1, "No parental table for country");
    const AVTree* levelTree = ParentalLevel(country, level);
    // An empty vtsID selects the VMG field; any other id names that title set's entry in
    // "PTL_ID_FLD_VTS". The result keeps the low 16 bits.
    const AVTreeNode* mask = vtsID.empty() ? levelTree->Get("PTL_ID_FLD_VMG")
                                           : GetArrayAt(levelTree, "PTL_ID_FLD_VTS")->Get(vtsID);
    return mask->GetUInt32() & 0xFFFF;
}

uint32_t CVMGAccessor::GetParentalMaskAt(uint32_t country, uint32_t level, int vtsIndex) const {
    CheckParentalLevel(level, "GetParentalMaskAt");
    if (country == kNoCountryCode) return 1u << (2 * level - 2);
    // A missing table answers 0 after LUMORA_CHECK(false), where GetParentalMask raises instead.
    if (!HasParentalTable(country)) {
        LUMORA_CHECK(false);
        return 0;
    }
    const AVTree* levelTree = ParentalLevel(country, level);
    // Index 0 is the VMG field; index n is the n-th title set, stored as child n-1, so 2 reads
    // child 1.
    const AVTreeNode* mask =
        vtsIndex == 0
            ? levelTree->Get("PTL_ID_FLD_VMG")
            : GetArrayAt(levelTree, "PTL_ID_FLD_VTS")->GetChild(static_cast<size_t>(vtsIndex - 1));
    return mask->GetUInt32() & 0xFFFF;
}

// Keys read directly on the audio manager's tree; each answers its default of 0 or false until
// set.
const AccessorComponentKey<int32_t> CAMGAccessor::kHGR_INF("HGR_INF", 0);
const AccessorComponentKey<bool> CAMGAccessor::kAPFlag("APFlag", false);
const AccessorComponentKey<bool> CAMGAccessor::kATTIsGenerated("ATTIsGenerated", false);
const AccessorComponentKey<bool> CAMGAccessor::kIsCopyrighted("isCopyrighted", false);
const AccessorComponentKey<bool> CAMGAccessor::kCSS("css", false);
const AccessorComponentKey<int32_t> CAMGAccessor::kCopyrights("copyrights", 0);

CAMGAccessor::CAMGAccessor(AVTree* tree, AVTree* root)
    : CBaseMGAccessor(tree, root, "AMGI", "AMGM_LU") {}

int32_t CAMGAccessor::GetHGR_INF() const {
    return kHGR_INF.Get(Tree());
}
bool CAMGAccessor::GetAPFlag() const {
    return kAPFlag.Get(Tree());
}
bool CAMGAccessor::IsATTGenerated() const {
    return kATTIsGenerated.Get(Tree());
}
void CAMGAccessor::SetATTGenerated(bool value) {
    kATTIsGenerated.Set(Tree(), value);
}
bool CAMGAccessor::IsCopyrighted() const {
    return kIsCopyrighted.Get(Tree());
}
bool CAMGAccessor::GetCSS() const {
    return kCSS.Get(Tree());
}
int32_t CAMGAccessor::GetCopyrights() const {
    return kCopyrights.Get(Tree());
}

StreamAttributesEditor CAMGAccessor::GetMenuStreamAttributes() const {
    return AttributesEditor("MenuStreamAttributes");
}

int CAMGAccessor::GetATTGroupCount() const {
    const AVTreeArray* groups = AsArray(Tree()->FindChild("ATTG"));
    return groups != nullptr ? static_cast<int>(groups->Count()) : 0;
}

CATTGroupArrayAccessor CAMGAccessor::GetATTGroupAt(int index) const {
    return CATTGroupArrayAccessor(GetArrayAt(Tree(), "ATTG"), index, GetRoot());
}

CATTGroupArrayAccessor CAMGAccessor::AddATTGroup() {
    // New ids come from the script's "attg" counter, so the root must be known before anything is
    // appended.
    RequireCheck(GetRoot() != nullptr, "GetRoot()");
    CATTGroupArrayAccessor groups(Tree()->GetOrAddArray("ATTG"), 0, GetRoot());
    groups.AppendNamed(CLumoraAccessor(GetRoot()).MakeATTGroupID());
    return groups;
}

void CAMGAccessor::RemoveGeneratedATTGroups() {
    // The whole "ATTG" array goes at once, and only when the manager is marked as having generated
    // it; with the flag false, nothing is removed.
    if (IsATTGenerated() && GetATTGroupCount() > 0) Tree()->Remove("ATTG");
}

// Scans groups in order and, within each, its titles in order; the first group with a title that
// references the chain wins, as a 0-based index, and no match raises.
int CAMGAccessor::FindATTGroupOfPGC(const std::string& pgcID) const {
    const int groupCount = GetATTGroupCount();
    for (int g = 0; g < groupCount; ++g) {
        CATTGroupArrayAccessor group = GetATTGroupAt(g);
        for (int t = 0; t < group.GetATTCount(); ++t) {
            if (group.GetATTAt(t).GetPgcReference() == pgcID) return g;
        }
    }
    ThrowRuntimeError("PGC " + pgcID + " not found in AMG.");
}

}  // namespace lumora
