#include "editors/stream_editor.h"

#include "editors/editor_arrays.h"

namespace lumora {

ButtonActionEditorArray& StreamEditor::GetButtonArray(ButtonActionEditorArray& array) {
    return FillArray(array, GetButtons());
}

}  // namespace lumora
