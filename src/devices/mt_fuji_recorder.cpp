/*
 * Builds MMC command blocks for a DVD-R recorder and sends each one through Issue. Issue runs the
 * block through the record device and turns any nonzero status into an io_exception whose text
 * names the command. Each method zero-fills a block of 6, 10 or 12 bytes, sets the operation code,
 * and writes multi-byte fields big-endian at fixed offsets. SetWriteParameters is a
 * read-modify-write: MODE SENSE of the write parameters page, one changed byte, then MODE SELECT
 * of the same buffer.
 */
#include "devices/mt_fuji_recorder.h"

#include <algorithm>
#include <cstring>

#include "devices/io_exception.h"
#include "runtime/byte_order.h"

namespace lumora {

using block_device::kDataIn;
using block_device::kDataOut;
using block_device::kNoData;

namespace {
// The value the recorder adds to the record device's list.
constexpr int32_t kRecorderValue = 10;
constexpr int kWriteParametersPage = 5;
constexpr int kWriteParametersBytes = 60;
constexpr uint8_t kTimeStampFormat = 0x0F;
constexpr uint8_t kCopyrightFormat = 0x05;

// Used only for error text; any code not listed, including the 0xF0 and 0xF1 vendor commands,
// reads "vendor command".
const char* CommandName(uint8_t operation) {
    switch (operation) {
        case 0x1B:
            return "START STOP UNIT";
        case 0x1E:
            return "PREVENT ALLOW MEDIUM REMOVAL";
        case 0x04:
            return "FORMAT UNIT";
        case 0x23:
            return "READ FORMAT CAPACITIES";
        case 0x35:
            return "SYNCHRONIZE CACHE";
        case 0x46:
            return "GET CONFIGURATION";
        case 0x51:
            return "READ DISC INFORMATION";
        case 0x52:
            return "READ TRACK INFORMATION";
        case 0x53:
            return "RESERVE TRACK";
        case 0x55:
            return "MODE SELECT (10)";
        case 0x5A:
            return "MODE SENSE (10)";
        case 0x5B:
            return "CLOSE TRACK/SESSION";
        case 0xA1:
            return "BLANK";
        case 0xAD:
            return "READ DVD STRUCTURE";
        case 0xBF:
            return "SEND DVD STRUCTURE";
        default:
            return "vendor command";
    }
}
}  // namespace

mt_fuji_recorder::mt_fuji_recorder(const block_device::address& at,
                                   const block_device::inquiry_data& inquiry)
    : record_device(at, inquiry) {
    Values().push_back(kRecorderValue);
}

// Returns the bytes actually moved, which can be fewer than length; callers that ignore it read
// whatever the buffer held before.
uint32_t mt_fuji_recorder::Issue(const uint8_t* cdb, int cdb_length, int direction, void* data,
                                 uint32_t length) {
    uint32_t transferred = 0;
    const int status = Run(cdb, cdb_length, direction, data, length, &transferred);
    if (status != 0) {
        throw block_device::io_exception(status, std::string(CommandName(cdb[0])) + " failed: " +
                                                     block_device::DescribeStatus(status));
    }
    return transferred;
}

// Byte 1 is 0x08 to leave out block descriptors; the allocation length goes in bytes 7-8, so a
// length of 60 becomes 00 3C.
void mt_fuji_recorder::ModeSense(uint8_t page, uint8_t* buffer, int length) {
    uint8_t cdb[10] = {0x5A, 0x08, page};
    WriteBig16(cdb + 7, static_cast<uint16_t>(length));
    Issue(cdb, 10, kDataIn, buffer, static_cast<uint32_t>(length));
}

// The length is the mode data length field plus 2, clamped to 0..available: a field of 50 gives 52
// bytes, and a field of 70 with available 60 gives 60. Byte 1 0x10 marks page-format data.
void mt_fuji_recorder::ModeSelect(const uint8_t* parameters, int available) {
    const int reported = ReadBig16(parameters) + 2;
    const int length = std::max(0, std::min(reported, available));
    uint8_t cdb[10] = {0x55, 0x10};
    WriteBig16(cdb + 7, static_cast<uint16_t>(length));
    Issue(cdb, 10, kDataOut, const_cast<uint8_t*>(parameters), static_cast<uint32_t>(length));
}

void mt_fuji_recorder::SetWriteParameters(bool test_write, bool session_at_once) {
    // Zero-filled, so bytes the drive does not return stay zero when the page is sent back.
    uint8_t page[kWriteParametersBytes] = {};
    uint8_t cdb[10] = {0x5A, 0x08, kWriteParametersPage};
    WriteBig16(cdb + 7, kWriteParametersBytes);
    const uint32_t received = Issue(cdb, 10, kDataIn, page, sizeof page);
    // Byte 2 of the page, after the 8-byte mode parameter header: write type and test write.
    page[10] = static_cast<uint8_t>((session_at_once ? 0x02 : 0x00) | (test_write ? 0x10 : 0x00));
    // The mode data length of the answer, but never past what came back or the buffer.
    ModeSelect(page, static_cast<int>(std::min<uint32_t>(received, sizeof page)));
}

// The format goes in byte 7 and the data length in bytes 8-9.
void mt_fuji_recorder::SendDVDStructure(uint8_t format, const uint8_t* data, int length) {
    uint8_t cdb[12] = {0xBF};
    cdb[7] = format;
    WriteBig16(cdb + 8, static_cast<uint16_t>(length));
    Issue(cdb, 12, kDataOut, const_cast<uint8_t*>(data), static_cast<uint32_t>(length));
}

// The length field 20 counts the 22-byte structure minus its own two bytes. Text starts at offset
// 8; text shorter than 14 bytes leaves zeros behind it, and longer text is cut at 14.
void mt_fuji_recorder::SendTimeStamp(const std::string& text) {
    uint8_t structure[22] = {};
    WriteBig16(structure, 20);
    std::memcpy(structure + 8, text.data(), std::min<size_t>(text.size(), 14));
    SendDVDStructure(kTimeStampFormat, structure, sizeof structure);
}

// copy_protected sets bit 7 of byte 4 and cgms keeps only its low two bits at bits 4-5: true with
// cgms 2 gives 0xA0, and cgms 5 is masked to 1, giving 0x10.
void mt_fuji_recorder::SendCgmsInfo(bool copy_protected, int cgms) {
    uint8_t structure[8] = {};
    WriteBig16(structure, 6);
    structure[4] = static_cast<uint8_t>((copy_protected ? 0x80 : 0) | ((cgms & 3) << 4));
    SendDVDStructure(kCopyrightFormat, structure, sizeof structure);
}

void mt_fuji_recorder::ReadDiscInformation(uint8_t* buffer, int length) {
    uint8_t cdb[10] = {0x51};
    WriteBig16(cdb + 7, static_cast<uint16_t>(length));
    Issue(cdb, 10, kDataIn, buffer, static_cast<uint32_t>(length));
}

void mt_fuji_recorder::ReadTrackInformation(int address_type, int32_t address, uint8_t* buffer,
                                            int length) {
    // Only the low two bits of address_type are kept; the address fills bytes 2-5.
    uint8_t cdb[10] = {0x52, static_cast<uint8_t>(address_type & 3)};
    WriteBig32(cdb + 2, static_cast<uint32_t>(address));
    WriteBig16(cdb + 7, static_cast<uint16_t>(length));
    Issue(cdb, 10, kDataIn, buffer, static_cast<uint32_t>(length));
}

// Byte 2 carries 2 for the session and 1 for the track, so closing both sends 3; the number goes
// in bytes 4-5.
void mt_fuji_recorder::CloseTrackSession(bool close_session, bool close_track, int number) {
    uint8_t cdb[10] = {0x5B, 0,
                       static_cast<uint8_t>((close_session ? 2 : 0) | (close_track ? 1 : 0))};
    WriteBig16(cdb + 4, static_cast<uint16_t>(number));
    Issue(cdb, 10, kNoData, nullptr, 0);
}

void mt_fuji_recorder::ReserveTrack(int32_t blocks) {
    uint8_t cdb[10] = {0x53};
    // The block count fills bytes 5-8, the end of the 10-byte block.
    WriteBig32(cdb + 5, static_cast<uint32_t>(blocks));
    Issue(cdb, 10, kNoData, nullptr, 0);
}

// Bit 1 of byte 4 is load/eject and bit 0 is start: Eject sends 0x02 and LoadTray sends 0x03.
void mt_fuji_recorder::StartStopUnit(bool load_eject, bool start) {
    const uint8_t cdb[6] = {
        0x1B, 0, 0, 0, static_cast<uint8_t>((load_eject ? 2 : 0) | (start ? 1 : 0)), 0};
    Issue(cdb, 6, kNoData, nullptr, 0);
}

// immediate sets 0x02 in byte 1; the start block fills bytes 2-5 and the count fills bytes 7-8.
void mt_fuji_recorder::SynchronizeCache(int32_t block, int blocks, bool immediate) {
    uint8_t cdb[10] = {0x35, static_cast<uint8_t>(immediate ? 2 : 0)};
    WriteBig32(cdb + 2, static_cast<uint32_t>(block));
    WriteBig16(cdb + 7, static_cast<uint16_t>(blocks));
    Issue(cdb, 10, kNoData, nullptr, 0);
}

// Bytes 8-9 carry a count of 2048-byte blocks, while the transfer carries raw bytes: 65536 bytes
// gives a count of 32.
void mt_fuji_recorder::VendorWrite(int32_t bytes, const uint8_t* data) {
    uint8_t cdb[12] = {0xF0};
    WriteBig16(cdb + 8, static_cast<uint16_t>(bytes / 2048));
    Issue(cdb, 12, kDataOut, const_cast<uint8_t*>(data), static_cast<uint32_t>(bytes));
}

// Unlike VendorWrite, the length here is a 32-bit byte count in bytes 6-9, after the address in
// bytes 2-5.
void mt_fuji_recorder::VendorRead(int32_t bytes, uint8_t* data, int32_t address) {
    uint8_t cdb[12] = {0xF1};
    WriteBig32(cdb + 2, static_cast<uint32_t>(address));
    WriteBig32(cdb + 6, static_cast<uint32_t>(bytes));
    Issue(cdb, 12, kDataIn, data, static_cast<uint32_t>(bytes));
}

void mt_fuji_recorder::GetConfiguration(int request_type, int starting_feature, uint8_t* buffer,
                                        int length) {
    // Clamped so the value fits the 16-bit field and matches the transfer: 40000 becomes 32767 and
    // -5 becomes 0.
    const int bounded = std::clamp(length, 0, 32767);
    uint8_t cdb[10] = {0x46, static_cast<uint8_t>(request_type & 3)};
    WriteBig16(cdb + 2, static_cast<uint16_t>(starting_feature));
    WriteBig16(cdb + 7, static_cast<uint16_t>(bounded));
    Issue(cdb, 10, kDataIn, buffer, static_cast<uint32_t>(bounded));
}

void mt_fuji_recorder::PreventAllowMediumRemoval(bool prevent, bool persistent) {
    const uint8_t cdb[6] = {
        0x1E, 0, 0, 0, static_cast<uint8_t>((prevent ? 1 : 0) | (persistent ? 2 : 0)), 0};
    Issue(cdb, 6, kNoData, nullptr, 0);
}

void mt_fuji_recorder::ReadDVDStructure(uint8_t format, uint8_t* buffer, int length,
                                        int32_t address, uint8_t layer, int grant_id) {
    uint8_t cdb[12] = {0xAD};
    WriteBig32(cdb + 2, static_cast<uint32_t>(address));
    cdb[6] = layer;
    cdb[7] = format;
    WriteBig16(cdb + 8, static_cast<uint16_t>(length));
    // grant_id lands in the top two bits of byte 10, so 2 gives 0x80; higher bits are lost in the
    // cast.
    cdb[10] = static_cast<uint8_t>(grant_id << 6);
    Issue(cdb, 12, kDataIn, buffer, static_cast<uint32_t>(length));
}

void mt_fuji_recorder::FormatUnit(bool complete_list, uint8_t options, int format_type,
                                  int32_t blocks, int32_t type_parameter) {
    // Byte 1 has 0x10 (a parameter list follows) plus format code 1, and adds 0x08 when the list
    // is complete: 0x11 or 0x19.
    const uint8_t cdb[6] = {0x04, static_cast<uint8_t>(complete_list ? 0x19 : 0x11)};
    // A 4-byte header (options in byte 1, descriptor length 8 in bytes 2-3) followed by one 8-byte
    // descriptor.
    uint8_t list[12] = {0, options};
    WriteBig16(list + 2, 8);
    WriteBig32(list + 4, static_cast<uint32_t>(blocks));
    // Format type takes the upper six bits of byte 8; the type parameter fills 24 bits, so
    // 0x012345 becomes 01 23 45.
    list[8] = static_cast<uint8_t>(format_type << 2);
    list[9] = static_cast<uint8_t>(type_parameter >> 16);
    list[10] = static_cast<uint8_t>(type_parameter >> 8);
    list[11] = static_cast<uint8_t>(type_parameter);
    Issue(cdb, 6, kDataOut, list, sizeof list);
}

void mt_fuji_recorder::ReadFormatCapacities(uint8_t* buffer, int length) {
    uint8_t cdb[10] = {0x23};
    // The allocation length goes in bytes 7-8, as in the other 10-byte reads.
    WriteBig16(cdb + 7, static_cast<uint16_t>(length));
    Issue(cdb, 10, kDataIn, buffer, static_cast<uint32_t>(length));
}

void mt_fuji_recorder::Blank(int blanking_type, int32_t address, bool immediate) {
    // The blanking type keeps its low three bits and immediate adds 0x10; the address fills bytes
    // 2-5.
    uint8_t cdb[12] = {0xA1, static_cast<uint8_t>((blanking_type & 7) | (immediate ? 0x10 : 0))};
    WriteBig32(cdb + 2, static_cast<uint32_t>(address));
    Issue(cdb, 12, kNoData, nullptr, 0);
}

// The function goes into byte 2 unmasked, and immediate sets bit 0 of byte 1, which
// CloseTrackSession never sets.
void mt_fuji_recorder::CloseTrackSessionFunction(int function, int number, bool immediate) {
    uint8_t cdb[10] = {0x5B, static_cast<uint8_t>(immediate ? 1 : 0),
                       static_cast<uint8_t>(function)};
    WriteBig16(cdb + 4, static_cast<uint16_t>(number));
    Issue(cdb, 10, kNoData, nullptr, 0);
}

}  // namespace lumora
