// The video manager's management table fields that come from the script's "VMGI" element.
#pragma once

#include <cstddef>

namespace lumora {

class VMGEditor;
class VMGI_MAT;

/// The most bytes of the provider identifier "PVR_ID" and of the text data identifier "id".
inline constexpr std::size_t kProviderIdBytes = 32;
inline constexpr std::size_t kTextDataIdBytes = 12;

/// Refuses, before any table of the video manager is filled, script values its fields cannot
/// hold: "PVR_ID" over 32 bytes; "id" over 12 bytes when the text data manager is written;
/// "VolumeCount" or "VolumeNumber" past 16 bits, "DiscSide" past 2 bits; and the region flags
/// of "VMG_CAT" excluding all eight regions, a disc no player may play. Each message names the
/// key and its limit.
void CheckVideoManagerKeys(VMGEditor& vmg);

/// Fills the identifier "DVDVIDEO-VMG", the region byte of VMG_CAT from "RMA1".."RMA8", the
/// volume set fields, the number of title sets, the provider identifier (zero-padded) and
/// VMG_POS from the script's "VMGI"; run CheckVideoManagerKeys first.
void FillVideoManagerHeader(VMGI_MAT& mat, VMGEditor& vmg, std::size_t titleSets);

}  // namespace lumora
