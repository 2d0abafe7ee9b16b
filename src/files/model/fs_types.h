#pragma once

#include <cstdint>

namespace lumora {

/// Volume types: the key of a file system in the FileSystems registry.
namespace volume_type {
inline constexpr int32_t kLocal = 1;
inline constexpr int32_t kDvdHfsFile = 6;
inline constexpr int32_t kUdf = 10;
inline constexpr int32_t kNtfs = 14;
inline constexpr int32_t kJoliet = 15;
}  // namespace volume_type

/// Server types: the key of a server creator in the Servers registry.
namespace server_type {
inline constexpr int32_t kDefault = 0;
inline constexpr int32_t kNtLocal = 4;
}  // namespace server_type

/// Bits of the permission word passed to an entry's open and kept by the channel.
namespace permission {
inline constexpr uint32_t kRead = 0x0001;
inline constexpr uint32_t kWrite = 0x0002;
inline constexpr uint32_t kReadExclusive = 0x0010;
inline constexpr uint32_t kWriteExclusive = 0x0020;
inline constexpr uint32_t kPlainFile = 0x0200;
inline constexpr uint32_t kResourceFork = 0x0400;
inline constexpr uint32_t kThreading = 0x4000;
inline constexpr uint32_t kDirect = 0x8000;
}  // namespace permission

/// Bits of a volume's feature word.
namespace volume_feature {
inline constexpr uint32_t kLargeFiles = 0x1;
inline constexpr uint32_t kUfids = 0x2;
inline constexpr uint32_t kFileOwnership = 0x8;
inline constexpr uint32_t kFinderInfo = 0x80;
inline constexpr uint32_t kResourceForks = 0x100;
inline constexpr uint32_t kBandwidth = 0x800;
inline constexpr uint32_t kCopyKeepsInfo = 0x1000;
inline constexpr uint32_t kNoSegments = 0x10000;
inline constexpr uint32_t kAliases = 0x20000;
inline constexpr uint32_t kUnicodeNames = 0x40000;
}  // namespace volume_feature

/// The name of a volume type ("VT_MOFS_UNKNOWN" when unknown).
const char* VolumeTypeName(int32_t type);

/// The name of a server type ("ST_SERVER_UNKNOWN" when unknown).
const char* ServerTypeName(int32_t type);

}  // namespace lumora
