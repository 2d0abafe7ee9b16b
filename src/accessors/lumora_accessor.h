// The accessor on the root of an authoring script: the default skeleton, volume settings, the
// managers, title sets and program chains, unique element ids, register names and session files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editors/domain_code.h"
#include "editors/element_editors.h"
#include "files/paths/file_location.h"
#include "files/references/file_ref.h"
#include "tree/accessor.h"
#include "tree/multi_node.h"

namespace lumora {

class CPGCArrayAccessor;
class CVTSArrayAccessor;
class CVMGAccessor;
class CAMGAccessor;

/// A value object over the root tree of a script ("DVDTitle"); copies refer to the same tree,
/// which must outlive them. Operations on a missing tree report "mTree != 0" and raise.
class CLumoraAccessor {
  public:
    CLumoraAccessor() = default;
    explicit CLumoraAccessor(AVTree* tree) : mTree(tree) {}
    CLumoraAccessor(const CLumoraAccessor&) = default;
    CLumoraAccessor& operator=(const CLumoraAccessor&) = default;
    virtual ~CLumoraAccessor();

    /// The root template keys.
    static const AccessorComponentKey<std::string> kDiskName;  // in "volInfo"
    static const AccessorComponentKey<bool> kBuildJoliet;
    static const AccessorComponentKey<bool> kBuildUDF;
    static const AccessorComponentKey<int32_t> kAssetCompliance;

    void SetTree(AVTree* tree) { mTree = tree; }
    AVTree* GetTree() const { return mTree; }

    /// Fills a new, empty script tree with the default skeleton; the tree's duplicate-name
    /// error when it already holds a part of it.
    void InitDefaultScript();
    /// Writes root "VersionNumber".
    void SetVersionNumber(int32_t version);

    // Volume settings under "volInfo".
    uint32_t GetDiscSide() const;
    void SetDiscSide(int32_t side);
    uint32_t GetDiscSideCount() const;
    void SetDiscSideCount(int32_t count);
    uint32_t GetDiscLayerCount() const;
    void SetDiscLayerCount(int32_t count);
    uint32_t GetDiscLayer1Direction() const;
    void SetDiscLayer1Direction(int32_t direction);
    uint32_t GetDiscSize() const;
    void SetDiscSize(int32_t size);
    uint32_t GetSectorSize() const;
    void SetSectorSize(int32_t size);
    uint64_t GetImageSize() const;
    void SetImageSize(uint64_t size);
    uint64_t GetLayer1StartByte() const;
    void SetLayer1StartByte(uint64_t offset);
    uint32_t GetDiscEncryptionStatus() const;
    void SetDiscEncryptionStatus(int32_t status);
    std::string GetDiscMasterID(int32_t layer) const;
    void SetDiscMasterID(int32_t layer, const std::string& text);
    void SetTapeUserInfo(int32_t layer, const std::string& text);
    /// The volume's one publisher identifier (the layer is not used); created empty.
    std::string GetPublisherIdentifier(int32_t layer);
    void SetPublisherIdentifier(int32_t layer, const std::string& text);
    void SetLayerBreak(const std::string& pgcRef, const std::string& breakRef);
    void ClearLayerBreak();
    /// The layer-break file name (out) and its block number, both created when absent.
    int32_t GetLayerBreakFile(std::string& fileName);
    void SetDivxFrequency(int32_t frequency);
    void SetDivxPlaytime(int32_t playtime);
    std::string GetDvdROMPath();
    void SetDvdROMPath(const std::string& path);
    void SetDvdROMBudget(uint64_t budget);
    /// "disk_name", "DVDVolume" by default; adds an empty "volInfo" when absent.
    std::string GetDiskName();
    void SetDiskName(const std::string& name);

    // Root keys.
    bool GetBuildJoliet() const;
    void SetBuildJoliet(bool value);
    bool GetBuildUDF() const;
    void SetBuildUDF(bool value);
    int32_t GetAssetCompliance() const;
    void SetAssetCompliance(int32_t value);
    /// Appends a version text to "FEversions" (created when absent).
    void AppendFEVersion(const std::string& text);
    void SetToDoChecked(bool checked);
    void SetViolationCount(int32_t count);
    /// The image protocol version this script format is written for.
    static int32_t GetProtocolVersion() { return 3; }

    // Managers.
    CVMGAccessor GetVMG() const;
    /// Whether the script has an audio manager; creates nothing.
    bool HasAMG() const;
    /// The audio manager, created with its defaults when absent.
    CAMGAccessor GetAMG();
    /// The 1-based number of the audio-manager title group that reaches the audio program of
    /// that element name: the first audio title set, in order, whose program chains hold it
    /// decides. "Failed to find PG <reference>" when no set holds it, "PGC <name> not found in
    /// AMG." when no title group names its chain; the script is not changed.
    static int32_t FindPG(CLumoraAccessor script, const std::string& reference);

    // Title sets.
    int GetVTSCount() const;
    /// A new title set named by the next "vts" id, with its defaults.
    CVTSArrayAccessor AddVTS();
    CVTSArrayAccessor GetVTSAt(int index) const;
    /// The title set of the id; the not-found error when none has it (also for the empty id).
    CVTSArrayAccessor FindVTS(std::string_view vtsID) const;
    std::string GetVTSID(int index) const;
    /// The 1-based position of the title in its title set's "VTSTT".
    int GetTitleNumber(std::string_view vtsID, std::string_view ttID) const;

    // Program chains; the cursors carry the script root as their owner.
    int GetPGCCount() const;
    /// A new program chain named by the next "pgc" id, with its defaults.
    CPGCArrayAccessor AddPGC();
    CPGCArrayAccessor GetPGCAt(int index) const;
    /// The program chain of the id; the not-found error when none has it (also the empty id).
    CPGCArrayAccessor FindPGC(std::string_view pgcID) const;
    /// Counts "overview"/"pgcCounter" up and answers the new value (1 first).
    int32_t GetNextPGCNumber();

    /// The stream attributes of a domain: none for first play, the video manager's menus for
    /// code 2, the title set's menus for 3 and its titles for any other code; for 6 without an
    /// id, the first title set's titles (a read never adds an audio manager).
    StreamAttributesEditor GetStreamAttributesEditor(int32_t domain, std::string_view vtsID);
    /// The stored tree GetStreamAttributesEditor would edit, or null when it is absent (and for
    /// first play); creates nothing, and fails as that does on a missing manager or title set.
    const AVTree* FindStreamAttributes(int32_t domain, std::string_view vtsID) const;
    /// "isCopyrighted" / "copyrights" of a domain's video attributes (title sets by 1-based
    /// number); false and 0 for the audio manager; other codes report "false" and answer those.
    bool GetCopyrightFlag(int32_t domain, int vtsNumber);
    uint32_t GetCopyrights(int32_t domain, int vtsNumber);
    /// The video manager's region flags as bits 0..7; false when all eight are set.
    bool GetRegionMask(uint32_t& mask) const;

    // Session files.
    int GetSessionFileCount() const;
    FileRef GetSessionFileRef(int index) const;
    std::string GetSessionFileID(int index) const;
    /// Adds an entry under a new "sf" id holding a reference to the file (relative to the
    /// script's file when asked and its location is known, else absolute); its id.
    std::string AddSessionFile(const FileSpec& file, bool relative);
    /// The script's file: the reference "lumoraSpec" when the script holds one, else the
    /// location the root editor keeps; empty when neither is known.
    FileSpec GetScriptFileSpec() const;

    /// The prefix followed by the next value of its counter under "uniqueCounts" (both created
    /// when absent); counters only grow, so an id is never handed out twice in one script.
    std::string MakeUniqueID(std::string_view prefix);
    std::string MakeVTSID() { return MakeUniqueID("vts"); }
    std::string MakeTTID() { return MakeUniqueID("tt"); }
    std::string MakePTTID() { return MakeUniqueID("ptt"); }
    std::string MakeSRPID() { return MakeUniqueID("srp"); }
    std::string MakePGCID() { return MakeUniqueID("pgc"); }
    std::string MakeBPID() { return MakeUniqueID("bp"); }
    std::string MakeTrackID() { return MakeUniqueID("trk"); }
    std::string MakeSessionFileID() { return MakeUniqueID("sf"); }
    std::string MakeStreamID() { return MakeUniqueID("strm"); }
    std::string MakeATTGroupID() { return MakeUniqueID("attg"); }
    std::string MakeATTID() { return MakeUniqueID("att"); }

    /// Names general register 0..15; "cmdEditor"/"gprmNames" gets 16 empty names first.
    void SetGPRMName(int index, const std::string& text);
    /// Updates derived navigation data before the script is written: parental fields of the
    /// program chains, the parts of titles and the title types.
    void PrepareForSave();

  protected:
    /// The root after the check "mTree != 0".
    AVTree* Root() const;

  private:
    AVTree* VolInfo() const;
    template <class Key>
    typename Key::Value VolumeValue(const Key& key) const;
    uint64_t VolumeInt64(std::string_view key) const;
    StreamAttributesEditor CopyrightAttributes(int32_t domain, int vtsNumber, bool& found);
    /// The title set whose title attributes a domain other than 1, 2 and 3 follows.
    CVTSArrayAccessor TitleSetOfAttributes(int32_t domain, std::string_view vtsID) const;

    AVTree* mTree = nullptr;
};

}  // namespace lumora
