// Editors over the element an array cursor stands on, whose changes are not recorded.
#pragma once

#include "tree/array_accessor.h"
#include "tree/editor_base.h"

namespace lumora {

/// The record of the cursor's current element in the cursor's document, with an undo accessor
/// that has no history: changes made through an editor built on it are not recorded for undo.
EditorRecord RecordWithoutHistory(const CAVTreeArrayAccessor& accessor);

}  // namespace lumora
