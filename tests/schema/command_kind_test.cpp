// Command kinds: 0 to 8 name a kind, anything else is refused rather than compiled to nothing.
#include "schema/command_kind.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace lumora::AuthorCore {
namespace {

TEST(CommandKind, KnownKindsPassAndOthersAreRefusedWithTheBuilderMessage) {
    for (uint32_t kind = 0; kind <= 8; ++kind) {
        EXPECT_EQ(static_cast<uint32_t>(CommandKindOf(kind)), kind);
    }
    EXPECT_EQ(CommandKindOf(0), CommandKind::kEmpty);
    for (uint32_t kind : {9u, 10u, 0xffffffffu}) {
        try {
            CommandKindOf(kind);
            ADD_FAILURE() << kind << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Command Builder error : unknown command type " + std::to_string(kind));
        }
    }
}

}  // namespace
}  // namespace lumora::AuthorCore
