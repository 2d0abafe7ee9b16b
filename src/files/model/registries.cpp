/*
 * Keeps two process-wide tables, each in a function-local static. One holds up to 16 file systems
 * and the other up to 8 server creators. Every entry point first passes through the initialising
 * accessor, which fills in the local defaults on first use. Those defaults are the POSIX file
 * system in slot 14 and the local server creator in server slots 0 and 4. Registering writes a
 * slot directly, so it replaces any default already there.
 */
#include <array>
#include <stdexcept>

#include "files/model/file_system_registry.h"
#include "files/model/server_registry.h"
#include "files/posix/posix_file_system.h"
#include "files/posix/posix_local_server.h"

namespace lumora {
namespace {

struct FileSystemTable {
    bool initialised = false;
    std::array<BaseFileSystem*, 16> slots{};
};

struct ServerTable {
    bool initialised = false;
    std::array<ServerCreator, 8> slots{};
};

FileSystemTable& fileSystems() {
    static FileSystemTable table;
    return table;
}

ServerTable& servers() {
    static ServerTable table;
    return table;
}

// The local file system and server are there from first use on; the flag is set before the
// slots are filled so that the nested registration does not start the set-up again.
FileSystemTable& initialisedFileSystems() {
    FileSystemTable& table = fileSystems();
    if (!table.initialised) {
        table.initialised = true;
        table.slots.fill(nullptr);
        table.slots[14] = &PosixFileSystem::Instance();
        // This call initialises the server table as well, so using the file-system registry first
        // leaves both tables set up.
        ServerRegistry::Register(4, &PosixLocalServer::Create);
    }
    return table;
}

ServerTable& initialisedServers() {
    ServerTable& table = servers();
    if (!table.initialised) {
        table.slots.fill(nullptr);
        table.initialised = true;
        table.slots[0] = &PosixLocalServer::Create;
        table.slots[4] = &PosixLocalServer::Create;
    }
    return table;
}

}  // namespace

// Initialisation runs before the store, so a caller's registration at index 14 stays and is not
// overwritten by the default afterwards.
int32_t FileSystemRegistry::Register(int32_t index, BaseFileSystem* fileSystem) {
    FileSystemTable& table = initialisedFileSystems();
    if (index < 0 || index > 15) throw std::out_of_range("indexing FileSystems");
    table.slots[static_cast<std::size_t>(index)] = fileSystem;
    return index;
}

// Unlike Register, a bad index here answers null instead of throwing.
BaseFileSystem* FileSystemRegistry::Lookup(int32_t index) {
    FileSystemTable& table = initialisedFileSystems();
    if (index < 0 || index > 15) return nullptr;
    return table.slots[static_cast<std::size_t>(index)];
}

// Throws for an index outside 0 to 7, while Create answers null for the same index.
int32_t ServerRegistry::Register(int32_t index, ServerCreator creator) {
    ServerTable& table = initialisedServers();
    if (index < 0 || index > 7) throw std::out_of_range("indexing Servers");
    table.slots[static_cast<std::size_t>(index)] = creator;
    return index;
}

BASE_SERVER* ServerRegistry::Create(int32_t index) {
    ServerTable& table = initialisedServers();
    if (index < 0 || index > 7) return nullptr;
    ServerCreator creator = table.slots[static_cast<std::size_t>(index)];
    // Each call makes a new server through the creator, which is handed its own index as the
    // server type.
    return creator != nullptr ? creator(index) : nullptr;
}

}  // namespace lumora
