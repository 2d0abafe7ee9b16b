#pragma once

#include <cstdint>

#include "files/model/mofs_codes.h"

namespace lumora {

/// Result codes answered by rt_stream operations besides the file-layer codes they pass on.
namespace stream_code {
constexpr int kOk = 0;
/// The stream does not provide the operation.
constexpr int kUnsupported = -1;
/// A thread ring whose other side stopped (went away) before the transfer could finish.
constexpr int kStopped = -2;
/// A copy whose source delivered nothing.
constexpr int kEndOfData = -39;
/// The device answer to a transfer larger than the host adapter takes.
constexpr int kTransferTooLarge = -9980;
/// "Unaligned unbuffered transfer": a device transfer that is not whole blocks.
constexpr int kUnaligned = -16057;
constexpr int kOutOfMemory = mofs::kOutOfMemory;
constexpr int kFileNotFound = mofs::kFileNotFound;
/// Also a lower stream that stopped delivering in the middle of a transfer.
constexpr int kReadError = mofs::kDiskReadError;
/// Also a lower stream that stopped accepting in the middle of a transfer.
constexpr int kWriteError = mofs::kDiskWriteError;
constexpr int kBadParameter = mofs::kParameterError;
}  // namespace stream_code

}  // namespace lumora
