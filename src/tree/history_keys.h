#pragma once

#include <cstdint>
#include <string>

#include "tree/accessor.h"

// The value children of history trees: change records, actions, stacks and the history root.
namespace lumora::AVUndo::keys {

inline const AccessorComponentKey<uint32_t> kChangeType{"type", 0};
inline const AccessorComponentKey<uint32_t> kChangeNumber{"cn", 0};
inline const AccessorComponentKey<int32_t> kTo{"to", 0};
inline const AccessorComponentKey<int32_t> kFrom{"from", 0};
inline const AccessorComponentKey<std::string> kPath{"path", ""};

inline const AccessorComponentKey<uint32_t> kActionID{"ID", 0};
inline const AccessorComponentKey<uint32_t> kActionType{"Type", 0};
inline const AccessorComponentKey<uint32_t> kStart{"Start", 0};
inline const AccessorComponentKey<uint32_t> kEnd{"End", 0};
inline const AccessorComponentKey<bool> kRepeated{"Repeated", false};
/// Begins that joined an open repeated action and have not ended yet.
inline const AccessorComponentKey<uint32_t> kJoined{"Joined", 0};

inline const AccessorComponentKey<uint32_t> kActionNumber{"an", 0};
inline const AccessorComponentKey<uint32_t> kLastUndoSN{"lastUndoSN", 0};

}  // namespace lumora::AVUndo::keys
