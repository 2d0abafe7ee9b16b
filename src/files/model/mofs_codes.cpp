/*
 * Maps a file-layer status code to fixed English text. Code 0 gets "No error". Codes from -16000
 * down to -16073 index a constant table, and every other code gets "Unknown error". The answer is
 * always a string literal, so the caller never owns or frees it.
 */
#include "files/model/mofs_codes.h"

#include <array>

namespace lumora {
namespace {

// Texts of the codes -16000 (index 0) to -16073 (index 73); null marks a code without text.
constexpr std::array<const char*, 74> kTexts = {
    "Access denied",
    "bad home block",
    "bad state block",
    "Block already in use",
    "Block already free",
    "Block out of bounds",
    "No free blocks",
    "BAT not initialized",
    "Block multiply allocated",
    "Block out of bounds",
    "Cache request out of bounds",
    "communication failure",
    "Directory garbled",
    "Directory locked",
    "Entity garbled",
    "Can't clone file to same volume",
    "File locked",
    "File nodes garbled",
    "Not a bigblock file",
    "File not found",
    "File too small",
    "File name to long",
    "Illegal argument",
    "Bad directory entry",
    "Bad directory entry number",
    "Bad sector size",
    "Operation in progress",
    "Name already exists",
    "Volume needs repair",
    nullptr,
    "Can't delete root directory",
    "Out of file nodes",
    nullptr,
    "Out of memory",
    "No name for file",
    "Out of pointer blocks",
    "Can't rename root directory",
    "No room on disk",
    "No SCSI unit",
    "Not a directory",
    "Can't delete nonempty directory",
    "not initialized",
    "Volume not found",
    "Not writable",
    "Physical size non-zero",
    "Pointer list garbled",
    "Retrieval too large",
    "Users logged in",
    "Volume locked",
    "Volume not found",
    nullptr,
    "ID already exists",
    nullptr,
    "Disk read error",
    "Disk write error",
    "Not in Cache",
    "File in use",
    "Unaligned unbuffered transfer",
    "No Session",
    "Client Cache Error",
    "Volume is Published",
    "No File Channel",
    "Not a file",
    "Not Implemented",
    "Server is Offline",
    "Volume is Offline",
    "Volume Not Mounted",
    "Bad Address",
    "The volume is too small for this filesystem",
    "No SCSI bus",
    "The volume is not in MOFS format",
    "Parameter Error",
    nullptr,
    "The drive has no disk in it",
};

}  // namespace

// The index is the code's distance below -16000. For example, -16019 gives index 19, which is
// "File not found". A table slot holding null means that code has no text.
const char* MofsErrorName(int32_t code) {
    if (code == 0) return "No error";
    // The range check comes first, so the index used below always stays within 0 to 73 and never
    // reads outside the table.
    if (code > -16000 || code < -16073) return "Unknown error";
    const char* text = kTexts[static_cast<std::size_t>(-16000 - code)];
    return text != nullptr ? text : "Unknown error";
}

}  // namespace lumora
