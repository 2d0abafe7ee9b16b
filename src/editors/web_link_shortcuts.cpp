// Shortcuts the web-link description reads the script through: the volume's side, layers and
// publisher, parts of title, title search pointers, time markers and region flags.
#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "editors/track_editor.h"
#include "schema/region_flags.h"

namespace lumora {

namespace {

// The item name the default skeleton gives the one primary volume descriptor.
constexpr std::string_view kPrimaryDescriptorItem = "PrimaryVolumeDescripter";

}  // namespace

PrimaryVolumeDescriptorEditor& VolumeInformationEditor::GetPrimaryVolumeDescriptor(
    PrimaryVolumeDescriptorEditor& editor) {
    EditorSet<PrimaryVolumeDescriptorEditor> descriptors;
    return editor = FillArray(descriptors, GetISO9660()).Add(kPrimaryDescriptorItem);
}

std::string VolumeInformationEditor::GetPublisherIdentifier() {
    PrimaryVolumeDescriptorEditor descriptor;
    return GetPrimaryVolumeDescriptor(descriptor).GetPublisherIdentifier();
}

uint32_t LMEditor::GetDiscSide() {
    VolumeInformationEditor volume;
    return GetVolumeInformation(volume).GetDiscSide();
}

uint32_t LMEditor::GetDiscLayerCount() {
    VolumeInformationEditor volume;
    return GetVolumeInformation(volume).GetDiscLayerCount();
}

std::string LMEditor::GetPublisherIdentifier() {
    VolumeInformationEditor volume;
    return GetVolumeInformation(volume).GetPublisherIdentifier();
}

PTTEditor& TTEditor::GetPTT(uint32_t index, PTTEditor& editor) {
    EditorArray<PTTEditor> parts;
    return editor = GetPTTArray(parts).At(index);
}

std::string VTSEditor::GetSRPPGCReference(std::string_view srpKey) {
    SRPEditor pointer;
    return FindTitleSRP(srpKey, pointer).GetBpIDReference();
}

bool VMGIEditor::GetRegionRMA(uint32_t region) const {
    if (region < 1 || region > 8) return false;
    return (AuthorCore::RegionExclusionMask(*this) >> (region - 1)) & 1u;
}

TimeMarkerEditorArray& PGCEditor::GetTimeMarkers(TimeMarkerEditorArray& array) {
    return FillArray(array, GetNetdiscTimeMarker());
}

uint32_t PGCEditor::GetTimeMarkerCount() {
    TimeMarkerEditorArray markers;
    return static_cast<uint32_t>(GetTimeMarkers(markers).GetCount());
}

}  // namespace lumora
