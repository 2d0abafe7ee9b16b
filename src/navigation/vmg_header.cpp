/*
 * Checks and writes the management table fields that come from the script's video manager element.
 * CheckVideoManagerKeys refuses values too long or too wide for their fields, and a region mask
 * that excludes every region. It must run before FillVideoManagerHeader, which copies those values
 * into VMGI_MAT without checking them again.
 */
#include "navigation/vmg_header.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "editors/element_editors.h"
#include "records/vmgi_mat.h"
#include "runtime/errors.h"
#include "schema/region_flags.h"

namespace lumora {

namespace {

constexpr std::string_view kIdentifier = "DVDVIDEO-VMG";
constexpr std::uint32_t kAllRegions = 0xFF;

// Compares the string's byte count, not its character count, so multibyte text counts once per
// byte.
void RefuseLonger(std::string_view key, const std::string& value, std::size_t limit) {
    if (value.size() <= limit) return;
    ThrowRuntimeError("The video manager's \"" + std::string(key) + "\" is " +
                      std::to_string(value.size()) + " bytes long; at most " +
                      std::to_string(limit) + " bytes fit. Shorten it.");
}

// The limits passed in are the field's largest value: 0xFFFF for a 16-bit field, 3 for a 2-bit
// field.
void RefuseWider(std::string_view key, std::uint64_t value, std::uint64_t limit) {
    if (value <= limit) return;
    ThrowRuntimeError("The video manager's \"" + std::string(key) + "\" is " +
                      std::to_string(value) + "; at most " + std::to_string(limit) +
                      " fits. Reduce it.");
}

}  // namespace

void CheckVideoManagerKeys(VMGEditor& vmg) {
    VMGIEditor vmgi;
    vmg.GetVMGI(vmgi);
    RefuseLonger("PVR_ID", vmgi.GetPVR_ID(), kProviderIdBytes);
    if (vmg.GetHasTextDataManager()) RefuseLonger("id", vmg.GetId(), kTextDataIdBytes);
    RefuseWider("VolumeCount", vmgi.GetVolumeCount(), 0xFFFF);
    RefuseWider("VolumeNumber", vmgi.GetVolumeNumber(), 0xFFFF);
    RefuseWider("DiscSide", vmgi.GetDiscSide(), 3);
    // Bit k of the mask excludes region k + 1, so all eight bits set (0xFF) leaves no region
    // allowed.
    if (AuthorCore::RegionExclusionMask(vmgi) == kAllRegions)
        ThrowRuntimeError(
            "The video manager's \"VMG_CAT\" excludes all eight regions (\"RMA1\" to \"RMA8\"); "
            "no player could play the disc. Allow at least one region.");
}

void FillVideoManagerHeader(VMGI_MAT& mat, VMGEditor& vmg, std::size_t titleSets) {
    VMGIEditor vmgi;
    vmg.GetVMGI(vmgi);
    // Only the identifier's own 12 bytes are written.
    for (std::size_t i = 0; i < kIdentifier.size(); ++i)
        mat.VMG_ID[i].Set(static_cast<unsigned char>(kIdentifier[i]));
    const std::uint32_t regions = AuthorCore::RegionExclusionMask(vmgi);
    // Copies the exclusion mask one bit per flag, low bit first: a mask of 0x05 sets the flags of
    // regions 1 and 3.
    for (std::size_t k = 0; k < mat.VMG_CAT.regionFlags.size(); ++k)
        mat.VMG_CAT.regionFlags[k].Set((regions >> k) & 1);
    mat.VLMS_ID.VLMS_Ns.Set(vmgi.GetVolumeCount());
    mat.VLMS_ID.VLM_NO.Set(vmgi.GetVolumeNumber());
    mat.VLMS_ID.sideId.Set(vmgi.GetDiscSide());
    mat.VTS_Ns.SetCount(titleSets);
    const std::string provider = vmgi.GetPVR_ID();
    // Provider bytes past the script's string are zero; CheckVideoManagerKeys has already ensured
    // the string fits.
    for (std::size_t i = 0; i < mat.PVR_ID.size(); ++i)
        mat.PVR_ID[i].Set(i < provider.size() ? static_cast<unsigned char>(provider[i]) : 0);
    mat.VMG_POS.Set64(static_cast<std::uint64_t>(vmgi.GetPOS_CD()));
}

}  // namespace lumora
