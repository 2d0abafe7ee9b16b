#pragma once

#include <cstdint>

namespace lumora {

/// Result codes answered by rt_stream operations besides the file-layer codes they pass on.
namespace stream_code {
constexpr int kOk = 0;
/// The stream does not provide the operation.
constexpr int kUnsupported = -1;
/// A copy whose source delivered nothing.
constexpr int kEndOfData = -39;
/// "Out of memory".
constexpr int kOutOfMemory = -16033;
/// "File not found".
constexpr int kFileNotFound = -16019;
/// "Disk read error": also a lower stream that stopped delivering in the middle of a transfer.
constexpr int kReadError = -16053;
/// "Disk write error": also a lower stream that stopped accepting in the middle of a transfer.
constexpr int kWriteError = -16054;
/// "Unaligned unbuffered transfer": a device transfer that is not whole blocks.
constexpr int kUnaligned = -16057;
/// "Parameter Error".
constexpr int kBadParameter = -16071;
/// The device answer to a transfer larger than the host adapter takes.
constexpr int kTransferTooLarge = -9980;
}  // namespace stream_code

}  // namespace lumora
