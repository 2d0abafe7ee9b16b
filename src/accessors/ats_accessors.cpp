/*
 * Implements cursors over the audio title sets of an audio zone and what they hold. Each cursor
 * finds its current element through RequireTree on mTree, reads keys either directly with Get or
 * through component keys that carry a default, and builds child cursors from GetArrayAt on a named
 * array, passing the same owner down. The nesting is title set "AOBS" to audio object, its "PGS"
 * to track, its "CELLS" to index; and title set "PGCS" to chain, its "PGS" to program, its "DLIST"
 * to display list. InitElement creates the arrays and defaults a new element needs.
 */
#include "accessors/ats_accessors.h"

#include "accessors/accessor_support.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

/// The number of elements of the named array child, 0 when absent.
int ArrayCount(const AVTree* parent, std::string_view name) {
    // The count is taken only when the child resolves to an array; when no child resolves, the
    // result is 0.
    const AVTreeArray* array = AsArray(parent->FindChild(name));
    return array != nullptr ? static_cast<int>(array->Count()) : 0;
}

/// A bit depth read from the script: the coding mode stores any 16-bit value, so the DVD-Audio
/// depths are checked here (the quantization code refuses the others).
uint16_t CheckedBits(int32_t value) {
    // Values outside 0..0xFFFF become 0 rather than being truncated, so 65552 (0x10010) does not
    // wrap to 16 and pass as a valid depth. The quantization code's result is discarded: the call
    // is made only so an unsupported depth is refused before it enters the mode.
    const uint16_t bits = value >= 0 && value <= 0xFFFF ? static_cast<uint16_t>(value) : 0;
    PCMQuantizationCode(bits);
    return bits;
}

// Any other rate, including 48000 and its multiples, falls to the 48 kHz audio type in
// GetCodingMode.
bool Is441Family(uint32_t rate) {
    return rate == 44100 || rate == 88200 || rate == 176400;
}

}  // namespace

// The second argument of each key is the value read back when the key is absent, for example 0x80
// for "DRC" and true for "IsATT".
const AccessorComponentKey<bool> CIndexArrayAccessor::kIsSilent("IsSilent", false);
const AccessorComponentKey<std::string> CATrackArrayAccessor::kISRC("ISRC", "");
const AccessorComponentKey<std::string> CATrackArrayAccessor::kUPC_EAN("UPC_EAN", "");
const AccessorComponentKey<bool> CAOBArrayAccessor::kIsPacked("IsPacked", false);
const AccessorComponentKey<int32_t> CAOBArrayAccessor::kChGroup2BitShift("ChGroup2BitShift", 0);
const AccessorComponentKey<int32_t> CAOBArrayAccessor::kDRC("DRC", 0x80);
const AccessorComponentKey<std::string> CDListArrayAccessor::kAsvReference("asvReference", "");
const AccessorComponentKey<int32_t> CDListArrayAccessor::kForceSelect("forceSelect", 0);
const AccessorComponentKey<double> CDListArrayAccessor::kPTS("PTS", 0.0);
const AccessorComponentKey<double> CDListArrayAccessor::kMinDuration("minDuration", 0.0);
const AccessorComponentKey<double> CDListArrayAccessor::kMaxDuration("maxDuration", 0.0);
const AccessorComponentKey<int32_t> CDListArrayAccessor::kStartEffectMode("startEffectMode", 0);
const AccessorComponentKey<double> CDListArrayAccessor::kStartEffectTime("startEffectTime", 0.0);
const AccessorComponentKey<int32_t> CDListArrayAccessor::kEndEffectMode("endEffectMode", 0);
const AccessorComponentKey<double> CDListArrayAccessor::kEndEffectTime("endEffectTime", 0.0);
const AccessorComponentKey<std::string> CAPGArrayAccessor::kHomeDLIST("HomeDLIST", "");
const AccessorComponentKey<bool> CAPGCArrayAccessor::kIsATT("IsATT", true);
const AccessorComponentKey<bool> CATSArrayAccessor::kIsCopyrighted("isCopyrighted", false);
const AccessorComponentKey<bool> CATSArrayAccessor::kCSS("css", false);
const AccessorComponentKey<int32_t> CATSArrayAccessor::kCopyrights("copyrights", 0);

// Indexes.

CIndexArrayAccessor::~CIndexArrayAccessor() = default;

// Only checks that the cursor stands on a tree; no keys are added, so a new index has no
// "PlayTime" until one is written.
void CIndexArrayAccessor::InitElement() {
    RequireTree(mTree);
}

double CIndexArrayAccessor::GetPlayTime() const {
    // Read with Get rather than a component key, so no default applies to "PlayTime".
    return RequireTree(mTree)->Get("PlayTime")->GetDouble();
}

bool CIndexArrayAccessor::IsSilent() const {
    return kIsSilent.Get(RequireTree(mTree));
}

// Tracks.

CATrackArrayAccessor::~CATrackArrayAccessor() = default;

AVTree* CATrackArrayAccessor::Current() const {
    return RequireTree(mTree);
}

void CATrackArrayAccessor::InitElement() {
    Current()->GetOrAddArray("CELLS");
}

bool CATrackArrayAccessor::HasDownMixMatrix() const {
    // A "DownMixMatrix" child that is not a tree counts as absent, which matches GetDownMix
    // throwing in that case.
    return AsTree(RequireTree(mTree, "mTree")->FindChild("DownMixMatrix")) != nullptr;
}

PCMDownMix CATrackArrayAccessor::GetDownMix() const {
    const AVTree* matrix = AsTree(Current()->FindChild("DownMixMatrix"));
    if (matrix == nullptr) ThrowRuntimeError("Failed to find legal DownMixMatrix.");
    return ReadDownMix(matrix);
}

int32_t CATrackArrayAccessor::GetDownMixIndex() const {
    const AVTree* matrix = AsTree(Current()->FindChild("DownMixMatrix"));
    // A matrix without "Index" gives -1, the same as a track without a matrix.
    const AVTreeNode* index = matrix != nullptr ? matrix->FindChild("Index") : nullptr;
    return index != nullptr ? index->GetInt() : -1;
}

std::string CATrackArrayAccessor::GetISRC() const {
    return kISRC.Get(Current());
}

std::string CATrackArrayAccessor::GetUPC_EAN() const {
    return kUPC_EAN.Get(Current());
}

int CATrackArrayAccessor::GetIndexCount() const {
    return ArrayCount(Current(), "CELLS");
}

CIndexArrayAccessor CATrackArrayAccessor::GetIndexAt(int index) const {
    // The index is passed on unchecked; the owner is handed down so nested cursors share the audio
    // zone.
    return CIndexArrayAccessor(GetArrayAt(Current(), "CELLS"), index, mOwner);
}

// Audio objects.

CAOBArrayAccessor::~CAOBArrayAccessor() = default;

AVTree* CAOBArrayAccessor::Current() const {
    return RequireTree(mTree);
}

void CAOBArrayAccessor::InitElement() {
    // The default coding mode is written first so that "Q1", "SR1", "Q2" and "SR2" all exist
    // before GetCodingMode reads them.
    PCMCodingMode mode;
    SetCodingMode(mode);
    Current()->GetOrAddArray("PGS");
}

PCMCodingMode CAOBArrayAccessor::GetCodingMode() const {
    const AVTree* object = Current();
    PCMCodingMode mode;
    mode.SetChannelAssignment(static_cast<unsigned>(object->Get("ChannelAssignment")->GetInt()));
    mode.SetBitsPerSample(CheckedBits(object->Get("Q1")->GetInt()), 1);
    const uint32_t rate = object->Get("SR1")->GetUInt32();
    mode.SetSamplingRate(rate, 1);
    // For assignments 0 and 1 the stored "Q2" and "SR2" are ignored on read, even though
    // SetCodingMode always writes them.
    if (mode.ChannelAssignment() > 1) {
        mode.SetBitsPerSample(CheckedBits(object->Get("Q2")->GetInt()), 2);
        mode.SetSamplingRate(object->Get("SR2")->GetUInt32(), 2);
    }
    // The audio type follows the group 1 rate only: 88200 gives APCM441 and 96000 gives APCM48,
    // whatever group 2 holds.
    mode.SetAudioType(Is441Family(rate) ? kAudioTypeAPCM441 : kAudioTypeAPCM48);
    return mode;
}

void CAOBArrayAccessor::SetCodingMode(const PCMCodingMode& mode) {
    AVTree* object = Current();
    object->SetInt("ChannelAssignment", mode.ChannelAssignment());
    object->SetInt("Q1", mode.BitsPerSample(1));
    // Rates are stored as signed ints; 192000 fits easily.
    object->SetInt("SR1", static_cast<int32_t>(mode.SamplingRate(1)));
    object->SetInt("Q2", mode.BitsPerSample(2));
    object->SetInt("SR2", static_cast<int32_t>(mode.SamplingRate(2)));
}

std::string CAOBArrayAccessor::GetSourceFile() const {
    return Current()->Get("SourceFile")->GetString();
}

bool CAOBArrayAccessor::IsPacked() const {
    return kIsPacked.Get(Current());
}

int32_t CAOBArrayAccessor::GetChGroup2BitShift() const {
    return kChGroup2BitShift.Get(Current());
}

int32_t CAOBArrayAccessor::GetDRC() const {
    return kDRC.Get(Current());
}

// Any child named "RTTSource" counts, whatever its node type.
bool CAOBArrayAccessor::HasRTTSource() const {
    return Current()->FindChild("RTTSource") != nullptr;
}

int CAOBArrayAccessor::GetTrackCount() const {
    return ArrayCount(Current(), "PGS");
}

CATrackArrayAccessor CAOBArrayAccessor::GetTrackAt(int index) const {
    return CATrackArrayAccessor(GetArrayAt(Current(), "PGS"), index, mOwner);
}

// Display lists.

CDListArrayAccessor::~CDListArrayAccessor() = default;

AVTree* CDListArrayAccessor::Current() const {
    return RequireTree(mTree);
}

// Adds nothing; every display-list getter reads a component key with a default.
void CDListArrayAccessor::InitElement() {}

std::string CDListArrayAccessor::GetAsvReference() const {
    return kAsvReference.Get(Current());
}

int32_t CDListArrayAccessor::GetForceSelect() const {
    return kForceSelect.Get(Current());
}

double CDListArrayAccessor::GetPTS() const {
    return kPTS.Get(Current());
}

double CDListArrayAccessor::GetMinDuration() const {
    return kMinDuration.Get(Current());
}

double CDListArrayAccessor::GetMaxDuration() const {
    return kMaxDuration.Get(Current());
}

int32_t CDListArrayAccessor::GetStartEffectMode() const {
    return kStartEffectMode.Get(Current());
}

double CDListArrayAccessor::GetStartEffectTime() const {
    return kStartEffectTime.Get(Current());
}

int32_t CDListArrayAccessor::GetEndEffectMode() const {
    return kEndEffectMode.Get(Current());
}

double CDListArrayAccessor::GetEndEffectTime() const {
    return kEndEffectTime.Get(Current());
}

// Programs.

CAPGArrayAccessor::~CAPGArrayAccessor() = default;

AVTree* CAPGArrayAccessor::Current() const {
    return RequireTree(mTree);
}

void CAPGArrayAccessor::InitElement() {
    // Called only for the tree check in RequireTree; a program gets no keys or arrays here.
    Current();
}

std::string CAPGArrayAccessor::GetPgReference() const {
    // The references, timing and order have no defaults, unlike "HomeDLIST", and are read directly
    // with Get.
    return Current()->Get("pgReference")->GetString();
}

std::string CAPGArrayAccessor::GetAsvuReference() const {
    return Current()->Get("asvuReference")->GetString();
}

uint32_t CAPGArrayAccessor::GetDisplayTiming() const {
    return Current()->Get("displayTiming")->GetUInt32();
}

uint32_t CAPGArrayAccessor::GetDisplayOrder() const {
    return Current()->Get("displayOrder")->GetUInt32();
}

std::string CAPGArrayAccessor::GetHomeDLIST() const {
    return kHomeDLIST.Get(Current());
}

int CAPGArrayAccessor::GetDListCount() const {
    return ArrayCount(Current(), "DLIST");
}

CDListArrayAccessor CAPGArrayAccessor::GetDListAt(int index) const {
    return CDListArrayAccessor(GetArrayAt(Current(), "DLIST"), index, mOwner);
}

// Audio program chains.

CAPGCArrayAccessor::~CAPGCArrayAccessor() = default;

AVTree* CAPGCArrayAccessor::Current() const {
    return RequireTree(mTree);
}

void CAPGCArrayAccessor::InitElement() {
    // The setters write signed ints while GetTitleNumber and GetTitleGroup read them back as
    // unsigned.
    SetIsATT(true);
    SetTitleNumber(1);
    SetTitleGroup(1);
    Current()->GetOrAddArray("PGS");
}

bool CAPGCArrayAccessor::IsATT() const {
    return kIsATT.Get(Current());
}

void CAPGCArrayAccessor::SetIsATT(bool value) {
    kIsATT.Set(Current(), value);
}

uint32_t CAPGCArrayAccessor::GetTitleNumber() const {
    return Current()->Get("TitleNumber")->GetUInt32();
}

void CAPGCArrayAccessor::SetTitleNumber(int32_t number) {
    Current()->SetInt("TitleNumber", number);
}

uint32_t CAPGCArrayAccessor::GetTitleGroup() const {
    return Current()->Get("TitleGroup")->GetUInt32();
}

void CAPGCArrayAccessor::SetTitleGroup(int32_t group) {
    Current()->SetInt("TitleGroup", group);
}

int CAPGCArrayAccessor::GetAPGCount() const {
    return ArrayCount(Current(), "PGS");
}

CAPGArrayAccessor CAPGCArrayAccessor::GetAPGAt(int index) const {
    return CAPGArrayAccessor(GetArrayAt(Current(), "PGS"), index, mOwner);
}

// Audio title sets.

CATSArrayAccessor::~CATSArrayAccessor() = default;

AVTree* CATSArrayAccessor::Current() const {
    return RequireTree(mTree);
}

void CATSArrayAccessor::InitElement() {
    AVTree* titleSet = Current();
    titleSet->GetOrAddArray("AOBS");
    titleSet->GetOrAddArray("PGCS");
}

bool CATSArrayAccessor::IsCopyrighted() const {
    return kIsCopyrighted.Get(Current());
}

bool CATSArrayAccessor::GetCSS() const {
    return kCSS.Get(Current());
}

int32_t CATSArrayAccessor::GetCopyrights() const {
    return kCopyrights.Get(Current());
}

int CATSArrayAccessor::GetAOBCount() const {
    return ArrayCount(Current(), "AOBS");
}

CAOBArrayAccessor CATSArrayAccessor::GetAOBAt(int index) const {
    return CAOBArrayAccessor(GetArrayAt(Current(), "AOBS"), index, mOwner);
}

int CATSArrayAccessor::GetAPGCCount() const {
    return ArrayCount(Current(), "PGCS");
}

CAPGCArrayAccessor CATSArrayAccessor::GetAPGCAt(int index) const {
    return CAPGCArrayAccessor(GetArrayAt(Current(), "PGCS"), index, mOwner);
}

CAPGCArrayAccessor CATSArrayAccessor::FindAPGCOfPG(std::string_view programID) const {
    AVTreeArray* chains = AsArray(Current()->FindChild("PGCS"));
    // Returns the default cursor without scanning when the title set has no "PGCS" or the id is
    // empty.
    if (chains == nullptr || programID.empty()) return CAPGCArrayAccessor();
    for (size_t index = 0; index < chains->Count(); ++index) {
        // Entries of "PGCS" that are not trees are skipped. A program matches only when the child
        // with that element name is a tree. For example, with "pg3" in the "PGS" of the second
        // chain, the result is a cursor on "PGCS" at index 1.
        const AVTree* chain = AsTree(chains->GetChild(index));
        const AVTreeArray* programs = chain != nullptr ? AsArray(chain->FindChild("PGS")) : nullptr;
        const AVTreeNode* program = programs != nullptr ? programs->FindChild(programID) : nullptr;
        if (program != nullptr && program->NodeType() == tTree)
            return CAPGCArrayAccessor(chains, static_cast<int>(index), mOwner);
    }
    return CAPGCArrayAccessor();
}

}  // namespace lumora
