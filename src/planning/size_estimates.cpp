/*
 * Estimates sector counts for disc sizes and information files from fixed bases plus per-item
 * extras read from the script.
 */
#include "planning/size_estimates.h"

#include "editors/element_editors.h"
#include "editors/lm_editor.h"

namespace lumora {
namespace {

// Truncates toward zero, so a partial sector is dropped.
int32_t SectorsOf(double bytes) {
    return static_cast<int32_t>(bytes / 2048.0);
}

// Computed once during static initialization from the byte sizes.
const int32_t kSectors427 = SectorsOf(4.27e9);
const int32_t kSectors133 = SectorsOf(1.33e9);
const int32_t kSectors47 = SectorsOf(4.7e9);
const int32_t kSectors146 = SectorsOf(1.46e9);

constexpr uint32_t kBackupSectors = 16;

}  // namespace

int32_t DiscSectors427() {
    return kSectors427;
}
int32_t DiscSectors133() {
    return kSectors133;
}
int32_t DiscSectors47() {
    return kSectors47;
}
int32_t DiscSectors146() {
    return kSectors146;
}
int32_t FixedSectorEstimate() {
    return 332650;
}

uint32_t EstimateVMGISectors(LMEditor& script) {
    // The base is 3, plus 6 with menu language units, plus 3 with parental data, plus 3 per title
    // set past two. Four sets with units and no parental data give 3+6+6=15, or 31 with backup.
    uint32_t sectors = 3;
    VMGEditor vmg;
    script.GetVMG(vmg);
    LUEditorArray units;
    if (vmg.GetLUArray(units).GetCount() > 0) sectors += 6;
    if (vmg.GetInitialHasPTL()) sectors += 3;
    const uint32_t sets = script.GetVTSCount();
    if (sets > 2) sectors += 3 * (sets - 2);
    return sectors;
}

uint32_t EstimateVMGISectorsWithBackup(LMEditor& script) {
    return EstimateVMGISectors(script) + kBackupSectors;
}

uint32_t EstimateVTSISectors(LMEditor& script, uint32_t vts_index) {
    // The base is 5, plus 6 with menu units, plus 4 per title pointer past nine. Twelve pointers
    // with units give 5+6+12=23.
    uint32_t sectors = 5;
    VTSEditor set;
    script.GetVTS(vts_index, set);
    VTSMEditor menus;
    LUEditorArray units;
    if (set.GetVTSM(menus).GetLUArray(units).GetCount() > 0) sectors += 6;
    const uint32_t titles = set.GetTitleSRPCount();
    if (titles > 9) sectors += 4 * (titles - 9);
    return sectors;
}

uint32_t EstimateVTSISectorsWithBackup(LMEditor& script, uint32_t vts_index) {
    return EstimateVTSISectors(script, vts_index) + kBackupSectors;
}

uint32_t EstimateFileSystemSectors(uint32_t count, bool flag) {
    // Count 2 with the flag gives 278+10+3=291.
    return 256 + 16 + 3 + 5 * count + 3 + (flag ? 3 : 0);
}

// Kinds 1 to 3 scale by 2048 over a smaller divisor, giving a factor above 1. Any other kind gives
// 0, which zeroes any product.
double PackOverheadFactor(int32_t kind) {
    switch (kind) {
        case 1:
            return 2048.0 / 2005.0;
        case 2:
            return 2048.0 / 2016.0;
        case 3:
            return 2048.0 / 2010.0;
        default:
            return 0.0;
    }
}

uint32_t EstimateNothing() {
    return 0;
}

}  // namespace lumora
