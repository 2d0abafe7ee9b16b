/*
 * Implements the navigation methods declared on the concrete editors. Each accessor takes a
 * caller-owned editor or array as an out-parameter, rebuilds it over the matching generated child
 * (either by constructing the typed editor from it or through FillArray), and returns that same
 * reference so calls can be chained. The count, find and at helpers build a local array the same
 * way and ask it, so every one of them goes through the one array accessor of its element.
 * SetGPRMName is the only method here with a check of its own.
 */
#include "editors/element_editors.h"

#include "editors/editor_arrays.h"
#include "files/references/file_ref.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// The number of general registers: the bound on SetGPRMName's index and the size the "GPRM" name
// array is grown to.
constexpr uint32_t kRegisterCount = 16;
// The 'EDer' domain code thrown for a register index of 16 or more.
constexpr int32_t kIllegalRegisterIndex = -54000;

}  // namespace

void CMDEditor::SetGPRMName(uint32_t index, const std::string& name) {
    // The check runs before any write, so a bad index leaves both the name count and the names
    // unchanged.
    if (index >= kRegisterCount) {
        throw BR_X(kDomainED, kIllegalRegisterIndex, "SetGPRMName() - illegal index value");
    }
    // The array is only ever grown, never shrunk. For example, a count of 4 and an index of 9
    // first raise the count to 16, then write name 9.
    if (GetGPRMCount() < kRegisterCount) SetGPRMCount(kRegisterCount);
    SetGPRM(index, name);
}

LayerBreakEditor& VolumeInformationEditor::GetLayerBreak(LayerBreakEditor& editor) {
    return editor = LayerBreakEditor(GetLayerBreak());
}

ComponentsEditor& CommandEditor::GetComponents(ComponentsEditor& editor) {
    return editor = ComponentsEditor(GetComponents());
}

// FillArray reassigns the caller's array to the "Command" handle and returns that same object.
CommandArray& ButtonActionEditor::GetCommandArray(CommandArray& array) {
    return FillArray(array, GetCommand());
}

VideoAttributeEditor& StreamAttributesEditor::GetVideoAttributes(VideoAttributeEditor& editor) {
    return editor = VideoAttributeEditor(GetVideo());
}

AudioSPUAttributeEditor& StreamAttributesEditor::GetAudioAttributes(
    AudioSPUAttributeEditor& editor) {
    return editor = AudioSPUAttributeEditor(GetAudio());
}

AudioSPUAttributeEditor& StreamAttributesEditor::GetSubpictureAttributes(
    AudioSPUAttributeEditor& editor) {
    return editor = AudioSPUAttributeEditor(GetSubpicture());
}

// The local array lives only for this call; just its element count is kept, cast down to 32 bits.
uint32_t LUEditor::GetSRPCount() {
    MenuSRPEditorArray pointers;
    return static_cast<uint32_t>(GetSRPArray(pointers).GetCount());
}

SRPEditor& LUEditor::FindSRP(std::string_view key, SRPEditor& editor) {
    MenuSRPEditorArray pointers;
    // Find's result is copied into the caller's editor, which is also what gets returned.
    return editor = GetSRPArray(pointers).Find(key);
}

// Every search-pointer helper of the unit reads through this accessor, so they all see the same
// "LU_PGCI_SRP" child.
MenuSRPEditorArray& LUEditor::GetSRPArray(MenuSRPEditorArray& array) {
    return FillArray(array, GetLU_PGCI_SRP());
}

SRPEditor& LUEditor::GetSRP(uint32_t index, SRPEditor& editor) {
    MenuSRPEditorArray pointers;
    return editor = GetSRPArray(pointers).At(index);
}

LUEditor& VMGEditor::FindMenuLanguageUnit(uint16_t code, LUEditor& editor) {
    LUEditorArray units;
    return editor = GetLUArray(units).FindByLanguageCode(code);
}

LUEditorArray& VMGEditor::GetLUArray(LUEditorArray& array) {
    return FillArray(array, GetVMGM_LU());
}

LUEditor& VMGEditor::GetLanguageUnit(uint32_t index, LUEditor& editor) {
    LUEditorArray units;
    return editor = GetLUArray(units).At(index);
}

// Each element of the table is itself an array of one country's levels (PTLLevelArray).
EditorArray<PTLLevelArray>& VMGEditor::GetParentalTable(EditorArray<PTLLevelArray>& table) {
    return FillArray(table, GetPTL_MAI());
}

bool VMGEditor::GetInitialHasPTL() {
    // A temporary overview editor wraps the generated child and only reads from it.
    return VMGOverviewEditor(GetOverview()).GetInitialHasPTL();
}

LUEditor& AMGEditor::FindLanguageUnit(uint16_t code, LUEditor& editor) {
    LUEditorArray units;
    return editor = GetLUArray(units).FindByLanguageCode(code);
}

LUEditorArray& AMGEditor::GetLUArray(LUEditorArray& array) {
    return FillArray(array, GetAMGM_LU());
}

LUEditor& AMGEditor::GetLanguageUnit(uint32_t index, LUEditor& editor) {
    LUEditorArray units;
    return editor = GetLUArray(units).At(index);
}

EditorArray<PTTEditor>& TTEditor::GetPTTArray(EditorArray<PTTEditor>& array) {
    return FillArray(array, GetVTS_PTT());
}

uint32_t TTEditor::GetPTTCount() {
    EditorArray<PTTEditor> parts;
    return static_cast<uint32_t>(GetPTTArray(parts).GetCount());
}

PTTEditor& TTEditor::FindPTT(std::string_view key, PTTEditor& editor) {
    EditorArray<PTTEditor> parts;
    return editor = GetPTTArray(parts).Find(key);
}

LUEditorArray& VTSMEditor::GetLUArray(LUEditorArray& array) {
    return FillArray(array, GetVTSM_LU());
}

TTEditorArray& VTSEditor::GetTitleArray(TTEditorArray& array) {
    return FillArray(array, GetVTSTT());
}

uint32_t VTSEditor::GetTitleCount() {
    TTEditorArray titles;
    return static_cast<uint32_t>(GetTitleArray(titles).GetCount());
}

TTEditor& VTSEditor::FindTitle(std::string_view key, TTEditor& editor) {
    TTEditorArray titles;
    return editor = GetTitleArray(titles).Find(key);
}

LUEditor& VTSEditor::FindMenuLanguageUnit(uint16_t code, LUEditor& editor) {
    VTSMEditor menus;
    LUEditorArray units;
    // The path runs from the title set's menu domain, to its language units, to the first unit
    // with the code.
    return editor = GetVTSM(menus).GetLUArray(units).FindByLanguageCode(code);
}

SRPEditor& VTSEditor::FindTitleSRP(std::string_view key, SRPEditor& editor) {
    TitleSRPEditorArray pointers;
    return editor = GetTitleSRPArray(pointers).Find(key);
}

VTSMEditor& VTSEditor::GetVTSM(VTSMEditor& editor) {
    return editor = VTSMEditor(GetVTSM());
}

LUEditor& VTSEditor::GetMenuLanguageUnit(uint32_t index, LUEditor& editor) {
    VTSMEditor menus;
    LUEditorArray units;
    // Indexes the units of the menu domain directly, with no lookup by language code.
    return editor = GetVTSM(menus).GetLUArray(units).At(index);
}

TitleSRPEditorArray& VTSEditor::GetTitleSRPArray(TitleSRPEditorArray& array) {
    return FillArray(array, GetVTS_PGCI_SRP());
}

uint32_t VTSEditor::GetTitleSRPCount() {
    TitleSRPEditorArray pointers;
    return static_cast<uint32_t>(GetTitleSRPArray(pointers).GetCount());
}

FileRef& SFEditor::GetFileRef(FileRef& ref) {
    // The caller's reference is replaced by one built from the stored session-file reference.
    return ref = FileRef(GetSessionFileRef());
}

EditorSet<SFStreamEditor>& SFEditor::GetStreamSet(EditorSet<SFStreamEditor>& set) {
    // The stream descriptions are a keyed set, so Find and AddWithKey work on keys rather than
    // positions.
    return FillArray(set, GetStreamDescriptions());
}

uint32_t SFEditor::GetStreamCount() {
    EditorSet<SFStreamEditor> streams;
    return static_cast<uint32_t>(GetStreamSet(streams).GetCount());
}

SFStreamEditor& SFEditor::FindStream(std::string_view key, SFStreamEditor& editor) {
    EditorSet<SFStreamEditor> streams;
    return editor = GetStreamSet(streams).Find(key);
}

SFStreamEditor& SFEditor::GetStreamAt(uint32_t index, SFStreamEditor& editor) {
    EditorSet<SFStreamEditor> streams;
    return editor = GetStreamSet(streams).At(index);
}

SFStreamEditor& SFEditor::AddStream(std::string_view key, SFStreamEditor& editor) {
    EditorSet<SFStreamEditor> streams;
    // AddWithKey's result is what the caller receives, whether the entry already existed or is
    // new.
    return editor = GetStreamSet(streams).AddWithKey(key);
}

SFStreamDescriptionEditor& SFStreamEditor::GetDescription(SFStreamDescriptionEditor& editor) {
    return editor = SFStreamDescriptionEditor(GetDescription());
}

}  // namespace lumora
