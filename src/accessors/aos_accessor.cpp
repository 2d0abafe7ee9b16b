/*
 * Reads and writes the audio zone of the script tree through cursor accessors. CAOSAccessor finds
 * the "AudioZone" tree and hands out accessors for its audio title sets and its still video set,
 * which in turn reach still-video units, still pictures and their streams. Each accessor method
 * checks its tree first, so a missing zone fails the "mTree != 0" check, except in GetATSCount and
 * HasASVUnits, which answer 0 or false. Counts answer 0 for an absent array, but the matching
 * Get...At throws the not-found error, so callers count first.
 */
#include "accessors/aos_accessor.h"

#include <string>

#include "accessors/accessor_support.h"
#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"

namespace lumora {

namespace {

constexpr const char* kPaletteName = "ASVOBS_SP_PLT";

int ArrayCount(const AVTree* parent, std::string_view name) {
    const AVTreeArray* array = AsArray(parent->FindChild(name));
    return array != nullptr ? static_cast<int>(array->Count()) : 0;
}

/// Refuses a palette index outside the program chain's palette bounds before anything changes.
void CheckPaletteIndex(const char* operation, int32_t inIndex) {
    // The bounds come from CPGCArrayAccessor, and this check runs before the palette is looked up
    // or created, so a refused index changes nothing.
    RequireArgument(inIndex >= CPGCArrayAccessor::kMinimumPaletteIndex &&
                        inIndex <= CPGCArrayAccessor::kMaximumPaletteIndex,
                    "inIndex >= CPGCArrayAccessor::kMinimumPaletteIndex && inIndex <= "
                    "CPGCArrayAccessor::kMaximumPaletteIndex",
                    operation, "palette index " + std::to_string(inIndex), "0..15");
}

AVTree* PaletteEntryAt(const AVTreeArray* palette, int32_t index) {
    AVTree* entry = AsTree(palette->GetChild(static_cast<size_t>(index)));
    if (entry == nullptr) throw AVTreeBadCast("Bad dynamic_cast!");
    return entry;
}

}  // namespace

const AccessorComponentKey<int32_t> CASVUArrayAccessor::kDisplayMode("displayMode", 3);
const AccessorComponentKey<bool> CASVAccessor::kIsCopyrighted("isCopyrighted", false);
const AccessorComponentKey<bool> CASVAccessor::kCSS("css", false);
const AccessorComponentKey<int32_t> CASVAccessor::kCopyrights("copyrights", 0);
const AccessorComponentKey<int32_t> CAOSAccessor::kSAMGBaseSector("SAMGBaseSector", 0);

// Streams of still pictures.

CASVStreamArrayAccessor::~CASVStreamArrayAccessor() = default;

AVTree* CASVStreamArrayAccessor::Current() const {
    return RequireTree(mTree);
}

void CASVStreamArrayAccessor::InitElement() {}

std::string CASVStreamArrayAccessor::GetSfReference() const {
    return Current()->Get("sfReference")->GetString();
}

std::string CASVStreamArrayAccessor::GetStreamFilePath() const {
    return Current()->Get("streamFilePath")->GetString();
}

int32_t CASVStreamArrayAccessor::GetStreamID() const {
    // An absent streamID answers -1.
    const AVTreeNode* id = Current()->FindChild("streamID");
    return id != nullptr ? id->GetInt() : -1;
}

int32_t CASVStreamArrayAccessor::GetDecodeType() {
    AVTree* stream = Current();
    // GetOrAddString is given "NONE" for an absent key, which is why the method is not const;
    // "NONE" and any unknown text map to 3.
    const std::string type = stream->GetOrAddString("decodeType", "NONE");
    if (type == "WIDE") return 1;
    if (type == "PANSCAN") return 0;
    if (type == "LETTERBOX") return 2;
    return 3;
}

// Still pictures.

CASVArrayAccessor::~CASVArrayAccessor() = default;

AVTree* CASVArrayAccessor::Current() const {
    return RequireTree(mTree);
}

void CASVArrayAccessor::InitElement() {}

int CASVArrayAccessor::GetStreamCount() const {
    return ArrayCount(Current(), "stream");
}

CASVStreamArrayAccessor CASVArrayAccessor::GetStreamAt(int index) const {
    return CASVStreamArrayAccessor(GetArrayAt(Current(), "stream"), index, mOwner);
}

CButtonEventAccessor CASVArrayAccessor::GetButtonEvent(int index) const {
    // Unlike the other getters, this one creates the ButtonEvent array when it is absent.
    return CButtonEventAccessor(Current()->GetOrAddArray("ButtonEvent"), index, mOwner);
}

// Still-video units.

CASVUArrayAccessor::~CASVUArrayAccessor() = default;

AVTree* CASVUArrayAccessor::Current() const {
    return RequireTree(mTree);
}

void CASVUArrayAccessor::InitElement() {}

int32_t CASVUArrayAccessor::GetDisplayMode() const {
    return kDisplayMode.Get(Current());
}

int CASVUArrayAccessor::GetASVCount() const {
    return ArrayCount(Current(), "ASV");
}

CASVArrayAccessor CASVUArrayAccessor::GetASVAt(int index) const {
    return CASVArrayAccessor(GetArrayAt(Current(), "ASV"), index, mOwner);
}

// The still video set.

AVTree* CASVAccessor::Set() const {
    return RequireTree(mTree);
}

void CASVAccessor::SetDefaultPalette() {
    // Each entry goes through SetPaletteEntry, so the first call also creates the palette array.
    for (size_t index = 0; index < kDefaultPalette.size(); ++index) {
        const PaletteColor& colour = kDefaultPalette[index];
        SetPaletteEntry(static_cast<int32_t>(index), colour.y, colour.cr, colour.cb);
    }
}

PaletteColor CASVAccessor::GetPaletteEntry(int32_t inIndex) const {
    const AVTree* set = Set();
    CheckPaletteIndex("CASVAccessor::GetPaletteEntry", inIndex);
    const AVTreeArray* palette = AsArray(set->FindChild(kPaletteName));
    // A set without a palette answers 16, 16, 16 and creates nothing, whereas SetPaletteEntry
    // fills a new palette with zeros.
    if (palette == nullptr) return PaletteColor{16, 16, 16};
    const AVTree* entry = PaletteEntryAt(palette, inIndex);
    return PaletteColor{entry->Get("Luminance")->GetInt(), entry->Get("Cr")->GetInt(),
                        entry->Get("Cb")->GetInt()};
}

void CASVAccessor::SetPaletteEntry(int32_t inIndex, int32_t y, int32_t cr, int32_t cb) {
    AVTree* set = Set();
    CheckPaletteIndex("CASVAccessor::SetPaletteEntry", inIndex);
    AVTreeArray* palette = AsArray(set->FindChild(kPaletteName));
    if (palette == nullptr) {
        palette = set->AddArray(kPaletteName);
        // The new palette gets one zeroed entry per default colour so that the index below exists;
        // after one SetPaletteEntry on a fresh set, every other entry reads 0, 0, 0.
        for (size_t index = 0; index < kDefaultPalette.size(); ++index) {
            AVTree* blank = palette->AppendTree();
            blank->SetInt("Luminance", 0);
            blank->SetInt("Cr", 0);
            blank->SetInt("Cb", 0);
        }
    }
    AVTree* entry = PaletteEntryAt(palette, inIndex);
    entry->SetInt("Luminance", y);
    entry->SetInt("Cr", cr);
    entry->SetInt("Cb", cb);
}

bool CASVAccessor::IsCopyrighted() const {
    return kIsCopyrighted.Get(Set());
}

bool CASVAccessor::GetCSS() const {
    return kCSS.Get(Set());
}

int32_t CASVAccessor::GetCopyrights() const {
    return kCopyrights.Get(Set());
}

int CASVAccessor::GetASVUCount() const {
    return ArrayCount(Set(), "ASVU");
}

CASVUArrayAccessor CASVAccessor::GetASVUAt(int index) const {
    return CASVUArrayAccessor(GetArrayAt(Set(), "ASVU"), index, mZone);
}

// The audio zone.

CAOSAccessor::CAOSAccessor(const CLumoraAccessor& script) : CAOSAccessor(script.GetTree()) {}

CAOSAccessor::CAOSAccessor(AVTree* root)
    : mZone(root != nullptr ? AsTree(root->FindChild("AudioZone")) : nullptr), mRoot(root) {}

CAOSAccessor::~CAOSAccessor() = default;

AVTree* CAOSAccessor::Zone() const {
    return RequireTree(mZone);
}

int32_t CAOSAccessor::IntOrOne(const char* key) const {
    const AVTreeNode* value = Zone()->FindChild(key);
    // DiskSide, VolumeNumber and NumberOfVolumes answer 1 when absent.
    return value != nullptr ? value->GetInt() : 1;
}

int32_t CAOSAccessor::GetDiskSide() const {
    return IntOrOne("DiskSide");
}

int32_t CAOSAccessor::GetVolumeNumber() const {
    return IntOrOne("VolumeNumber");
}

int32_t CAOSAccessor::GetNumberOfVolumes() const {
    return IntOrOne("NumberOfVolumes");
}

std::string CAOSAccessor::GetProviderID() const {
    const AVTreeNode* id = Zone()->FindChild("PVR_ID");
    return id != nullptr ? id->GetString() : std::string();
}

int32_t CAOSAccessor::GetSAMGBaseSector() const {
    return kSAMGBaseSector.Get(Zone());
}

int CAOSAccessor::GetATSCount() const {
    // Tests mZone directly so that a script without an audio zone counts 0 title sets instead of
    // failing the check, which lets the AMG precompiler loop over such a script.
    return mZone != nullptr ? ArrayCount(mZone, "ATSS") : 0;
}

CATSArrayAccessor CAOSAccessor::GetATSAt(int index) const {
    return CATSArrayAccessor(GetArrayAt(Zone(), "ATSS"), index, mZone);
}

bool CAOSAccessor::HasASVUnits() const {
    // Creates nothing: answers false without a zone, without ASVS or with no units.
    const AVTree* set = mZone != nullptr ? AsTree(mZone->FindChild("ASVS")) : nullptr;
    return set != nullptr && ArrayCount(set, "ASVU") > 0;
}

CASVAccessor CAOSAccessor::GetASVS() {
    AVTree* zone = Zone();
    // An existing set is returned as it is; only a newly added ASVS gets the default palette.
    if (AVTree* existing = AsTree(zone->FindChild("ASVS"))) return CASVAccessor(existing, zone);
    CASVAccessor set(zone->AddTree("ASVS"), zone);
    set.SetDefaultPalette();
    return set;
}

}  // namespace lumora
