// Feeds arbitrary bytes to the readers of subpicture data; the first byte picks one:
//   0  a subpicture unit's pixel data, decoded into a picture whose width and height the next
//      four bytes give (big-endian, cut to 1..720 and 1..576), read whole and from a stream;
//   1  a colour and contrast change command attached over the bytes after the first;
//   2  a display-control script, compiled at the table offset the next two bytes give.
// Each must answer or refuse with its error, never read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "records/byte_stream.h"
#include "records/sp_dcsq_commands.h"
#include "runtime/diagnostics_sink.h"
#include "runtime/pixmap.h"
#include "subpicture_codec/dcsq_compiler.h"
#include "subpicture_codec/subpicture_rle.h"

namespace {

using lumora::Byte;

constexpr size_t kSizeBytes = 4;

void DecodeUnit(const uint8_t* data, size_t size) {
    if (size < kSizeBytes) return;
    const uint32_t width = 1 + (uint32_t{data[0]} << 8 | data[1]) % 720;
    const uint32_t height = 1 + (uint32_t{data[2]} << 8 | data[3]) % 576;
    const std::vector<Byte> unit(data + kSizeBytes, data + size);
    lumora::WinPIPixmap picture(width, height, 8);
    try {
        lumora::DecodeSubpictureRLE(picture, std::span<const Byte>(unit));
    } catch (const std::runtime_error&) {
    }
    lumora::MemorySource source(unit);
    try {
        lumora::DecodeSubpictureRLE(picture, source);
    } catch (const std::runtime_error&) {
    }
}

void AttachColourChange(const uint8_t* data, size_t size) {
    std::vector<Byte> bytes(data, data + size);
    Byte* cursor = bytes.data();
    lumora::CHG_COLCON change;
    try {
        change.AttachWithin(&cursor, bytes.size());
    } catch (const std::runtime_error&) {
        return;
    }
    lumora::MemorySink kept;
    change.Write(kept, false);
    lumora::MemorySink laidOut;
    try {
        change.Write(laidOut, true);
    } catch (const std::runtime_error&) {
    }
}

void CompileScript(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const auto tableOffset = static_cast<uint16_t>(data[0] << 8 | data[1]);
    lumora::MemorySink table;
    lumora::ParseDCSQScript(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2),
                            table, tableOffset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora::fuzz::Silence();
    static const bool silent = [] {
        lumora::SetDiagnosticsSink([](std::string_view) {});
        return true;
    }();
    (void)silent;
    if (size == 0) return 0;
    switch (data[0] % 3) {
        case 0:
            DecodeUnit(data + 1, size - 1);
            break;
        case 1:
            AttachColourChange(data + 1, size - 1);
            break;
        default:
            CompileScript(data + 1, size - 1);
            break;
    }
    return 0;
}
