// Moves the directory tree between its entries in the image script and the layout's working
// copy: the scanned facts and names in, the layout's extents and sizes back out.
#pragma once

#include "imaging/dir_entry_info.h"
#include "imaging/image_entry.h"
#include "imaging/udf_builder.h"
#include "schema/image_editors.h"

namespace lumora::imaging {

/// The working copy of the entry and everything below it.
ImageEntry SnapshotEntries(const ImagerLib::DirEntryInfo& entry);

/// Stores the layout's keys of the working copy into the entry and everything below it (the
/// two trees have the same shape).
void StoreLayout(const ImageEntry& copy, ImagerLib::DirEntryInfo entry);

/// The image options, layer options and additions of the image script.
ImageSettings SettingsFromScript(Image::ImageScript& script);

/// Writes the results into the image script's "info", the protected-file table replaced.
void StoreResults(const ImageResults& results, Image::ImageScript& script);

/// Writes the volume descriptor settings under the root's "volume_params".
void StoreVolume(const VolumeIdentifiers& volume, ImagerLib::DirEntryInfo root);

}  // namespace lumora::imaging
