// The root editor of an authoring script: typed access to the script's managers, title sets,
// program chains, register names, volume information, output folder, script location and the
// session-file registry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "files/paths/file_location.h"
#include "tree/node_cache.h"

namespace lumora {

class LMEditor : public ElementEditor<LMEditor, AuthorCore::LumoraEditorBase> {
  public:
    /// Where the script file lives, shared by every root editor over the same tree.
    class LMEditorCache : public AVUndo::ClientCache {
      public:
        LMEditorCache() = default;
        LMEditorCache(const LMEditorCache& other) = default;
        AVUndo::ClientCache* Clone() const override { return new LMEditorCache(*this); }

        FileSpec GetScriptFileSpec() const { return script_; }
        void SetScriptFileSpec(const FileSpec& spec) { script_ = spec; }

      private:
        FileSpec script_;
    };

    LMEditor() = default;
    explicit LMEditor(const EditorRecord& record) : ElementEditor(record) {}
    /// Opens the script whose root is the tree, recording changes through undo.
    LMEditor(AVTree* root, AVUndo::AVUndoAccessor undo);

    using LumoraEditorBase::GetAMG;
    using LumoraEditorBase::GetAutoDVD;
    using LumoraEditorBase::GetPGC;
    using LumoraEditorBase::GetSessionFiles;
    using LumoraEditorBase::GetVMG;
    using LumoraEditorBase::GetVTS;

    AutoDVDEditor& GetAutoDVD(AutoDVDEditor& editor);
    VMGEditor& GetVMG(VMGEditor& editor);
    AMGEditor& GetAMG(AMGEditor& editor);
    CMDEditor& GetCMD(CMDEditor& editor);
    /// Whether the script has an audio manager; creates nothing.
    bool HasAMG() const;

    VTSEditorArray& GetVTSArray(VTSEditorArray& array);
    uint32_t GetVTSCount();
    VTSEditor& GetVTS(uint32_t index, VTSEditor& editor);
    VTSEditor& FindVTS(std::string_view key, VTSEditor& editor);
    VTSEditor& InsertVTS(uint32_t index, VTSEditor& editor);
    VTSEditor& AppendVTS(VTSEditor& editor);

    PGCArray& GetPGCArray(PGCArray& array);
    PGCArray& GetPGCs(PGCArray& array) { return GetPGCArray(array); }
    uint32_t GetPGCCount();
    PGCEditor& GetPGC(uint32_t index, PGCEditor& editor);
    PGCEditor& FindPGC(std::string_view key, PGCEditor& editor);
    PGCEditor& InsertPGC(uint32_t index, PGCEditor& editor);
    PGCEditor& AppendPGC(PGCEditor& editor);

    /// Names general register 0..15; 'EDer' -54000 above 15.
    void SetGPRMName(uint32_t index, const std::string& name);

    VolumeInformationEditor& GetVolumeInformation(VolumeInformationEditor& editor);
    /// The volume information's "discSide" (1 side A, 2 side B).
    uint32_t GetDiscSide();
    /// The volume information's "discLayerCount".
    uint32_t GetDiscLayerCount();
    /// The publisher identifier of the volume's primary descriptor.
    std::string GetPublisherIdentifier();
    /// Layer 1 is the first layer; any other value the second.
    std::string GetDiscMasterID(uint32_t layer);
    void SetDiscMasterID(uint32_t layer, const std::string& text);
    std::string GetTapeUserInfo(uint32_t layer);
    void SetTapeUserInfo(uint32_t layer, const std::string& text);
    void GetLayerBreak(std::string& fileName, uint32_t& lbn);
    void SetLayerBreak(const std::string& fileName, uint32_t lbn);

    /// The reference of the script's output folder ("DirectoryReference", created when absent).
    FileRef GetDirectoryRef();
    void SetDirectoryRef(const FileRef& ref);
    /// The output folder recorded in the script, canonical; "" when none is recorded.
    std::string GetDirectoryPath();
    FileSpec& GetDirectoryFileSpec(FileSpec& spec);
    void SetDirectoryPath(const std::string& path);
    void SetDirectoryFileSpec(const FileSpec& spec);

    /// The cache on the script root, made on first use.
    LMEditorCache* GetCache() const;
    FileSpec& GetScriptFileSpec(FileSpec& spec) const;
    void SetScriptFileSpec(const FileSpec& spec);

    // Reference numbering: element names turned into the 1-based numbers of commands, from the
    // present order of the script. Look-ups by key fail with the tree's not-found error.
    uint32_t GetTitleCount();
    uint32_t GetVTSTitleCount(std::string_view vtsKey);
    uint32_t GetPTTCount(std::string_view vtsKey, std::string_view ttKey);
    uint32_t GetVTSIndex(std::string_view vtsKey);
    /// The title's number over all title sets; 0 when no title's name is exactly the key.
    uint32_t GetTitleNumber(std::string_view ttKey);
    uint32_t GetTitleNumberOfPGC(std::string_view pgcKey);
    uint32_t GetVTSTitleIndex(std::string_view vtsKey, std::string_view ttKey);
    uint32_t GetVTSTitleIndexOfPGC(std::string_view vtsKey, std::string_view pgcKey);
    uint32_t GetPTTIndex(std::string_view vtsKey, std::string_view ttKey, std::string_view pttKey);
    uint32_t GetPTTIndexOfEntryPoint(std::string_view vtsKey, std::string_view pgcKey,
                                     std::string_view entryKey);
    /// The search pointer's position in its domain (DomainCode 2, 3, 4 or 6); 0 when the
    /// language unit is missing. Any other domain reports a failed check and answers 0.
    uint32_t GetSRPIndex(int32_t domain, std::string_view vtsKey, uint16_t languageCode,
                         std::string_view srpKey);
    uint32_t GetSRPIndexOfPGC(int32_t domain, std::string_view vtsKey, uint16_t languageCode,
                              std::string_view pgcKey);
    uint32_t GetDomainSRPCount(int32_t domain, uint16_t languageCode, std::string_view vtsKey);
    /// The program entries, or all entry points, of the chain the domain's search pointer
    /// names; 0 after a failed check for any other domain.
    uint32_t GetDomainPGCProgramCount(int32_t domain, uint16_t languageCode,
                                      std::string_view srpKey, std::string_view vtsKey);
    uint32_t GetDomainPGCEntryPointCount(int32_t domain, uint16_t languageCode,
                                         std::string_view srpKey, std::string_view vtsKey);
    /// The number of title sets with a program chain not marked filtered.
    uint32_t CountVTSWithUnfilteredPGC(const PGCArray& pgcs);
    /// Resets the parental fields when the script starts without parental levels, then rebuilds
    /// every title set's parts of title and title types.
    void UpdateTitleTables();

    // Session-file registry.
    SFSet& GetSessionFiles(SFSet& set);
    uint32_t GetSessionFileCount();
    SFEditor& GetSessionFile(uint32_t index, SFEditor& editor);
    SFEditor& FindSessionFile(std::string_view key, SFEditor& editor);
    bool HasSessionFile(std::string_view key);
    SFEditor& NewSessionFile(SFEditor& editor);
    SFEditor& NewSessionFileWithKey(std::string_view key, SFEditor& editor);
    /// Replaces the entry of the key by one holding a reference to the file.
    void SetSessionFile(const FileSpec& file, std::string_view key, bool relative);
    /// Adds an entry under a new key holding a reference to the file and returns the key.
    std::string AddSessionFile(const FileSpec& file, bool relative);
    void RemoveSessionFileAt(uint32_t index);
    void RemoveSessionFile(std::string_view key);
    bool SessionFileExists(std::string_view key);
    /// The first entry, in set order, whose stored path is the file's full path exactly.
    SFEditor& FindSessionFileByPath(const FileSpec& file, SFEditor& editor);
    AVUndo::ClientCache* GetSessionFilesCache();
    void SetSessionFilesCache(AVUndo::ClientCache* cache);

    void SetStreamDescription(std::string_view session, int32_t id, AVTree* description);
    uint32_t GetStreamCount(std::string_view session);
    AVTree* GetStreamDescriptionTree(std::string_view session, int32_t id);
    AVTree* GetStreamId(std::string_view session, uint32_t index, int32_t& id);
    /// Caches the byte size of a stream's time range; a range with fractional ends or a size
    /// the entry cannot hold leaves no size, so the caller measures again.
    void AddStreamInfo(std::string_view session, int32_t id, double start, double end, bool line21,
                       uint64_t size, int32_t modDate);
    bool GetStreamInfo(std::string_view session, int32_t id, double& start, double& end,
                       bool& line21, uint64_t& size, int32_t& modDate);
    static std::string MakeStreamKey(int32_t id);
};

}  // namespace lumora
