#pragma once

#include <cstdint>

namespace lumora {

/// Status codes of the file layer: 0 for success, else one of the negative MOFS codes.
namespace mofs {
inline constexpr int32_t kNoError = 0;
inline constexpr int32_t kAccessDenied = -16000;
inline constexpr int32_t kNoFreeBlocks = -16006;
inline constexpr int32_t kFileLocked = -16016;
inline constexpr int32_t kFileNotFound = -16019;
inline constexpr int32_t kFileTooSmall = -16020;
inline constexpr int32_t kFileNameTooLong = -16021;
inline constexpr int32_t kNameExists = -16027;
inline constexpr int32_t kOutOfMemory = -16033;
inline constexpr int32_t kNoRoomOnDisk = -16037;
inline constexpr int32_t kNotADirectory = -16039;
inline constexpr int32_t kDirectoryNotEmpty = -16040;
inline constexpr int32_t kNotInitialized = -16041;
inline constexpr int32_t kVolumeLocked = -16048;
inline constexpr int32_t kVolumeNotFound = -16049;
inline constexpr int32_t kInternal = -16052;
inline constexpr int32_t kDiskReadError = -16053;
inline constexpr int32_t kDiskWriteError = -16054;
inline constexpr int32_t kFileInUse = -16056;
inline constexpr int32_t kNoFileChannel = -16061;
inline constexpr int32_t kNotAFile = -16062;
inline constexpr int32_t kNotImplemented = -16063;
inline constexpr int32_t kBadAddress = -16067;
inline constexpr int32_t kParameterError = -16071;
inline constexpr int32_t kNoDisk = -16073;
}  // namespace mofs

/// The constant text of a file-layer status code ("No error" for 0, "Unknown error" when unknown).
const char* MofsErrorName(int32_t code);

}  // namespace lumora
