#include "editors/pgc_editor.h"

#include "editors/editor_arrays.h"

namespace lumora {

LocationEditor& OverviewEditor::GetLocation(LocationEditor& editor) {
    return editor = LocationEditor(GetLocation());
}

uint32_t PGCEditor::GetEntryPointCount() {
    EntryPointEditorArray entries;
    return static_cast<uint32_t>(GetEntryPointArray(entries).GetCount());
}

uint32_t PGCEditor::GetProgramEntryCount() {
    EntryPointEditorArray entries;
    return static_cast<uint32_t>(GetEntryPointArray(entries).CountIf(
        [](const EntryPointEditor& entry) { return entry.GetBPointType() == "PGENTRY"; }));
}

EntryPointEditor& PGCEditor::GetEntryPointByKey(std::string_view key, EntryPointEditor& editor) {
    EntryPointEditorArray entries;
    return editor = GetEntryPointArray(entries).Find(key);
}

TrackEditorArray& PGCEditor::GetTrackArray(TrackEditorArray& array) {
    return FillArray(array, GetTrack());
}

TrackEditor& PGCEditor::GetTrack(uint32_t index, TrackEditor& editor) {
    TrackEditorArray tracks;
    return editor = GetTrackArray(tracks).At(index);
}

EntryPointEditorArray& PGCEditor::GetEntryPointArray(EntryPointEditorArray& array) {
    return FillArray(array, GetEntryPoint());
}

EditorArray<AudioStreamControlEditor>& PGCEditor::GetAudioStreamControlArray(
    EditorArray<AudioStreamControlEditor>& array) {
    return FillArray(array, GetPGC_AST_CTLT());
}

EditorArray<SPStreamControlEditor>& PGCEditor::GetSubpictureStreamControlArray(
    EditorArray<SPStreamControlEditor>& array) {
    return FillArray(array, GetPGC_SPST_CTLT());
}

EditorArray<ColorPaletteEditor>& PGCEditor::GetColorPaletteArray(
    EditorArray<ColorPaletteEditor>& array) {
    return FillArray(array, GetPGC_PLT());
}

ColorPaletteEditor& PGCEditor::GetColorPaletteEntry(uint32_t index, ColorPaletteEditor& editor) {
    EditorArray<ColorPaletteEditor> palette;
    return editor = GetColorPaletteArray(palette).At(index);
}

NavigationControlEditor& PGCEditor::GetNavigationControl(NavigationControlEditor& editor) {
    return editor = NavigationControlEditor(GetPGC_NV_CTL());
}

OverviewEditor& PGCEditor::GetOverview(OverviewEditor& editor) {
    return editor = OverviewEditor(GetOverview());
}

}  // namespace lumora
