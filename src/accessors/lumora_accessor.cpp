/*
 * Reads and writes a script's root tree through path-named children: volume settings under
 * "volInfo", root flags, and the manager, title-set, program-chain and session-file branches. The
 * managers, title sets and program chains are handed out as separate accessors or cursors over the
 * same tree. InitDefaultScript builds the skeleton the other methods expect. Some getters create
 * what they read through GetOrAdd calls, while others go through GetTreeAt, GetArrayAt or Get and
 * rely on that skeleton. Element ids come from per-prefix counters under "uniqueCounts", so
 * AddVTS, AddPGC and AddSessionFile change the script twice: once for the counter and once for the
 * new entry. PrepareForSave recomputes derived navigation data across the program chains and title
 * sets just before writing.
 */
#include "accessors/lumora_accessor.h"

#include "accessors/accessor_support.h"
#include "accessors/auto_dvd_accessor.h"
#include "accessors/manager_accessors.h"
#include "accessors/pgc_accessor.h"
#include "accessors/vts_accessors.h"
#include "editors/lm_editor.h"
#include "runtime/assertion.h"
#include "schema/generated/volume_bases.h"
#include "tree/node_cache.h"

namespace lumora {

namespace {

// The number of general registers; InitDefaultScript and SetGPRMName bound their loops by it, and
// the name array is filled to exactly this length.
constexpr int kGPRMCount = 16;
using Volume = AuthorCore::VolumeInformationEditorBase;
/// The parental country code of a script without parental management: two letters Z.
constexpr int32_t kNoParentalCountry = 23130;

}  // namespace

// Keys with defaults: a getter on an absent key answers the second argument, so GetBuildUDF is
// true and GetDiskName is "DVDVolume" until set. The disk name lives in "volInfo"; the other three
// sit directly on the root.
const AccessorComponentKey<std::string> CLumoraAccessor::kDiskName("disk_name", "DVDVolume");
const AccessorComponentKey<bool> CLumoraAccessor::kBuildJoliet("BuildJoliet", false);
const AccessorComponentKey<bool> CLumoraAccessor::kBuildUDF("BuildUDF", true);
const AccessorComponentKey<int32_t> CLumoraAccessor::kAssetCompliance("AssetCompliance", 0);

CLumoraAccessor::~CLumoraAccessor() = default;

AVTree* CLumoraAccessor::Root() const {
    return RequireTree(mTree);
}

AVTree* CLumoraAccessor::VolInfo() const {
    // Creates "volInfo" when absent, so every volume setter works on a script whose skeleton lacks
    // it; the volume getters read through GetTreeAt instead and do not create it.
    return Root()->GetOrAddTree("volInfo");
}

// A volume key the schema gives a default: its setters store no default value, so a missing
// key reads as its default.
template <class Key>
typename Key::Value CLumoraAccessor::VolumeValue(const Key& key) const {
    return key.Get(GetTreeAt(Root(), "volInfo"));
}

// Reads the stored node with no schema default to fall back on; InitDefaultScript writes no
// "imageSize", so this value comes only from SetImageSize.
uint64_t CLumoraAccessor::VolumeInt64(std::string_view key) const {
    return GetTreeAt(Root(), "volInfo")->Get(key)->GetUInt64();
}

// The Add calls each add a new child, and the first Set creates "volInfo". The VMG and autoDVD
// accessors then fill their own defaults, and "overview"/"pgcCounter" starts at 0 so the first
// GetNextPGCNumber answers 1. The register loop's first call lays out all sixteen empty names.
void CLumoraAccessor::InitDefaultScript() {
    AVTree* root = Root();
    SetVersionNumber(7);
    root->AddTree("DirectoryReference");
    root->AddArray("FEversions");
    SetDiscSide(1);
    SetDiscSideCount(1);
    SetDiscLayerCount(1);
    SetDiscLayer1Direction(0);
    SetDiscSize(2);
    SetSectorSize(2048);
    SetLayer1StartByte(0);
    SetDiscEncryptionStatus(2);
    // Layers 1 and 2 each get their own "discMasterIDLayer" and "tapeUserInfoLayer" key; the two
    // publisher calls below write the same single field, since the layer is ignored there.
    SetDiscMasterID(1, "");
    SetDiscMasterID(2, "");
    SetTapeUserInfo(1, "");
    SetTapeUserInfo(2, "");
    SetPublisherIdentifier(1, "");
    SetPublisherIdentifier(2, "");
    SetLayerBreak("", "");
    SetDivxFrequency(0);
    SetDivxPlaytime(0);
    SetDvdROMPath("");
    SetDvdROMBudget(0);
    SetToDoChecked(false);
    SetViolationCount(0);
    // The root is passed as the VMG's owner, which its stream-attribute editors then record
    // against.
    CVMGAccessor(root->AddTree("VMG"), root).InitDefaults();
    root->AddArray("VTS");
    root->AddArray("PGC");
    root->AddTree("sessionFiles");
    CAutoDVDAccessor(root->AddTree("autoDVD")).InitDefaults();
    root->AddTree("overview")->SetInt("pgcCounter", 0);
    for (int i = 0; i < kGPRMCount; ++i) SetGPRMName(i, "");
}

void CLumoraAccessor::SetVersionNumber(int32_t version) {
    Root()->SetInt("VersionNumber", version);
}

// Getters answer the schema default when the key was never written; setters take signed values and
// the getters return them as unsigned.
uint32_t CLumoraAccessor::GetDiscSide() const {
    return VolumeValue(Volume::kDiscSide);
}
void CLumoraAccessor::SetDiscSide(int32_t side) {
    VolInfo()->SetInt("discSide", side);
}
uint32_t CLumoraAccessor::GetDiscSideCount() const {
    return VolumeValue(Volume::kDiscSideCount);
}
void CLumoraAccessor::SetDiscSideCount(int32_t count) {
    VolInfo()->SetInt("discSideCount", count);
}
uint32_t CLumoraAccessor::GetDiscLayerCount() const {
    return VolumeValue(Volume::kDiscLayerCount);
}
void CLumoraAccessor::SetDiscLayerCount(int32_t count) {
    VolInfo()->SetInt("discLayerCount", count);
}
uint32_t CLumoraAccessor::GetDiscLayer1Direction() const {
    return VolumeValue(Volume::kDiscLayer1Direction);
}
void CLumoraAccessor::SetDiscLayer1Direction(int32_t direction) {
    VolInfo()->SetInt("discLayer1Direction", direction);
}
uint32_t CLumoraAccessor::GetDiscSize() const {
    return VolumeValue(Volume::kDiscSize);
}
void CLumoraAccessor::SetDiscSize(int32_t size) {
    VolInfo()->SetInt("discSize", size);
}
uint32_t CLumoraAccessor::GetSectorSize() const {
    return VolumeValue(Volume::kSectorSize);
}
void CLumoraAccessor::SetSectorSize(int32_t size) {
    VolInfo()->SetInt("sectorSize", size);
}
uint64_t CLumoraAccessor::GetImageSize() const {
    return VolumeInt64("imageSize");
}
void CLumoraAccessor::SetImageSize(uint64_t size) {
    VolInfo()->SetInt64("imageSize", static_cast<int64_t>(size));
}
uint64_t CLumoraAccessor::GetLayer1StartByte() const {
    return VolumeValue(Volume::kLayer1StartByte);
}
void CLumoraAccessor::SetLayer1StartByte(uint64_t offset) {
    VolInfo()->SetInt64("layer1StartByte", static_cast<int64_t>(offset));
}
uint32_t CLumoraAccessor::GetDiscEncryptionStatus() const {
    return VolumeValue(Volume::kDiscEncryptionStatus);
}
void CLumoraAccessor::SetDiscEncryptionStatus(int32_t status) {
    VolInfo()->SetInt("discEncryptionStatus", status);
}

// The key is built from the layer number, so layer 2 reads "discMasterIDLayer2"; nothing is
// created, and InitDefaultScript writes layers 1 and 2.
std::string CLumoraAccessor::GetDiscMasterID(int32_t layer) const {
    return GetTreeAt(Root(), "volInfo")
        ->Get("discMasterIDLayer" + std::to_string(layer))
        ->GetString();
}

void CLumoraAccessor::SetDiscMasterID(int32_t layer, const std::string& text) {
    VolInfo()->SetString("discMasterIDLayer" + std::to_string(layer), text);
}

void CLumoraAccessor::SetTapeUserInfo(int32_t layer, const std::string& text) {
    VolInfo()->SetString("tapeUserInfoLayer" + std::to_string(layer), text);
}

// One "PublisherIdentifier" under "ISO9660/PrimaryVolumeDescripter" serves both layers; the path
// and the key are created, empty, on the first read, so this getter changes the script.
std::string CLumoraAccessor::GetPublisherIdentifier(int32_t /*layer*/) {
    return GetOrAddTreeAt(VolInfo(), "ISO9660/PrimaryVolumeDescripter")
        ->GetOrAddString("PublisherIdentifier", "");
}

void CLumoraAccessor::SetPublisherIdentifier(int32_t /*layer*/, const std::string& text) {
    GetOrAddTreeAt(VolInfo(), "ISO9660/PrimaryVolumeDescripter")
        ->SetString("PublisherIdentifier", text);
}

// Both references are overwritten together; "fileName" and "LBN" in the same tree are left as they
// are.
void CLumoraAccessor::SetLayerBreak(const std::string& pgcRef, const std::string& breakRef) {
    AVTree* layerBreak = VolInfo()->GetOrAddTree("layerBreak");
    layerBreak->SetString("pgcRef", pgcRef);
    layerBreak->SetString("breakRef", breakRef);
}

void CLumoraAccessor::ClearLayerBreak() {
    SetLayerBreak("", "");
}

// Writes defaults when absent: on a fresh script this stores an empty fileName, adds "LBN" 0 and
// returns 0.
int32_t CLumoraAccessor::GetLayerBreakFile(std::string& fileName) {
    AVTree* layerBreak = VolInfo()->GetOrAddTree("layerBreak");
    fileName = layerBreak->GetOrAddString("fileName", "");
    return layerBreak->GetOrAddInt("LBN", 0);
}

void CLumoraAccessor::SetDivxFrequency(int32_t frequency) {
    VolInfo()->SetInt("divxFrequency", frequency);
}
void CLumoraAccessor::SetDivxPlaytime(int32_t playtime) {
    VolInfo()->SetInt("divxPlaytime", playtime);
}
// A getter that adds an empty "dvdROMpath" when absent.
std::string CLumoraAccessor::GetDvdROMPath() {
    return VolInfo()->GetOrAddString("dvdROMpath", "");
}
void CLumoraAccessor::SetDvdROMPath(const std::string& path) {
    VolInfo()->SetString("dvdROMpath", path);
}
void CLumoraAccessor::SetDvdROMBudget(uint64_t budget) {
    VolInfo()->SetInt64("dvdROMbudget", static_cast<int64_t>(budget));
}

// Does not go through Root: with no tree the key is handed null instead of the accessor checking
// mTree; with a tree, "volInfo" is created when absent.
std::string CLumoraAccessor::GetDiskName() {
    return kDiskName.Get(mTree != nullptr ? mTree->GetOrAddTree("volInfo") : nullptr);
}

void CLumoraAccessor::SetDiskName(const std::string& name) {
    kDiskName.Set(mTree != nullptr ? mTree->GetOrAddTree("volInfo") : nullptr, name);
}

bool CLumoraAccessor::GetBuildJoliet() const {
    // These keys live on the root itself, not under "volInfo", and get mTree as it is, without
    // going through Root.
    return kBuildJoliet.Get(mTree);
}
void CLumoraAccessor::SetBuildJoliet(bool value) {
    kBuildJoliet.Set(mTree, value);
}
bool CLumoraAccessor::GetBuildUDF() const {
    return kBuildUDF.Get(mTree);
}
void CLumoraAccessor::SetBuildUDF(bool value) {
    kBuildUDF.Set(mTree, value);
}
int32_t CLumoraAccessor::GetAssetCompliance() const {
    return kAssetCompliance.Get(mTree);
}
void CLumoraAccessor::SetAssetCompliance(int32_t value) {
    kAssetCompliance.Set(mTree, value);
}

// Adds to the end, so versions keep the order they were appended in.
void CLumoraAccessor::AppendFEVersion(const std::string& text) {
    Root()->GetOrAddArray("FEversions")->AppendString(text);
}

void CLumoraAccessor::SetToDoChecked(bool checked) {
    Root()->GetOrAddTree("ToDo")->SetBool("hasBeenChecked", checked);
}

void CLumoraAccessor::SetViolationCount(int32_t count) {
    Root()->GetOrAddTree("ToDo")->SetInt("violationCount", count);
}

CVMGAccessor CLumoraAccessor::GetVMG() const {
    // Reads "VMG" without creating it; the accessor's owner is mTree, the same root.
    return CVMGAccessor(GetTreeAt(Root(), "VMG"), mTree);
}

bool CLumoraAccessor::HasAMG() const {
    // Only tests for the child, so a caller can check this before GetAMG, which would add one.
    return mTree != nullptr && mTree->FindChild("AMG");
}

CAMGAccessor CLumoraAccessor::GetAMG() {
    AVTree* root = Root();
    // When absent, the new audio manager gets its defaults at once, so a caller that only wanted
    // to read still adds it to the script.
    if (root->FindChild("AMG") == nullptr) {
        CAMGAccessor created(root->AddTree("AMG"), root);
        created.InitDefaults();
        return created;
    }
    return CAMGAccessor(GetTreeAt(root, "AMG"), root);
}

int CLumoraAccessor::GetVTSCount() const {
    // FindChild plus AsArray answers 0 when "VTS" is missing or is not an array, instead of
    // raising.
    const AVTreeArray* titleSets = AsArray(Root()->FindChild("VTS"));
    return titleSets != nullptr ? static_cast<int>(titleSets->Count()) : 0;
}

CVTSArrayAccessor CLumoraAccessor::AddVTS() {
    // The id is taken before the array is fetched: MakeVTSID bumps the "vts" counter, so after
    // "vts1" and "vts2" the new set is "vts3" even if one of those was removed.
    const std::string id = MakeVTSID();
    CVTSArrayAccessor titleSets(Root()->GetOrAddArray("VTS"), 0, mTree);
    titleSets.AppendNamed(id);
    return titleSets;
}

CVTSArrayAccessor CLumoraAccessor::GetVTSAt(int index) const {
    return CVTSArrayAccessor(GetArrayAt(Root(), "VTS"), index, mTree);
}

CVTSArrayAccessor CLumoraAccessor::FindVTS(std::string_view vtsID) const {
    // Starts a cursor at index 0 and lets CursorAtId move it to the set with that name.
    return CursorAtId(GetVTSAt(0), vtsID);
}

std::string CLumoraAccessor::GetVTSID(int index) const {
    return GetVTSAt(index).GetName();
}

int CLumoraAccessor::GetTitleNumber(std::string_view vtsID, std::string_view ttID) const {
    // GetIndex is 0-based within the title set, so the first title answers 1.
    return FindVTS(vtsID).FindTitle(ttID).GetIndex() + 1;
}

int CLumoraAccessor::GetPGCCount() const {
    const AVTreeArray* pgcs = AsArray(Root()->FindChild("PGC"));
    return pgcs != nullptr ? static_cast<int>(pgcs->Count()) : 0;
}

CPGCArrayAccessor CLumoraAccessor::AddPGC() {
    const std::string id = MakePGCID();
    CPGCArrayAccessor pgcs(Root()->GetOrAddArray("PGC"), 0, mTree);
    pgcs.AppendNamed(id);
    return pgcs;
}

CPGCArrayAccessor CLumoraAccessor::GetPGCAt(int index) const {
    return CPGCArrayAccessor(GetArrayAt(Root(), "PGC"), index, mTree);
}

CPGCArrayAccessor CLumoraAccessor::FindPGC(std::string_view pgcID) const {
    return CursorAtId(GetPGCAt(0), pgcID);
}

int32_t CLumoraAccessor::GetNextPGCNumber() {
    // Reads the counter InitDefaultScript creates at 0, without creating it. Example: a stored 4
    // becomes 5, and 5 is returned.
    AVTreeNode* counter = Root()->Get("overview/pgcCounter");
    const int32_t next = counter->GetInt() + 1;
    counter->SetInt(next);
    return next;
}

// The first-play domain answers an empty editor, not an error. The default branch goes through
// TitleSetOfAttributes, so the audio-manager menu domain with no id gets the first title set's
// title attributes.
StreamAttributesEditor CLumoraAccessor::GetStreamAttributesEditor(int32_t domain,
                                                                  std::string_view vtsID) {
    switch (domain) {
        case kDomainFirstPlay:
            return StreamAttributesEditor();
        case kDomainVMGMenu:
            return GetVMG().GetMenuStreamAttributes();
        case kDomainVTSMenu:
            return FindVTS(vtsID).GetMenuStreamAttributes();
        default:
            return TitleSetOfAttributes(domain, vtsID).GetTitleStreamAttributes();
    }
}

// Mirrors GetStreamAttributesEditor branch by branch but looks the attribute tree up instead of
// letting an editor create it. The lambda carries a null owner through to a null result.
const AVTree* CLumoraAccessor::FindStreamAttributes(int32_t domain, std::string_view vtsID) const {
    const auto child = [](const AVTree* owner, std::string_view name) {
        return owner != nullptr ? AsTree(owner->FindChild(name)) : nullptr;
    };
    switch (domain) {
        case kDomainFirstPlay:
            return nullptr;
        case kDomainVMGMenu:
            return child(GetVMG().GetTree(), "MenuStreamAttributes");
        case kDomainVTSMenu:
            return child(FindVTS(vtsID).GetCurrent(), "MenuStreamAttributes");
        default:
            return child(TitleSetOfAttributes(domain, vtsID).GetCurrent(), "TitleStreamAttributes");
    }
}

CVTSArrayAccessor CLumoraAccessor::TitleSetOfAttributes(int32_t domain,
                                                        std::string_view vtsID) const {
    // A chain of the audio manager's menus names no title set: its streams follow the first.
    if (domain == kDomainAMGMenu && vtsID.empty()) {
        // With no title sets there is nothing to follow, so this raises the not-found error for
        // "VTS" instead of indexing an empty array.
        if (GetVTSCount() == 0) ThrowNotFound("VTS");
        return GetVTSAt(0);
    }
    return FindVTS(vtsID);
}

StreamAttributesEditor CLumoraAccessor::CopyrightAttributes(int32_t domain, int vtsNumber,
                                                            bool& found) {
    // found starts true, and each branch that returns an editor leaves it so; the audio-manager
    // menu and unknown codes fall through to set it false and return an empty editor.
    found = true;
    switch (domain) {
        case kDomainVMGMenu:
            return GetVMG().GetMenuStreamAttributes();
        case kDomainVTSMenu:
        case kDomainTitle:
            // vtsNumber is 1-based, so number 1 reads index 0; title-set menus answer the title
            // attributes too, not the menu ones.
            return GetVTSAt(vtsNumber - 1).GetTitleStreamAttributes();
        case kDomainAMGMenu:
            break;
        default:
            LUMORA_CHECK(false);
            break;
    }
    found = false;
    return StreamAttributesEditor();
}

bool CLumoraAccessor::GetCopyrightFlag(int32_t domain, int vtsNumber) {
    bool found = false;
    StreamAttributesEditor attributes = CopyrightAttributes(domain, vtsNumber, found);
    if (!found) return false;
    VideoAttributeEditor video;
    return attributes.GetVideoAttributes(video).GetIsCopyrighted();
}

uint32_t CLumoraAccessor::GetCopyrights(int32_t domain, int vtsNumber) {
    bool found = false;
    StreamAttributesEditor attributes = CopyrightAttributes(domain, vtsNumber, found);
    if (!found) return 0;
    VideoAttributeEditor video;
    return attributes.GetVideoAttributes(video).GetCopyrights();
}

// Region i sets bit i-1. Example: a new disc has only regions 7 and 8 set, giving mask 0xC0 and
// true; all eight set gives 0xFF and false.
bool CLumoraAccessor::GetRegionMask(uint32_t& mask) const {
    const CVMGAccessor vmg = GetVMG();
    mask = 0;
    for (uint32_t i = kMinimumRMAIndex; i <= kMaximumRMAIndex; ++i) {
        if (vmg.GetRegionMask(i)) mask |= 1u << (i - 1);
    }
    return mask != 0xFF;
}

int CLumoraAccessor::GetSessionFileCount() const {
    // Counts the child entries; a missing "sessionFiles", or one that is not a tree, counts as 0.
    const AVTree* files = AsTree(Root()->FindChild("sessionFiles"));
    return files != nullptr ? static_cast<int>(files->Count()) : 0;
}

std::string CLumoraAccessor::GetSessionFileID(int index) const {
    const AVTree* files = AsTree(Root()->FindChild("sessionFiles"));
    RequireCheck(files != nullptr, "sfTree != 0");
    // index is the child position; the id is the entry's name, the "sf" id AddSessionFile gave it.
    return files->GetChild(static_cast<size_t>(index))->Name();
}

FileRef CLumoraAccessor::GetSessionFileRef(int index) const {
    const AVTree* files = AsTree(Root()->FindChild("sessionFiles"));
    RequireCheck(files != nullptr, "sfTree != 0");
    AVTreeNode* entry = files->GetChild(static_cast<size_t>(index));
    // The entry must hold a "SessionFileRef" tree, as AddSessionFile writes it.
    AVTree* ref = AsTree(entry->Get("SessionFileRef"));
    RequireCheck(ref != nullptr, "SessionFileRef is a tree");
    return FileRef(ref);
}

std::string CLumoraAccessor::AddSessionFile(const FileSpec& file, bool relative) {
    // A script made elsewhere may lack "sessionFiles": it is made then, not taken unchecked.
    AVTree* files = Root()->GetOrAddTree("sessionFiles");
    // When relative is asked but the script's location is unknown, GetScriptFileSpec answers an
    // empty spec, the same base as when relative is false.
    const FileSpec base = relative ? GetScriptFileSpec() : FileSpec();
    // The counter is bumped before AddTree, so an add that fails still uses up an id.
    const std::string id = MakeSessionFileID();
    AVTree* entry = files->AddTree(id);
    // The FileRef is built into the new subtree for that effect alone; the object itself is not
    // kept.
    FileRef(entry->AddTree("SessionFileRef"), file, base);
    entry->AddTree("streamDescriptions");
    return id;
}

FileSpec CLumoraAccessor::GetScriptFileSpec() const {
    AVTree* root = Root();
    if (AVTree* spec = AsTree(root->FindChild("lumoraSpec")); spec != nullptr)
        return FileRef(spec).Resolve(FileRefResolveFlags(), DefaultFileLocator());
    // Nothing writes "lumoraSpec": the root editor keeps the script's location in its cache.
    const auto* cache = dynamic_cast<const LMEditor::LMEditorCache*>(AVUndo::GetCache(root));
    // dynamic_cast yields null when the root's cache is of another kind or absent, and the result
    // is then an empty spec.
    return cache != nullptr ? cache->GetScriptFileSpec() : FileSpec();
}

// Each prefix has its own counter. Example: "pgc" with count 2 stores 3 and answers "pgc3", while
// a new prefix starts at 1. The value is printed as unsigned, so no minus sign appears in an id.
std::string CLumoraAccessor::MakeUniqueID(std::string_view prefix) {
    AVTree* counts = Root()->GetOrAddTree("uniqueCounts");
    const int32_t next = counts->GetOrAddInt(prefix, 0) + 1;
    counts->SetInt(prefix, next);
    std::string id(prefix);
    id += std::to_string(static_cast<uint32_t>(next));
    return id;
}

void CLumoraAccessor::SetGPRMName(int index, const std::string& text) {
    LUMORA_CHECK(index >= 0 && index < kGPRMCount);
    AVTreeArray* names = GetOrAddArrayAt(Root(), "cmdEditor/gprmNames");
    // Only an empty array is filled; one that already holds entries is used as it is, whatever its
    // length.
    if (names->Count() == 0) {
        for (int i = 0; i < kGPRMCount; ++i) names->AppendString("");
    }
    // A negative index becomes a huge one: the array's range error, never a write elsewhere.
    names->GetChild(static_cast<size_t>(index))->SetString(text);
}

void CLumoraAccessor::PrepareForSave() {
    // Read once up front: when the VMG has no parental management, every program chain gets a zero
    // PTL ID field and the no-parental country code, overwriting what it had.
    const bool hasParentalManagement = GetVMG().GetInitialHasPTL();
    CPGCArrayAccessor pgcs = GetPGCAt(0);
    if (!hasParentalManagement) {
        for (int i = 0; i < pgcs.GetCount(); ++i) {
            pgcs.SetIndex(i);
            pgcs.SetPTLIDField(0);
            pgcs.SetPTLCountryCode(kNoParentalCountry);
        }
    }
    const int titleSetCount = GetVTSCount();
    // All parts of titles are rebuilt before any title type is updated, so each UpdateTitleType
    // sees the rebuilt data of every title set. A fresh cursor at index 0 is passed each time, not
    // pgcs, whose index the loop above moved.
    for (int v = 0; v < titleSetCount; ++v) GetVTSAt(v).RebuildPartsOfTitles(GetPGCAt(0));
    for (int v = 0; v < titleSetCount; ++v) {
        CVTSArrayAccessor titleSet = GetVTSAt(v);
        for (int t = 0; t < titleSet.GetTitleCount(); ++t)
            titleSet.GetTitleAt(t).UpdateTitleType(GetPGCAt(0));
    }
}

}  // namespace lumora
