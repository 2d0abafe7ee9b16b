#pragma once

#include <cstdint>
#include <string_view>

namespace lumora::udf {

// Entity identifiers and revision of OSTA UDF 1.02 (sections 2.1.5 and 2.1.2, and 3.3.4.5 for the
// extended attributes); the contents identifier of ECMA-167 3/10.5.
inline constexpr uint16_t kUdfRevision = 0x0102;
inline constexpr std::string_view kDomainIdentifier = "*OSTA UDF Compliant";
inline constexpr std::string_view kLogicalVolumeInfoIdentifier = "*UDF LV Info";
inline constexpr std::string_view kPartitionContentsNsr02 = "+NSR02";
inline constexpr std::string_view kCharSetInfo = "OSTA Compressed Unicode";
inline constexpr std::string_view kImplementationIdentifier = "*Kestrelcraft 1.0";

inline constexpr std::string_view kFreeEASpaceIdentifier = "*UDF FreeEASpace";
inline constexpr std::string_view kCgmsInfoIdentifier = "*UDF DVD CGMS Info";
inline constexpr std::string_view kMacVolumeInfoIdentifier = "*UDF Mac VolumeInfo";
inline constexpr std::string_view kMacFinderInfoIdentifier = "*UDF Mac FinderInfo";
inline constexpr std::string_view kMacUniqueIDTableIdentifier = "*UDF Mac UniqueIDTable";
inline constexpr std::string_view kMacResourceForkIdentifier = "*UDF Mac ResourceFork";

// Compression identifiers of d-strings and file identifiers (OSTA UDF 1.02 section 2.1.1).
inline constexpr uint8_t kCompression8Bit = 8;
inline constexpr uint8_t kCompression16Bit = 16;

}  // namespace lumora::udf
