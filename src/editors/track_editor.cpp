#include "editors/track_editor.h"

#include "editors/editor_arrays.h"

namespace lumora {

StreamEditorArray& TrackEditor::GetStreamArray(StreamEditorArray& array) {
    return FillArray(array, GetStream());
}

StreamEditor& TrackEditor::GetStream(uint32_t index, StreamEditor& editor) {
    StreamEditorArray streams;
    return editor = GetStreamArray(streams).At(index);
}

}  // namespace lumora
