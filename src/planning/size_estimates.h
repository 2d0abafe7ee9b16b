// Rough sector counts of a volume, estimated from the authoring script.
#pragma once

#include <cstdint>

namespace lumora {

class LMEditor;

/// 4.27 × 10⁹ bytes in 2048-byte sectors (2084960).
int32_t DiscSectors427();
/// 1.33 × 10⁹ bytes in sectors (649414).
int32_t DiscSectors133();
/// 4.7 × 10⁹ bytes in sectors (2294921).
int32_t DiscSectors47();
/// 1.46 × 10⁹ bytes in sectors (712890).
int32_t DiscSectors146();
/// The fixed count 332650.
int32_t FixedSectorEstimate();

/// Sectors of the video manager's information: 3, + 6 with menu language units, + 3 with
/// parental management, + 3 per title set beyond the second.
uint32_t EstimateVMGISectors(LMEditor& script);
/// EstimateVMGISectors + 16.
uint32_t EstimateVMGISectorsWithBackup(LMEditor& script);
/// Sectors of a title set's information: 5, + 6 with menu language units, + 4 per title search
/// pointer beyond the ninth.
uint32_t EstimateVTSISectors(LMEditor& script, uint32_t vts_index);
/// EstimateVTSISectors + 16.
uint32_t EstimateVTSISectorsWithBackup(LMEditor& script, uint32_t vts_index);
/// File-system overhead: 278 + 5 × count, 3 more with the flag.
uint32_t EstimateFileSystemSectors(uint32_t count, bool flag);
/// The packing overhead of a kind: 2048/2005, 2048/2016, 2048/2010 for kinds 1 to 3, else 0.
double PackOverheadFactor(int32_t kind);
/// An estimate that is always 0.
uint32_t EstimateNothing();

}  // namespace lumora
