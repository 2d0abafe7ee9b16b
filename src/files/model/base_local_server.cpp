/*
 * Keeps one fixed table of up to kMaxVolumes volume pointers, plus a volume count, shared by every
 * local server instance, and answers the server queries from it. setVolume and releaseVolumes
 * manage the references held in the table. The count changes only through setVolumeCount,
 * releaseVolumes or a rescan. getVolumes and getNumberOfVolumes run rescanVolumes when asked or
 * while the count is 0, then hand out the table's own array rather than a copy.
 */
#include "files/model/base_local_server.h"

#include <array>
#include <cstdio>
#include <ostream>
#include <string>

#include "files/model/base_volume.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"

namespace lumora {
namespace {

// Shared by every local server and outliving them; releaseVolumes empties it.
struct VolumeTable {
    std::array<BASE_VOLUME*, BASE_LOCAL_SERVER::kMaxVolumes> volumes{};
    int32_t staticNumVols = 0;
};

// The function-local static is built on first use, so every caller sees an initialized table
// whatever the order of static setup.
VolumeTable& table() {
    static VolumeTable shared;
    return shared;
}

}  // namespace

BASE_LOCAL_SERVER::BASE_LOCAL_SERVER(int32_t serverType) : BASE_SERVER(serverType) {}

BASE_VOLUME* BASE_LOCAL_SERVER::volumeAt(int32_t index) {
    if (index < 0 || index >= kMaxVolumes) return nullptr;
    return table().volumes[static_cast<std::size_t>(index)];
}

int32_t BASE_LOCAL_SERVER::volumeCount() {
    return table().staticNumVols;
}

void BASE_LOCAL_SERVER::setVolumeCount(int32_t count) {
    table().staticNumVols = count;
}

// The new volume is retained before the old one is released, and the call returns early when the
// slot already holds the pointer, so setting the same volume again never drops its last reference.
// The volume count is not changed here.
int32_t BASE_LOCAL_SERVER::setVolume(int32_t index, BASE_VOLUME* volume) {
    if (index < 0 || index >= kMaxVolumes) return setError(mofs::kParameterError);
    BASE_VOLUME*& slot = table().volumes[static_cast<std::size_t>(index)];
    if (slot == volume) return 0;
    BASE_VOLUME* old = slot;
    slot = volume;
    if (volume != nullptr) volume->retain();
    ReleaseObject(old);
    return 0;
}

// Each slot is nulled before its old volume is released, so the table never points at a released
// object while the release runs.
int32_t BASE_LOCAL_SERVER::releaseVolumes() {
    VolumeTable& shared = table();
    for (BASE_VOLUME*& volume : shared.volumes) {
        BASE_VOLUME* old = volume;
        volume = nullptr;
        ReleaseObject(old);
    }
    shared.staticNumVols = 0;
    return 0;
}

int32_t BASE_LOCAL_SERVER::getAddr(intptr_t, intptr_t& address) {
    if (int32_t code = validate()) return code;
    address = 0;
    return 0;
}

int32_t BASE_LOCAL_SERVER::login(const char*, const char*) {
    return validate();
}

int32_t BASE_LOCAL_SERVER::logout() {
    return validate();
}

int32_t BASE_LOCAL_SERVER::getNumberOfVolumes(int32_t& count, bool refresh) {
    count = 0;
    if (int32_t code = validate()) return code;
    BASE_VOLUME* const* volumes = nullptr;
    return getVolumes(count, volumes, refresh);
}

// The rescan's code is returned, but count and volumes are filled either way, so a failed rescan
// still exposes whatever the table holds.
int32_t BASE_LOCAL_SERVER::getVolumes(int32_t& count, BASE_VOLUME* const*& volumes, bool refresh) {
    if (int32_t code = validate()) return code;
    int32_t kept = 0;
    if (refresh || table().staticNumVols == 0) kept = rescanVolumes();
    count = table().staticNumVols;
    volumes = table().volumes.data();
    return kept;
}

int32_t BASE_LOCAL_SERVER::isOffLine(int32_t& offLine) {
    offLine = 0;
    return validate();
}

int32_t BASE_LOCAL_SERVER::getServerName(char* buffer, int32_t size) {
    if (int32_t code = validate()) return code;
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
}

int32_t BASE_LOCAL_SERVER::dump(std::ostream& out, int32_t indent, bool recursive) {
    if (int32_t code = validate()) return code;
    const std::string in = DumpIndent(indent);
    out << in << "BASE_LOCAL_SERVER\n"
        << in << "   staticNumVols:      " << DumpHex(static_cast<uint32_t>(table().staticNumVols))
        << '\n'
        << in << "   Server Type:        " << typeName() << '\n';
    // volumeAt bounds-checks each index and null slots are skipped, so a count above kMaxVolumes
    // or a sparse table cannot read past the array.
    if (recursive) {
        for (int32_t i = 0; i < table().staticNumVols; ++i) {
            if (BASE_VOLUME* volume = volumeAt(i)) volume->dump(out, indent + 6, recursive);
        }
    }
    return 0;
}

}  // namespace lumora
