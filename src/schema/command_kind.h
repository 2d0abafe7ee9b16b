// The kind of navigation command a "Components" element describes.
#pragma once

#include <cstdint>

namespace lumora::AuthorCore {

/// The values of "commandType"; 0 is the empty command, which compiles to the word 0.
enum class CommandKind : uint32_t {
    kEmpty = 0,
    kGoTo = 1,
    kLink = 2,
    kJump = 3,
    kSet = 4,
    kSetSystem = 5,
    kSetWithCompareAndLink = 6,
    kCompareAndSetWithLinkSIns = 7,
    kCompareSetAndLinkSIns = 8,
};

/// The kind "commandType" names. Any value above 8 would compile silently to an empty command,
/// so it raises "Command Builder error : unknown command type <n>" (a runtime error).
CommandKind CommandKindOf(uint32_t command_type);

}  // namespace lumora::AuthorCore
