/*
 * Implements the root script editor. It wraps the tree's manager, title-set, program-chain,
 * register and volume-information nodes in typed editors, and resolves the script's output folder
 * against the script file's location. Each accessor builds a fresh array or child editor, assigns
 * it into the caller's object and returns that object, so calls can be chained. The script
 * location lives in an LMEditorCache attached as the client cache and made on first use by
 * GetCache. The folder getters and setters read the location from there, so until
 * SetScriptFileSpec is called they work against a default FileSpec.
 */
#include "editors/lm_editor.h"

#include "editors/editor_arrays.h"
#include "editors/script_paths.h"
#include "files/references/file_ref.h"
#include "runtime/errors.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

// Error code thrown by GetCache when the client cache is of some other type.
constexpr int32_t kNilError = 1;

}  // namespace

LMEditor::LMEditor(AVTree* root, AVUndo::AVUndoAccessor undo)
    : ElementEditor(EditorRecord(root, root, undo)) {}

AutoDVDEditor& LMEditor::GetAutoDVD(AutoDVDEditor& editor) {
    // The base getter's record is wrapped in a typed editor, assigned into the caller's editor and
    // returned for chaining.
    return editor = AutoDVDEditor(GetAutoDVD());
}

VMGEditor& LMEditor::GetVMG(VMGEditor& editor) {
    return editor = VMGEditor(GetVMG());
}

AMGEditor& LMEditor::GetAMG(AMGEditor& editor) {
    return editor = AMGEditor(GetAMG());
}

CMDEditor& LMEditor::GetCMD(CMDEditor& editor) {
    return editor = CMDEditor(GetCmdEditor());
}

bool LMEditor::HasAMG() const {
    // CheckValid runs on the editor before the "AMG" child is looked for.
    CheckValid();
    return HasChild("AMG");
}

VTSEditorArray& LMEditor::GetVTSArray(VTSEditorArray& array) {
    return FillArray(array, GetVTS());
}

uint32_t LMEditor::GetVTSCount() {
    // The array is rebuilt on each call, so the count reflects the tree as it is now.
    VTSEditorArray sets;
    return static_cast<uint32_t>(GetVTSArray(sets).GetCount());
}

VTSEditor& LMEditor::GetVTS(uint32_t index, VTSEditor& editor) {
    VTSEditorArray sets;
    return editor = GetVTSArray(sets).At(index);
}

VTSEditor& LMEditor::FindVTS(std::string_view key, VTSEditor& editor) {
    VTSEditorArray sets;
    return editor = GetVTSArray(sets).Find(key);
}

VTSEditor& LMEditor::InsertVTS(uint32_t index, VTSEditor& editor) {
    VTSEditorArray sets;
    return editor = GetVTSArray(sets).Insert(index);
}

VTSEditor& LMEditor::AppendVTS(VTSEditor& editor) {
    // Inserting at the present count appends; with 4 title sets the new one gets index 4.
    return InsertVTS(GetVTSCount(), editor);
}

PGCArray& LMEditor::GetPGCArray(PGCArray& array) {
    return FillArray(array, GetPGC());
}

uint32_t LMEditor::GetPGCCount() {
    PGCArray chains;
    return static_cast<uint32_t>(GetPGCArray(chains).GetCount());
}

PGCEditor& LMEditor::GetPGC(uint32_t index, PGCEditor& editor) {
    PGCArray chains;
    return editor = GetPGCArray(chains).At(index);
}

PGCEditor& LMEditor::FindPGC(std::string_view key, PGCEditor& editor) {
    PGCArray chains;
    return editor = GetPGCArray(chains).Find(key);
}

PGCEditor& LMEditor::InsertPGC(uint32_t index, PGCEditor& editor) {
    PGCArray chains;
    return editor = GetPGCArray(chains).Insert(index);
}

PGCEditor& LMEditor::AppendPGC(PGCEditor& editor) {
    // Works like AppendVTS for program chains: inserting at the count places the new chain last.
    return InsertPGC(GetPGCCount(), editor);
}

void LMEditor::SetGPRMName(uint32_t index, const std::string& name) {
    CMDEditor registers;
    GetCMD(registers).SetGPRMName(index, name);
}

VolumeInformationEditor& LMEditor::GetVolumeInformation(VolumeInformationEditor& editor) {
    return editor = VolumeInformationEditor(GetVolInfo());
}

std::string LMEditor::GetDiscMasterID(uint32_t layer) {
    VolumeInformationEditor volume;
    GetVolumeInformation(volume);
    return layer == 1 ? volume.GetDiscMasterIDLayer1() : volume.GetDiscMasterIDLayer2();
}

void LMEditor::SetDiscMasterID(uint32_t layer, const std::string& text) {
    VolumeInformationEditor volume;
    GetVolumeInformation(volume);
    if (layer == 1) {
        volume.SetDiscMasterIDLayer1(text);
    } else {
        volume.SetDiscMasterIDLayer2(text);
    }
}

std::string LMEditor::GetTapeUserInfo(uint32_t layer) {
    VolumeInformationEditor volume;
    GetVolumeInformation(volume);
    return layer == 1 ? volume.GetTapeUserInfoLayer1() : volume.GetTapeUserInfoLayer2();
}

void LMEditor::SetTapeUserInfo(uint32_t layer, const std::string& text) {
    VolumeInformationEditor volume;
    GetVolumeInformation(volume);
    if (layer == 1) {
        volume.SetTapeUserInfoLayer1(text);
    } else {
        volume.SetTapeUserInfoLayer2(text);
    }
}

void LMEditor::GetLayerBreak(std::string& fileName, uint32_t& lbn) {
    VolumeInformationEditor volume;
    LayerBreakEditor layerBreak;
    // Both outputs come from the layer-break child of the volume information.
    GetVolumeInformation(volume).GetLayerBreak(layerBreak);
    fileName = layerBreak.GetFileName();
    lbn = layerBreak.GetLBN();
}

void LMEditor::SetLayerBreak(const std::string& fileName, uint32_t lbn) {
    VolumeInformationEditor volume;
    LayerBreakEditor layerBreak;
    GetVolumeInformation(volume).GetLayerBreak(layerBreak);
    // The file name and the LBN are written as two separate sets on the same layer-break editor.
    layerBreak.SetFileName(fileName);
    layerBreak.SetLBN(lbn);
}

FileRef LMEditor::GetDirectoryRef() {
    return FileRef(GetDirectoryReference());
}

void LMEditor::SetDirectoryRef(const FileRef& ref) {
    SetDirectoryReference(ref);
}

std::string LMEditor::GetDirectoryPath() {
    FileRef ref = GetDirectoryRef();
    // An empty reference names no folder; resolving it would give some unrelated folder.
    if (!ref.IsValid() || ref.IsEmpty()) return "";
    FileSpec script;
    GetScriptFileSpec(script);
    // The reference is resolved against the script file's location taken from the cache.
    const FileSpec folder = ref.ResolveAgainst(script, FileRefResolveFlags(), DefaultFileLocator());
    // The resolved full path goes through CheckedScriptPath, labelled "Output folder".
    return CheckedScriptPath(folder.FullPath(), "Output folder");
}

FileSpec& LMEditor::GetDirectoryFileSpec(FileSpec& spec) {
    // No empty check is made here: the reference is resolved whatever it holds, unlike in
    // GetDirectoryPath.
    FileRef ref = GetDirectoryRef();
    FileSpec script;
    GetScriptFileSpec(script);
    return spec = ref.ResolveAgainst(script, FileRefResolveFlags(), DefaultFileLocator());
}

void LMEditor::SetDirectoryPath(const std::string& path) {
    FileSpec script;
    GetScriptFileSpec(script);
    AVTreeNodeRef scratch(new AVTree("DirectoryReference"));
    // The FileRef is built on a throwaway "DirectoryReference" tree, with the script location read
    // from the cache at this moment, and is then stored through SetDirectoryRef.
    FileRef ref(scratch.AsTree(), path, script);
    SetDirectoryRef(ref);
}

void LMEditor::SetDirectoryFileSpec(const FileSpec& spec) {
    FileSpec script;
    GetScriptFileSpec(script);
    AVTreeNodeRef scratch(new AVTree("DirectoryReference"));
    // Same as SetDirectoryPath, but built from a FileSpec instead of a path string.
    FileRef ref(scratch.AsTree(), spec, script);
    SetDirectoryRef(ref);
}

LMEditor::LMEditorCache* LMEditor::GetCache() const {
    CheckValid();
    // The cache is created lazily even through a const editor; later calls find it already
    // attached.
    if (GetClientCache() == nullptr) SetClientCache(new LMEditorCache());
    auto* cache = dynamic_cast<LMEditorCache*>(GetClientCache());
    // A client cache of another type cannot be used, so BR_X is thrown with kNilError.
    if (cache == nullptr) throw BR_X(kDomainBR, kNilError);
    return cache;
}

FileSpec& LMEditor::GetScriptFileSpec(FileSpec& spec) const {
    // Returns a copy; before any SetScriptFileSpec call it is a default FileSpec.
    return spec = GetCache()->GetScriptFileSpec();
}

void LMEditor::SetScriptFileSpec(const FileSpec& spec) {
    GetCache()->SetScriptFileSpec(spec);
}

}  // namespace lumora
