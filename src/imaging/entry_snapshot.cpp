/*
 * Copies the image directory tree into plain ImageEntry values for the layout and writes the
 * results back. SnapshotEntries takes names, flags, sizes and Finder info recursively, the layout
 * fills extents and sectors in the copy, and StoreLayout walks copy and tree together by child
 * index. SettingsFromScript and StoreResults do the same for the script's options and info, and
 * StoreVolume does it for the volume descriptor fields. StoreLayout relies on the copy keeping the
 * child order of the tree it came from.
 */
#include "imaging/entry_snapshot.h"

#include "imaging/dvd_volume.h"

namespace lumora::imaging {

ImageEntry SnapshotEntries(const ImagerLib::DirEntryInfo& entry) {
    ImageEntry copy;
    copy.name = entry.GetName();
    copy.namew = entry.GetNamew();
    copy.pathname = entry.GetPathname();
    copy.is_directory = entry.GetIsDirectory();
    // A negative stored size becomes 0, so -5 gives 0 and 4096 stays 4096, and the unsigned field
    // never wraps to a huge value.
    copy.raw_size = static_cast<uint64_t>(std::max<int64_t>(0, entry.GetRawSize()));
    copy.resourceSize = entry.GetResourceSize();
    copy.IsStream = entry.GetIsStream();
    copy.recording_date = entry.GetRecordingDate();
    // Absent Finder info yields 32 zero bytes.
    entry.GetFinderInfo(copy.finderInfo.data());
    copy.name_iso9660 = entry.GetNameIso9660();
    copy.name_joliet = entry.GetNameJoliet();
    copy.name_udf = entry.GetNameUdf();
    // Children are copied in array order, so copy.entries[i] matches ChildAt(i), the pairing
    // StoreLayout depends on.
    copy.entries.reserve(entry.ChildCount());
    for (size_t i = 0; i < entry.ChildCount(); ++i) {
        copy.entries.push_back(SnapshotEntries(entry.ChildAt(i)));
    }
    return copy;
}

void StoreLayout(const ImageEntry& copy, ImagerLib::DirEntryInfo entry) {
    // Each setter writes straight into the node; a value equal to the key's default, such as an
    // extent of 0, removes that key instead of storing it.
    entry.SetSectors(copy.sectors);
    entry.SetSectorsJoliet(copy.sectors_joliet);
    entry.SetExtent(copy.extent);
    entry.SetExtentJoliet(copy.extent_joliet);
    entry.SetResourceExtent(copy.resource_extent);
    entry.SetCookedSize(static_cast<int64_t>(copy.cooked_size));
    entry.SetRawSize(static_cast<int64_t>(copy.raw_size));
    entry.SetIsAV(copy.IsAV);
    entry.SetNeedsSectorHeader(copy.needs_sector_header);
    entry.SetCgms(copy.cgms);
    entry.SetProtectionSystemType(copy.protectionSystemType);
    entry.SetDirectoryNumber(copy.directory_number);
    entry.SetDirectoryNumberUdf(copy.directory_number_udf);
    entry.SetDirectorySizeUdf(copy.directory_size_udf);
    entry.SetExtentUdf(copy.extent_udf);
    entry.SetSectorsUdf(copy.sectors_udf);
    entry.SetLinkCount(copy.link_count);
    // Stops at the shorter of the two lists, so a tree that gained or lost children since the
    // snapshot is not indexed past its end; extra children are not written and keep their old
    // keys.
    for (size_t i = 0; i < copy.entries.size() && i < entry.ChildCount(); ++i) {
        StoreLayout(copy.entries[i], entry.ChildAt(i));
    }
}

ImageSettings SettingsFromScript(Image::ImageScript& script) {
    ImageSettings settings;
    Image::ImageOptions options = script.Options();
    settings.build_joliet = options.GetBuildJoliet();
    settings.build_udf = options.GetBuildUdf();
    settings.use_long_file_names = options.GetUseLongFileNames();
    settings.volume_id = options.GetVolumeId();
    settings.volume_set_id = options.GetVolumeSetId();
    settings.publisher_id = options.GetPublisherId();
    settings.data_preparer_id = options.GetDataPreparerId();
    settings.copyright_file_id = options.GetCopyrightFileId();
    settings.abstract_file_id = options.GetAbstractFileId();
    settings.bibliographic_file_id = options.GetBibliographicFileId();
    Image::MasterOptions master = options.Master();
    settings.layers.layer_count = master.GetLayerCount();
    settings.layers.disc_size = master.GetDiscSize();
    // The layer break options sit one level below layer count and disc size, under the master
    // options.
    Image::LayerOptions layers = master.Layers();
    settings.layers.layer_break_file_name = layers.GetLayerBreakFileName();
    settings.layers.layer_break_logical_block = layers.GetLayerBreakLogicalBlock();
    settings.layers.is_opposite_track_path = layers.GetIsOppositeTrackPath();
    Image::ImageAdditions additions = script.Additions();
    // Additions keep the script's order.
    for (size_t i = 0; i < additions.GetCount(); ++i) {
        Image::FileInfo info = additions.At(i);
        settings.additions.push_back({info.GetName(), info.GetCgms(), info.GetCssType(),
                                      info.GetIsCopyright(), info.GetHasSectorHeaders()});
    }
    return settings;
}

void StoreResults(const ImageResults& results, Image::ImageScript& script) {
    Image::ImageInfo info = script.Info();
    info.SetTransferByteCount(results.transfer_byte_count);
    info.SetSectorSize(results.sector_size);
    info.SetFirstLayerSectorCount(results.first_layer_sector_count);
    info.SetMetaDataStartSector(results.meta_data_start_sector);
    Image::VobTableArray table = info.VobTables();
    // Emptied first so the table holds only this run's rows, in results order.
    table.ClearElements();
    for (const VobRow& row : results.vob_table) {
        Image::VobTable element = table.Append();
        element.SetFileName(row.file_name);
        element.SetVTSNumber(row.VTS_Number);
        element.SetVCPRMAI(row.VCPR_MAI);
        element.SetStartAddress(row.Start_Address);
        element.SetEndAddress(row.End_Address);
    }
}

void StoreVolume(const VolumeIdentifiers& volume, ImagerLib::DirEntryInfo root) {
    // Creates volume_params when the root lacks it; empty identifiers or dates then remove their
    // keys.
    ImagerLib::DVDVolume params = root.GetVolume();
    params.SetVolumeId(volume.volume_id);
    params.SetVolumeSetId(volume.volume_set_id);
    params.SetPublisherId(volume.publisher_id);
    params.SetDataPreparerId(volume.data_preparer_id);
    params.SetApplicationId(volume.application_id);
    params.SetCopyrightFileId(volume.copyright_file_id);
    params.SetAbstractFileId(volume.abstract_file_id);
    params.SetBibliographicFileId(volume.bibliographic_file_id);
    params.SetVolumeCreationDate(volume.volume_creation_date);
    params.SetVolumeModificationDate(volume.volume_modification_date);
    params.SetVolumeExpirationDate(volume.volume_expiration_date);
    params.SetVolumeEffectiveDate(volume.volume_effective_date);
}

}  // namespace lumora::imaging
