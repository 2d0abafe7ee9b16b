/*
 * Checks the file system and server registries. Slot 14 holds the POSIX file system and slots 15
 * and 16 are empty. Out-of-range Register calls throw std::out_of_range with a fixed message.
 * Creating a server for 0 or 4 gives a new local server each time, which the caller must delete.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "files/model/base_server.h"
#include "files/model/file_system_registry.h"
#include "files/model/server_registry.h"
#include "files/posix/posix_file_system.h"

namespace lumora {
namespace {

TEST(FileSystemRegistry, HoldsTheLocalFileSystemFromFirstUse) {
    EXPECT_EQ(FileSystemRegistry::Lookup(14), &PosixFileSystem::Instance());
    // Lookup answers null for empty or invalid slots, including -1, rather than throwing.
    EXPECT_EQ(FileSystemRegistry::Lookup(15), nullptr);
    EXPECT_EQ(FileSystemRegistry::Lookup(16), nullptr);
    EXPECT_EQ(FileSystemRegistry::Lookup(-1), nullptr);
}

TEST(Registries, RefuseIndexesOutOfRange) {
    const struct {
        const char* text;
        void (*call)();
    } cases[] = {
        {"indexing FileSystems", [] { FileSystemRegistry::Register(16, nullptr); }},
        {"indexing FileSystems", [] { FileSystemRegistry::Register(-1, nullptr); }},
        {"indexing Servers", [] { ServerRegistry::Register(8, nullptr); }},
        {"indexing Servers", [] { ServerRegistry::Register(-1, nullptr); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reaching this line means the call returned without throwing.
            ADD_FAILURE() << "no throw for " << c.text;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
    }
}

TEST(ServerRegistry, MakesANewLocalServerEachTime) {
    BASE_SERVER* first = ServerRegistry::Create(0);
    BASE_SERVER* second = ServerRegistry::Create(4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Asking for type 0 still yields a server reporting type 4.
    EXPECT_EQ(first->getServerType(), 4);
    EXPECT_EQ(ServerRegistry::Create(1), nullptr);
    EXPECT_EQ(ServerRegistry::Create(8), nullptr);
    // Create hands ownership to the caller.
    delete first;
    delete second;
}

}  // namespace
}  // namespace lumora
