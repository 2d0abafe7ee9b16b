// Typed editors on children that later stages read directly: information records and stream
// attributes of the managers and title sets, each created when absent.
#include "editors/element_editors.h"

namespace lumora {

VMGIEditor& VMGEditor::GetVMGI(VMGIEditor& editor) {
    return editor = VMGIEditor(GetVMGI());
}

StreamAttributesEditor& VMGEditor::GetMenuStreamAttributes(StreamAttributesEditor& editor) {
    return editor = StreamAttributesEditor(GetMenuStreamAttributes());
}

StreamAttributesEditor& AMGEditor::GetMenuStreamAttributes(StreamAttributesEditor& editor) {
    return editor = StreamAttributesEditor(GetMenuStreamAttributes());
}

StreamAttributesEditor& VTSEditor::GetMenuStreamAttributes(StreamAttributesEditor& editor) {
    return editor = StreamAttributesEditor(GetMenuStreamAttributes());
}

StreamAttributesEditor& VTSEditor::GetTitleStreamAttributes(StreamAttributesEditor& editor) {
    return editor = StreamAttributesEditor(GetTitleStreamAttributes());
}

}  // namespace lumora
