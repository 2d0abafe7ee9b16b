/*
 * Maps a raw command type number onto CommandKind, accepting 0 through 8 and throwing for anything
 * larger.
 */
#include "schema/command_kind.h"

#include <stdexcept>
#include <string>

namespace lumora::AuthorCore {

CommandKind CommandKindOf(uint32_t command_type) {
    // The input is unsigned, so there is no negative case.
    if (command_type > static_cast<uint32_t>(CommandKind::kCompareSetAndLinkSIns)) {
        throw std::runtime_error("Command Builder error : unknown command type " +
                                 std::to_string(command_type));
    }
    return static_cast<CommandKind>(command_type);
}

}  // namespace lumora::AuthorCore
