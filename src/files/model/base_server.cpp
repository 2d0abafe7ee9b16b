/*
 * Supplies the default behaviour of every server. Most operations a derived class does not
 * override report themselves through notImplemented, first clearing any output arguments. The
 * constructor and destructor add the object to, and remove it from, the live-object counts by
 * server type. The one shared algorithm, lookupVolumeOfPath, works through the virtual getVolumes,
 * so it serves any server that fills a volume table.
 */
#include "files/model/base_server.h"

#include <cctype>
#include <string>
#include <string_view>

#include "files/model/base_volume.h"
#include "files/model/fs_types.h"
#include "files/model/live_objects.h"
#include "files/model/mofs_codes.h"

namespace lumora {
namespace {

// The first component of a path: the root "/" of an absolute path, else the text before the
// first separator.
std::string_view firstComponent(std::string_view path) {
    // For "/usr/a" the result is "/", and for "Data/docs" it is "Data". With no separator, find
    // gives npos and substr keeps the whole path, so "Data" stays "Data" and "" stays "".
    if (!path.empty() && path.front() == '/') return path.substr(0, 1);
    return path.substr(0, path.find('/'));
}

// Compares byte by byte. Each char is widened through unsigned char because std::toupper is
// undefined for negative values other than EOF. Case folding works on single bytes only, so bytes
// of multi-byte characters are compared as they are.
bool sameName(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (caseSensitive ? ca != cb : std::toupper(ca) != std::toupper(cb)) return false;
    }
    return true;
}

}  // namespace

BASE_SERVER::BASE_SERVER(int32_t serverType) : serverType_(serverType) {
    CountLiveObject(serverType_, ObjectKind::Server);
}

BASE_SERVER::~BASE_SERVER() {
    UncountLiveObject(serverType_, ObjectKind::Server);
}

const char* BASE_SERVER::typeName() const {
    return ServerTypeName(serverType_);
}

int32_t BASE_SERVER::getServerType() {
    return serverType_;
}

int32_t BASE_SERVER::setVolume(int32_t, BASE_VOLUME*) {
    return notImplemented("setVolume");
}

int32_t BASE_SERVER::init() {
    return notImplemented("init()");
}

int32_t BASE_SERVER::releaseVolumes() {
    return notImplemented("releaseVolumes");
}

int32_t BASE_SERVER::getAddr(intptr_t, intptr_t&) {
    return notImplemented("getAddr");
}

int32_t BASE_SERVER::login(const char*, const char*) {
    return notImplemented("login");
}

int32_t BASE_SERVER::logout() {
    return notImplemented("logout");
}

int32_t BASE_SERVER::setPassword(const char*, const char*, const char*) {
    return notImplemented("setPassword");
}

int32_t BASE_SERVER::getUserID(const char*, int32_t&) {
    return notImplemented("getUserID");
}

int32_t BASE_SERVER::getGroupID(const char*, int32_t&) {
    return notImplemented("getGroupID");
}

int32_t BASE_SERVER::getUserName(int32_t, char*, int32_t) {
    return notImplemented("getUserName");
}

int32_t BASE_SERVER::getGroupName(int32_t, char*, int32_t) {
    return notImplemented("getGroupName");
}

// count is zeroed before reporting, so a caller that ignores the code still sees an empty table.
int32_t BASE_SERVER::getNumberOfVolumes(int32_t& count, bool) {
    count = 0;
    return notImplemented("getNumberOfVolumes");
}

int32_t BASE_SERVER::getVolumes(int32_t& count, BASE_VOLUME* const*& volumes, bool) {
    count = 0;
    volumes = nullptr;
    return notImplemented("getVolumes");
}

int32_t BASE_SERVER::lookupVolume(BASE_VOLUME*&, int32_t, bool) {
    return notImplemented("lookupVolume");
}

int32_t BASE_SERVER::lookupVolumeOfPath(BASE_VOLUME*& volume, const char* path, bool refresh,
                                        bool caseSensitive) {
    if (int32_t code = checkValid()) return code;
    // A null path is treated as empty, which matches only a volume whose name reads empty.
    const std::string_view component = firstComponent(path != nullptr ? path : "");
    // Makes at most two passes. The first pass uses the caller's refresh. If it finds nothing
    // without having rescanned, a second pass forces a rescan. When refresh is true, one pass is
    // all. An error from getVolumes ends the search at once.
    for (bool rescan = refresh;; rescan = true) {
        int32_t count = 0;
        BASE_VOLUME* const* volumes = nullptr;
        if (int32_t code = getVolumes(count, volumes, rescan)) return code;
        for (int32_t i = 0; i < count; ++i) {
            if (volumes[i] == nullptr) continue;
            // The buffer is zeroed and getName's result is ignored, so a volume whose getName
            // fails compares as an empty name. For example, path "data/x" matches a volume named
            // "DATA" when caseSensitive is false.
            char name[256] = {};
            volumes[i]->getName(name, sizeof name);
            if (sameName(name, component, caseSensitive)) {
                // The volume is handed out as stored in the table, with no reference added here.
                volume = volumes[i];
                return 0;
            }
        }
        if (rescan) return setError(mofs::kVolumeNotFound);
    }
}

int32_t BASE_SERVER::getSystemVolume(BASE_VOLUME*& volume) {
    volume = nullptr;
    return notImplemented("getSystemVolume");
}

int32_t BASE_SERVER::lookup(const char*, BASE_DIR_ENTRY*&, int32_t) {
    return notImplemented("lookup");
}

int32_t BASE_SERVER::lookupFileChannel(const char*, BASE_FILE_CHANNEL*&, int32_t, int32_t) {
    return notImplemented("lookupFileChannel");
}

int32_t BASE_SERVER::isOffLine(int32_t& offLine) {
    offLine = 0;
    return notImplemented("isOffLine");
}

int32_t BASE_SERVER::getServerName(char* buffer, int32_t) {
    if (buffer != nullptr) buffer[0] = '\0';
    return notImplemented("getServerName");
}

int32_t BASE_SERVER::mountVolume(BASE_VOLUME*&, AVTree*, int32_t) {
    return notImplemented("mountVolume");
}

int32_t BASE_SERVER::getDirectoryEntry(BASE_DIR_ENTRY*&, AVTree*) {
    return notImplemented("getDirectoryEntry");
}

int32_t BASE_SERVER::dump(std::ostream&, int32_t, bool) {
    return notImplemented("dump");
}

int32_t BASE_SERVER::resolveAlias(BASE_DIR_ENTRY*&, AVTree*, int32_t) {
    return notImplemented("resolveAlias");
}

int32_t BASE_SERVER::rescanVolumes() {
    return notImplemented("rescanVolumes");
}

int32_t BASE_SERVER::setWorkingDir(const char*) {
    return notImplemented("setWorkingDir");
}

}  // namespace lumora
