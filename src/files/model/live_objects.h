#pragma once

#include <cstdint>

namespace lumora {

/// Kinds of file-layer object, the second index of the live-object counters.
enum class ObjectKind : int32_t {
    Server = 0,
    Volume = 1,
    DirEntry = 2,
    FileChannel = 3,
    ExtAttr = 4
};

/// The type index under which handles are counted.
inline constexpr int32_t kHandleCountType = 17;

/// Adds one live object of the type (volume or server type) and kind.
void CountLiveObject(int32_t type, ObjectKind kind);

/// Removes one live object of the type and kind.
void UncountLiveObject(int32_t type, ObjectKind kind);

/// The number of live objects of a kind, handles included or not.
int32_t LiveObjectTotal(ObjectKind kind, bool withHandles);

}  // namespace lumora
