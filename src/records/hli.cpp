#include "records/hli.h"

#include <cstring>

namespace lumora {

void HLI::AttachFromStream(ByteSource* source, Byte** cursor, BSPMolecule* holder) {
    if (cursor != nullptr && *cursor != nullptr)
        return Record::AttachFromStream(source, cursor, holder);
    // Read into zeroed bytes first, so that a short highlight file leaves nothing half-read.
    std::array<Byte, kSize> bytes{};
    ReadBytes(source, bytes.data(), kSize);
    Attach(nullptr, holder);
    std::memcpy(buffer, bytes.data(), kSize);
}

}  // namespace lumora
