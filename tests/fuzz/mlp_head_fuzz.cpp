// Feeds arbitrary bytes to the readers of an MLP stream's start: the stream head check, which
// must answer a head, nothing, or its refusal, and the access unit head, read from a stream and
// over bytes in place, which must refuse a short input and read only the substreams it counts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "fuzz_support.h"
#include "records/byte_stream.h"
#include "records/mlp_access_unit.h"
#include "records/mlp_stream_head.h"

namespace {

using lumora::Byte;

void ReadHead(const std::vector<Byte>& bytes) {
    const size_t looked = std::min(bytes.size(), lumora::kMlpHeadBytes);
    try {
        lumora::ReadMlpStreamHead(std::span<const Byte>(bytes.data(), looked));
    } catch (const std::runtime_error&) {
    }
}

void ReadAccessUnit(std::vector<Byte>& bytes) {
    {
        lumora::MemorySource source(bytes);
        lumora::MLP_access_unit unit;
        try {
            unit.AttachFromStream(&source, nullptr, nullptr);
        } catch (const std::runtime_error&) {
        }
    }
    const size_t head = lumora::MLP_access_unit::kSize;
    if (bytes.size() < head) return;
    lumora::MemorySource rest(std::span<const Byte>(bytes).subspan(head));
    lumora::MLP_access_unit unit;
    Byte* cursor = bytes.data();
    try {
        unit.AttachFromStream(&rest, &cursor, nullptr);
    } catch (const std::runtime_error&) {
        return;
    }
    if (cursor != bytes.data() + head) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora::fuzz::Silence();
    std::vector<Byte> bytes(data, data + size);
    ReadHead(bytes);
    ReadAccessUnit(bytes);
    return 0;
}
