// The layout of the image script's entry tree: naming and sorting on the entries, the layout on
// a working copy, and the results stored back into the entries and the script.
#include "imaging/dir_entry_info.h"
#include "imaging/entry_snapshot.h"
#include "imaging/imaging_messages.h"
#include "imaging/legal_names.h"
#include "imaging/udf_builder.h"

namespace lumora::imaging {

int UDFBuilder::BuildImageMap(ImagerLib::DirEntryInfo root, Image::ImageScript& imageScript) {
    const ImageSettings settings = SettingsFromScript(imageScript);
    Message(kGeneratingLegalNames);
    LegalNameLimits limits;
    limits.long_iso9660_names = settings.use_long_file_names;
    GenerateLegalNames(root, limits);
    Message(kSortingDirectories);
    SortDirectories(root);
    tree_ = SnapshotEntries(root);
    const ImageResults results = BuildImageMap(tree_, settings);
    StoreLayout(tree_, root);
    StoreVolume(volume_, root);
    StoreResults(results, imageScript);
    return 0;
}

void UDFBuilder::WriteImage(ImagerLib::DirEntryInfo, rt_stream& target) {
    WriteImage(tree_, target);
}

}  // namespace lumora::imaging
