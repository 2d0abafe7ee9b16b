/*
 * Builds one subpicture unit. The picture is first run-length coded into a 64000-byte buffer and
 * trimmed. MetaAssembler then writes the display-control script, using the line offsets, and
 * announces its table size. The table and unit sizes are checked against their limits, and the
 * script is compiled in memory with the table's unit offset (4 plus the pixel bytes).
 * AssembleSubpictureUnit then puts the header, pixels and table together. The pixels have to be
 * coded first, because both the address lines and the table offset depend on them.
 */
#include "subpicture_codec/subpicture_unit.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "records/byte_stream.h"
#include "runtime/errors.h"
#include "subpicture_codec/dcsq_compiler.h"
#include "subpicture_codec/meta_assembler.h"
#include "subpicture_codec/subpicture_rle.h"

namespace lumora {
namespace {

void PutBig16(std::vector<Byte>& out, std::size_t value) {
    out.push_back(static_cast<Byte>(value >> 8));
    out.push_back(static_cast<Byte>(value));
}

}  // namespace

std::vector<Byte> AssembleSubpictureUnit(std::span<const Byte> pixels,
                                         std::span<const Byte> table) {
    const std::size_t bytes = std::size_t{kUnitHeaderBytes} + pixels.size() + table.size();
    // An odd total is rounded up to even: 101 bytes give a size of 102, padded with one 0xFF byte.
    const std::size_t size = bytes + bytes % 2;
    std::vector<Byte> unit;
    unit.reserve(size);
    // The size goes into a 16-bit field. EncodeSubpictureUnit refuses units over 53220 bytes
    // before calling this.
    PutBig16(unit, size);
    // The table starts right after the header and the pixels, and this second field holds that
    // offset.
    PutBig16(unit, std::size_t{kUnitHeaderBytes} + pixels.size());
    unit.insert(unit.end(), pixels.begin(), pixels.end());
    unit.insert(unit.end(), table.begin(), table.end());
    if (size != bytes) unit.push_back(0xFF);
    return unit;
}

std::vector<Byte> EncodeSubpictureUnit(PIPixmap& picture, const AVTreeNode& streamTree, bool ntsc) {
    std::vector<Byte> pixels(kSubpicturePixelCapacity);
    std::int32_t pixelBytes = 0;
    std::vector<std::int32_t> lineOffsets;
    try {
        // The coder's buffer-overflow range_error is turned into the unit's overflow error.
        EncodeSubpictureRLE(picture, pixels, pixelBytes, lineOffsets);
    } catch (const std::range_error&) {
        // Pixels beyond the coder's buffer could never fit a unit a player accepts.
        ThrowDVDErrMsg(kSubpictureTableOverflow,
                       "subpicture pixels take more than the 64000 bytes of the coder's buffer; "
                       "use fewer colour changes or a simpler picture");
    }
    // The buffer is trimmed to the bytes actually coded.
    pixels.resize(static_cast<std::size_t>(pixelBytes));

    std::stringstream script;
    const MetaAssembler assembler(streamTree, script, picture, ntsc, lineOffsets);
    if (assembler.ErrorFlag() != 0)
        ThrowDVDErrMsg(kSubpictureTableOverflow, "display-control script could not be assembled");
    const std::int32_t tableBytes = assembler.ByteCount();
    if (tableBytes > kMaxDisplayControlBytes)
        ThrowDVDErrMsg(kSubpictureTableOverflow, "command storage overflow");
    const std::size_t unitBytes =
        std::size_t{kUnitHeaderBytes} + pixels.size() + static_cast<std::size_t>(tableBytes);
    // The limit is checked on the padded size, the same rounding AssembleSubpictureUnit applies.
    if (unitBytes + unitBytes % 2 > kMaxSubpictureUnitBytes)
        ThrowDVDErrMsg(kSubpictureTableOverflow,
                       "subpicture unit of " + std::to_string(unitBytes + unitBytes % 2) +
                           " bytes is larger than the 53220 bytes a player accepts; use fewer "
                           "colour changes or a simpler picture");

    // Compiled in memory first: the unit's size field is only written from a table that
    // compiled without error to exactly the size the assembler announced.
    MemorySink table;
    // The third argument is the table's offset within the unit, the same value
    // AssembleSubpictureUnit writes into the header. The 53220-byte check above keeps it within 16
    // bits.
    const int result =
        ParseDCSQScript(script.str(), table,
                        static_cast<std::uint16_t>(std::size_t{kUnitHeaderBytes} + pixels.size()));
    // A compile error or any size other than the announced one is refused, so the header never
    // disagrees with the table.
    if (result != 0 || table.Bytes().size() != static_cast<std::size_t>(tableBytes))
        ThrowDVDErrMsg(kSubpictureTableOverflow,
                       "display-control script does not compile to its announced " +
                           std::to_string(tableBytes) + " bytes");
    return AssembleSubpictureUnit(pixels, table.Bytes());
}

}  // namespace lumora
