/*
 * Works on one program chain element of a "PGC" array through a cursor (mTree on the element,
 * mArray on the array). Element() requires a cursor on an element, and ElementOrError() raises a
 * BR error instead for the time fields. Setters create what they write into: "PGC_NV_CTL" and
 * "overview" are added on first use, and the user-operation, stream-control and palette tables are
 * added already filled, then one entry is edited after a range check. Getters read fixed paths
 * without creating anything. InitElement gives a new element its full default state and takes
 * breakpoint and PTT ids from the script that owns the array.
 */
#include "accessors/pgc_accessor.h"

#include <algorithm>
#include <array>
#include <string>

#include "accessors/accessor_support.h"
#include "accessors/default_palette.h"
#include "editors/domain_code.h"
#include "runtime/errors.h"
#include "runtime/strings.h"
#include "tree/accessor.h"

namespace lumora {

namespace {

// Prefix for the operation named in CheckIndex errors, giving for example
// "CPGCArrayAccessor::SetPaletteEntry".
constexpr const char* kOperation = "CPGCArrayAccessor";

struct DomainText {
    const char* text;
    DomainCode code;
};

// GetDomainCode scans these in order with an exact, case-sensitive match, so "VTSM" gives
// kDomainVTSMenu while "vtsm", or the empty text InitElement writes, gives kDomainOther.
constexpr DomainText kDomainTexts[] = {
    {"FP", kDomainFirstPlay}, {"VMGM", kDomainVMGMenu}, {"VTSM", kDomainVTSMenu},
    {"VTS", kDomainTitle},    {"AMGM", kDomainAMGMenu},
};

// Both stream-control tables use this key with the default false, so an entry's availability is
// read and written the same way in each table.
const AccessorComponentKey<bool> kAvailabilityFlagKey("AvailabilityFlag", false);

// The order matches the numbers array in SetSubpictureStreamControl: 4:3, wide, letterbox, then
// pan-scan.
constexpr const char* kSubpictureNumberKeys[] = {
    "DecodingSPStream4To3",
    "DecodingSPStreamWide",
    "DecodingSPStreamLetterbox",
    "DecodingSPStreamPanScan",
};

/// Refuses an index outside first..last before anything is written.
void CheckIndex(const char* operation, int32_t index, int32_t first, int32_t last) {
    // Both bounds are inclusive. With 0..24, index 24 passes and 25 throws; a reserved index
    // inside the range still passes and is refused by the caller.
    if (index >= first && index <= last) return;
    ThrowArgumentOutOfRange(std::string(kOperation) + "::" + operation,
                            "index " + std::to_string(index),
                            std::to_string(first) + ".." + std::to_string(last));
}

/// The array child, created with count entries made by fill when absent.
template <class Fill>
AVTreeArray* GetOrAddFilledArray(AVTree* element, const char* name, int count, Fill fill) {
    // The fill runs only when the array is created here; an existing array comes back as it is.
    if (AVTreeArray* existing = AsArray(element->FindChild(name))) return existing;
    AVTreeArray* array = element->AddArray(name);
    // Each entry is appended as a tree, so EntryAt can later turn it into an AVTree.
    for (int index = 0; index < count; ++index) fill(array->AppendTree());
    return array;
}

/// The table entry at the index; the tree's bad cast when the script holds a plain value there.
AVTree* EntryAt(AVTreeArray* array, int32_t index) {
    // A child that holds a plain value has no tree, and that is reported as the tree's own
    // bad-cast error.
    AVTree* entry = array->GetChild(static_cast<size_t>(index))->AsTree();
    if (entry == nullptr) throw AVTreeBadCast("Bad dynamic_cast!");
    return entry;
}

void RemoveIfPresent(AVTree* tree, const char* name) {
    // Removing only when the child exists keeps repeated "unavailable" writes harmless, for
    // example setting the same stream unavailable twice.
    if (tree->FindChild(name) != nullptr) tree->Remove(name);
}

}  // namespace

CPGCArrayAccessor::~CPGCArrayAccessor() = default;

AVTree* CPGCArrayAccessor::Element() const {
    // Used by most members; a cursor on nothing fails the tree check before any read or write.
    return RequireTree(mTree);
}

AVTree* CPGCArrayAccessor::ElementOrError() const {
    // Code 1 with this message is the error the time-interval and user-play-time members raise for
    // a cursor on nothing.
    if (mTree == nullptr) ThrowBRErrMsg(1, "The program chain cursor is on no element");
    return mTree;
}

AVTree* CPGCArrayAccessor::NavigationControl() const {
    // Setters go through here and create "PGC_NV_CTL"; the getters read "PGC_NV_CTL/..." by path
    // and create nothing.
    return Element()->GetOrAddTree("PGC_NV_CTL");
}

AVTree* CPGCArrayAccessor::Overview() const {
    return Element()->GetOrAddTree("overview");
}

CLumoraAccessor CPGCArrayAccessor::GetScriptAccessor() const {
    // The script tree is the parent of the "PGC" array. A cursor with no array, or an array whose
    // parent is not a tree, fails the check "asTree != 0".
    AVTree* asTree = mArray != nullptr ? AsTree(mArray->GetParent()) : nullptr;
    return CLumoraAccessor(RequireTree(asTree, "asTree != 0"));
}

void CPGCArrayAccessor::InitElement() {
    AVTree* element = Element();
    // The ids come from the script: a "PGC" array outside one is refused before any write.
    CLumoraAccessor script = GetScriptAccessor();

    element->SetString("domain", "");
    element->SetString("vtsIDReference", "");
    element->SetString("ttIDReference", "");
    element->SetString("srpIDReference", "");
    element->SetBool("entryType", false);
    // The reserved index is skipped because SetUOP refuses it. The first call still builds the
    // whole table, with every name false, the reserved one included.
    for (int32_t index = kMinimumUOPIndex; index <= kMaximumUOPIndex; ++index) {
        if (index != kReservedUOPIndex) SetUOP(index, false);
    }
    // The first call creates "PGC_AST_CTLT" with kMaximumASTIndex + 1 empty entries. Each one is
    // then marked unavailable and has no stream number.
    for (int32_t index = kMinimumASTIndex; index <= kMaximumASTIndex; ++index) {
        SetAudioStreamControl(index, false, 0);
    }
    // As for audio: every subpicture entry becomes unavailable and holds none of the four decoding
    // numbers.
    for (int32_t index = kMinimumSPSTIndex; index <= kMaximumSPSTIndex; ++index) {
        SetSubpictureStreamControl(index, false, 0, 0, 0, 0);
    }
    element->SetString("parentalGroupIDReference", "");
    element->SetInt("PTL_ID_FLD", 0);
    element->SetInt("timeInterval", 1);

    SetNextPGCReference("");
    SetPreviousPGCReference("");
    SetGoUpPGCReference("");
    SetPGPlaybackMode(0);
    SetStillTime(0);

    // Writes every colour of kDefaultPalette through SetPaletteEntry, so the palette must fit
    // kMinimumPaletteIndex..kMaximumPaletteIndex or CheckIndex throws partway through.
    for (int32_t index = 0; index < static_cast<int32_t>(kDefaultPalette.size()); ++index) {
        const PaletteColor& colour = kDefaultPalette[static_cast<size_t>(index)];
        SetPaletteEntry(index, colour.y, colour.cr, colour.cb);
    }

    // The command, entry-point, marker and track arrays exist afterwards, even when empty, so
    // CommandArrayAt finds them.
    for (const char* name :
         {"PreCommand", "PostCommand", "CellCommand", "entryPoint", "NetdiscTimeMarker", "track"}) {
        element->GetOrAddArray(name);
    }

    // Appends one entry named by the script's next breakpoint id, then marks it as a seamless-off
    // program entry that is a PTT, with a fresh PTT id from the script.
    CBPArrayAccessor entryPoints(element->GetOrAddArray("entryPoint"), 0, nullptr);
    entryPoints.AppendNamed(script.MakeBPID());
    entryPoints.SetBPointType(kProgramEntryType);
    entryPoints.SetSeamlessFlag(false);
    entryPoints.SetIsPTT(true);
    entryPoints.SetPTTIDReference(script.MakePTTID());

    SetLocation(0, 0);
    SetSize(0, 0);
    SetUserName("");
    SetNeedsRefresh(false);
    SetPTLBlockOpDone(false);
    SetSelected(false);
    SetMarked(false);
    SetFiltered(false);
    SetDecluttered(false);
    // The same value as kNoCountryCode, so a new element starts with no parental country.
    SetPTLCountryCode(0x5A5A);
    Overview()->GetOrAddArray("receivedLinks");
    Overview()->GetOrAddArray("cachedButtonLinks");

    element->SetBool("validtrkcount", true);
    element->SetDouble("userPlayTime", 0.0);
}

std::string CPGCArrayAccessor::GetID() const {
    // The element's name in the "PGC" array is its id.
    return Element()->Name();
}

std::string CPGCArrayAccessor::GetDomainText() const {
    return Element()->Get("domain")->GetString();
}

void CPGCArrayAccessor::SetDomainText(std::string_view text) {
    Element()->SetString("domain", text);
}

int32_t CPGCArrayAccessor::GetDomainCode() const {
    // For example, a "VTS" domain yields kDomainTitle.
    const std::string text = GetDomainText();
    for (const DomainText& domain : kDomainTexts) {
        if (text == domain.text) return domain.code;
    }
    return kDomainOther;
}

std::string CPGCArrayAccessor::GetVtsIDReference() const {
    return Element()->Get("vtsIDReference")->GetString();
}
void CPGCArrayAccessor::SetVtsIDReference(std::string_view id) {
    Element()->SetString("vtsIDReference", id);
}
std::string CPGCArrayAccessor::GetTTIDReference() const {
    return Element()->Get("ttIDReference")->GetString();
}
void CPGCArrayAccessor::SetTTIDReference(std::string_view id) {
    Element()->SetString("ttIDReference", id);
}
std::string CPGCArrayAccessor::GetSrpIDReference() const {
    return Element()->Get("srpIDReference")->GetString();
}
void CPGCArrayAccessor::SetSrpIDReference(std::string_view id) {
    Element()->SetString("srpIDReference", id);
}
bool CPGCArrayAccessor::IsEntry() const {
    return Element()->Get("entryType")->GetBool();
}
void CPGCArrayAccessor::SetEntryType(bool entry) {
    Element()->SetBool("entryType", entry);
}
std::string CPGCArrayAccessor::GetParentalGroupIDReference() const {
    return Element()->Get("parentalGroupIDReference")->GetString();
}
void CPGCArrayAccessor::SetParentalGroupIDReference(std::string_view id) {
    Element()->SetString("parentalGroupIDReference", id);
}
void CPGCArrayAccessor::SetPTLIDField(int32_t value) {
    Element()->SetInt("PTL_ID_FLD", value);
}
int32_t CPGCArrayAccessor::GetTimeInterval() const {
    return ElementOrError()->Get("timeInterval")->GetInt();
}
void CPGCArrayAccessor::SetTimeInterval(int32_t value) {
    ElementOrError()->SetInt("timeInterval", value);
}

void CPGCArrayAccessor::GetDomainAndVTS(int32_t& code, std::string& vtsID) const {
    code = GetDomainCode();
    // Only title-set menus and titles carry a title-set id. Every other domain hands back an empty
    // id, so the attribute lookup goes by code alone.
    vtsID = code == kDomainVTSMenu || code == kDomainTitle ? GetVtsIDReference() : std::string();
}

StreamAttributesEditor CPGCArrayAccessor::GetStreamAttributes() const {
    int32_t code = kDomainOther;
    std::string vtsID;
    GetDomainAndVTS(code, vtsID);
    // The attributes belong to the domain, not to the chain, so the editor comes from the script.
    return GetScriptAccessor().GetStreamAttributesEditor(code, vtsID);
}

void CPGCArrayAccessor::SetUOP(int32_t inIndex, bool value) {
    // Taken before the index check, so a cursor on nothing fails first.
    AVTree* element = Element();
    CheckIndex("SetUOP", inIndex, kMinimumUOPIndex, kMaximumUOPIndex);
    if (inIndex == kReservedUOPIndex) {
        // Reached for the one index that lies inside the range but cannot be set.
        ThrowArgumentOutOfRange("CPGCArrayAccessor::SetUOP", "index 4 (reserved)", "0..24");
    }
    AVTreeArray* operations = AsArray(element->FindChild("UOP"));
    if (operations == nullptr) {
        operations = element->AddArray("UOP");
        for (const char* name : kUOPNames) operations->AddBoolC(name, false);
    }
    // The index picks the name from kUOPNames, and the flag is then found by that name in the
    // table.
    operations->Get(kUOPNames[static_cast<size_t>(inIndex)])->SetBool(value);
}

void CPGCArrayAccessor::SetUOPByName(std::string_view name, bool value) {
    // Called only for its check that the cursor is on an element.
    Element();
    // Names match as the tree looks them up, regardless of case, so "Reserved" is refused too.
    // An element without "UOP" gets its 25 flags first, as SetUOP gives them.
    const auto known = std::find_if(kUOPNames.begin(), kUOPNames.end(), [&](const char* uop) {
        return StringUtil::EqualNoCaseCStrString(uop, name);
    });
    // An unknown name is reported as not found, before any table is created.
    if (known == kUOPNames.end()) ThrowNotFound(name);
    const auto index = static_cast<int32_t>(known - kUOPNames.begin());
    if (index == kReservedUOPIndex) {
        ThrowArgumentOutOfRange("CPGCArrayAccessor::SetUOPByName", "\"reserved\"",
                                "the user operations that can be set");
    }
    SetUOP(index, value);
}

void CPGCArrayAccessor::SetAudioStreamControl(int32_t inIndex, bool available, int32_t number) {
    AVTree* element = Element();
    CheckIndex("SetAudioStreamControl", inIndex, kMinimumASTIndex, kMaximumASTIndex);
    AVTreeArray* controls =
        GetOrAddFilledArray(element, "PGC_AST_CTLT", kMaximumASTIndex + 1, [](AVTree*) {});
    AVTree* entry = EntryAt(controls, inIndex);
    // Written before the number, so even an entry that was just created gets its flag.
    kAvailabilityFlagKey.Set(entry, available);
    // An available stream stores its decoding number. An unavailable one loses any old number, so
    // no stale value remains.
    if (available) {
        entry->SetInt("DecodingAudioStreamNumber", number);
    } else {
        RemoveIfPresent(entry, "DecodingAudioStreamNumber");
    }
}

void CPGCArrayAccessor::SetSubpictureStreamControl(int32_t inIndex, bool available,
                                                   int32_t number4To3, int32_t numberWide,
                                                   int32_t numberLetterbox, int32_t numberPanScan) {
    AVTree* element = Element();
    CheckIndex("SetSubpictureStreamControl", inIndex, kMinimumSPSTIndex, kMaximumSPSTIndex);
    AVTreeArray* controls =
        GetOrAddFilledArray(element, "PGC_SPST_CTLT", kMaximumSPSTIndex + 1, [](AVTree*) {});
    AVTree* entry = EntryAt(controls, inIndex);
    kAvailabilityFlagKey.Set(entry, available);
    // One number per key, taken in kSubpictureNumberKeys order.
    const int32_t numbers[] = {number4To3, numberWide, numberLetterbox, numberPanScan};
    for (size_t k = 0; k < std::size(kSubpictureNumberKeys); ++k) {
        // Like audio: either all four numbers are written or all present ones are removed.
        if (available) {
            entry->SetInt(kSubpictureNumberKeys[k], numbers[k]);
        } else {
            RemoveIfPresent(entry, kSubpictureNumberKeys[k]);
        }
    }
}

std::string CPGCArrayAccessor::GetNextPGCReference() const {
    return Element()->Get("PGC_NV_CTL/srpIDReferenceNextPGCN")->GetString();
}
void CPGCArrayAccessor::SetNextPGCReference(std::string_view srpID) {
    NavigationControl()->SetString("srpIDReferenceNextPGCN", srpID);
}
std::string CPGCArrayAccessor::GetPreviousPGCReference() const {
    return Element()->Get("PGC_NV_CTL/srpIDReferencePreviousPGCN")->GetString();
}
void CPGCArrayAccessor::SetPreviousPGCReference(std::string_view srpID) {
    NavigationControl()->SetString("srpIDReferencePreviousPGCN", srpID);
}
std::string CPGCArrayAccessor::GetGoUpPGCReference() const {
    return Element()->Get("PGC_NV_CTL/srpIDReferenceGoUpPGCN")->GetString();
}
void CPGCArrayAccessor::SetGoUpPGCReference(std::string_view srpID) {
    NavigationControl()->SetString("srpIDReferenceGoUpPGCN", srpID);
}
int32_t CPGCArrayAccessor::GetPGPlaybackMode() const {
    return Element()->Get("PGC_NV_CTL/PGPlaybackMode")->GetInt();
}
void CPGCArrayAccessor::SetPGPlaybackMode(int32_t mode) {
    NavigationControl()->SetInt("PGPlaybackMode", mode);
}
bool CPGCArrayAccessor::IsSequentialPlayback() const {
    // Only mode 0 counts as sequential; any other value, for example 1, does not.
    return GetPGPlaybackMode() == 0;
}
void CPGCArrayAccessor::SetStillTime(int32_t seconds) {
    NavigationControl()->SetInt("stillTime", seconds);
}

void CPGCArrayAccessor::SetPaletteEntry(int32_t inIndex, int32_t y, int32_t cr, int32_t cb) {
    AVTree* element = Element();
    CheckIndex("SetPaletteEntry", inIndex, kMinimumPaletteIndex, kMaximumPaletteIndex);
    // The fill zeroes all three components, so the entries of a new palette that are not written
    // here still hold complete colours.
    AVTreeArray* palette =
        GetOrAddFilledArray(element, "PGC_PLT", kMaximumPaletteIndex + 1, [](AVTree* entry) {
            entry->SetInt("Luminance", 0);
            entry->SetInt("Cr", 0);
            entry->SetInt("Cb", 0);
        });
    AVTree* entry = EntryAt(palette, inIndex);
    entry->SetInt("Luminance", y);
    entry->SetInt("Cr", cr);
    entry->SetInt("Cb", cb);
}

// Each channel is masked to 16 bits and scaled to 0..1, weighted, then offset and truncated after
// adding 0.5, which rounds. White (65535 each): Y = 1.0 × 219 + 16.5 gives 235, and Cr and Cb are
// 128. Pure red: Y = 0.299 × 219 + 16.5 gives 81, Cr = 0.5 × 224 + 128.5 gives 240, and Cb =
// −0.169 × 224 + 128.5 gives 90.
void CPGCArrayAccessor::RGBToYCrCb(int32_t r, int32_t g, int32_t b, int32_t& y, int32_t& cr,
                                   int32_t& cb) {
    constexpr double kScale = 1.5259021896696422e-05;  // 1 / 65535
    const double red = static_cast<double>(r & 0xFFFF) * kScale;
    const double green = static_cast<double>(g & 0xFFFF) * kScale;
    const double blue = static_cast<double>(b & 0xFFFF) * kScale;
    const int32_t luma =
        static_cast<int32_t>(((0.587 * green + 0.299 * red) + 0.114 * blue) * 219 + 16.5);
    const int32_t chromaRed =
        static_cast<int32_t>(((0.5 * red - 0.419 * green) - 0.081 * blue) * 224 + 128.5);
    const int32_t chromaBlue =
        static_cast<int32_t>((0.5 * blue - (0.169 * red + 0.331 * green)) * 224 + 128.5);
    // The extremes of 16-bit input give 16..235 and 16..240; the check guards the formula.
    if (!(luma >= 16 && luma <= 235 && chromaRed >= 16 && chromaRed <= 240 && chromaBlue >= 16 &&
          chromaBlue <= 240)) {
        ThrowArgumentOutOfRange("CPGCArrayAccessor::RGBToYCrCb", "the converted colour",
                                "Y 16..235, Cr and Cb 16..240");
    }
    // The outputs change only after the range check passes, so a refused colour leaves the
    // caller's values as they were.
    y = luma;
    cr = chromaRed;
    cb = chromaBlue;
}

CCommandArrayAccessor CPGCArrayAccessor::CommandArrayAt(const char* name, int32_t n) const {
    // On an empty array the cursor stands on nothing, ready for the first command to be added;
    // on a filled one a number beyond it is the tree's range error.
    return CCommandArrayAccessor(GetArrayAt(Element(), name), n - 1, GetScriptAccessor().GetTree());
}

CCommandArrayAccessor CPGCArrayAccessor::GetPreCommandArray(int32_t n) const {
    return CommandArrayAt("PreCommand", n);
}

CCommandArrayAccessor CPGCArrayAccessor::GetPostCommandArray(int32_t n) const {
    return CommandArrayAt("PostCommand", n);
}

void CPGCArrayAccessor::SetLocation(int32_t left, int32_t top) {
    // Position and size share the "location" subtree, and each setter leaves the other's two
    // fields alone.
    AVTree* location = Overview()->GetOrAddTree("location");
    location->SetInt("left", left);
    location->SetInt("top", top);
}
void CPGCArrayAccessor::SetSize(int32_t width, int32_t height) {
    AVTree* location = Overview()->GetOrAddTree("location");
    location->SetInt("width", width);
    location->SetInt("height", height);
}
void CPGCArrayAccessor::SetUserName(std::string_view name) {
    Overview()->SetString("userName", name);
}
void CPGCArrayAccessor::SetNeedsRefresh(bool value) {
    Overview()->SetBool("needsRefresh", value);
}
void CPGCArrayAccessor::SetPTLBlockOpDone(bool value) {
    Overview()->SetBool("PTLblockOpDone", value);
}
void CPGCArrayAccessor::SetSelected(bool value) {
    Overview()->SetBool("selected", value);
}
void CPGCArrayAccessor::SetMarked(bool value) {
    Overview()->SetBool("marked", value);
}
bool CPGCArrayAccessor::IsFiltered() const {
    return Element()->Get("overview/filtered")->GetBool();
}
void CPGCArrayAccessor::SetFiltered(bool value) {
    Overview()->SetBool("filtered", value);
}
void CPGCArrayAccessor::SetDecluttered(bool value) {
    Overview()->SetBool("decluttered", value);
}
void CPGCArrayAccessor::SetPTLCountryCode(int32_t code) {
    Overview()->SetInt("ptlCountryCode", code);
}

void CPGCArrayAccessor::AddReceivedLink(std::string_view sourceID, int32_t kind) {
    // Takes "overview/receivedLinks" by path, so it relies on InitElement having created it. Each
    // link is an int named by the source id, holding the kind.
    AVTreeArray* links = GetArrayAt(Element(), "overview/receivedLinks");
    links->AddIntC(sourceID, kind);
}

void CPGCArrayAccessor::SetValidTrackCount() {
    // Always writes true; there is no way to clear the flag here.
    Element()->SetBool("validtrkcount", true);
}

void CPGCArrayAccessor::SetUserPlayTime(double seconds) {
    // Checked first, so a non-finite value such as NaN is refused even when the cursor is on
    // nothing.
    RequireFiniteValue("userPlayTime", seconds);
    ElementOrError()->SetDouble("userPlayTime", seconds);
}

}  // namespace lumora
