// The location records with which stored file references find local entries again.
#include "files/model/location_record.h"

#include <exception>
#include <string>

#include "files/model/mofs_codes.h"
#include "files/posix/posix_dir_entry.h"
#include "files/posix/posix_local_server.h"
#include "files/posix/posix_volume.h"
#include "tree/multi_node.h"

namespace lumora {

int32_t PosixVolume::getVolumeMountInfo(AVTree* record) {
    if (int32_t code = validate()) return code;
    if (record == nullptr) return setError(mofs::kParameterError);
    record->SetInt(kOperatingSystemKey, static_cast<int32_t>(kLocalOperatingSystem));
    return 0;
}

int32_t PosixDirEntry::getDirEntryInformation(AVTree* record) {
    if (int32_t code = validate()) return code;
    if (record == nullptr) return setError(mofs::kParameterError);
    record->SetInt(kOperatingSystemKey, static_cast<int32_t>(kLocalOperatingSystem));
    record->SetString(kFullPathNameKey, fullPath());
    return 0;
}

int32_t PosixLocalServer::getDirectoryEntry(BASE_DIR_ENTRY*& entry, AVTree* record) {
    entry = nullptr;
    if (int32_t code = validate()) return code;
    if (record == nullptr) return setError(mofs::kParameterError);
    try {
        const AVTreeNode* system = record->Find(kOperatingSystemKey);
        if (system == nullptr || system->GetUInt32() != kLocalOperatingSystem) {
            return setError(mofs::kFileNotFound);
        }
        const std::string path = record->Get(kFullPathNameKey)->GetString();
        return lookup(path.c_str(), entry, 1);
    } catch (const std::exception&) {
        return setError(mofs::kInternal);
    }
}

}  // namespace lumora
