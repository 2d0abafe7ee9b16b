/*
 * Copies an authoring script's settings into an image script: publisher and volume identifiers,
 * the Joliet and UDF switches, master options such as sides, regions and the layer break, an
 * optional ROM data folder and, for an encrypted disc, one protection record per expected DVD file
 * name. ImageScriptFromAuthoringScript runs every step in a fixed order, and each helper in the
 * anonymous namespace fills one part. Video protection comes from the stream attributes of the
 * video manager and of each title set; audio protection comes from the keys of the audio manager,
 * the still set and each audio title set. Whether any record asks for sector headers is passed on
 * to the image results, which are written last together with the sector size checked from
 * "volInfo".
 */
#include "imaging/image_script_fill.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "accessors/aos_accessor.h"
#include "accessors/ats_accessors.h"
#include "accessors/manager_accessors.h"
#include "accessors/vts_accessors.h"
#include "editors/element_editors.h"
#include "files/paths/file_location.h"
#include "imaging/imaging_messages.h"
#include "runtime/errors.h"
#include "schema/image_sizes.h"

namespace lumora::imaging {
namespace {

// A disk name equal to this counts as unset, and VolumeName then tries the name of the first
// source folder.
constexpr char16_t kDefaultVolumeName[] = u"DVDVolume";
// The value given to SetCssType for marked video records; audio records get kAudioProtection.
constexpr uint32_t kVideoProtection = 1;
constexpr uint32_t kAudioProtection = 2;

// The three copy-protection keys of the element that owns a group of DVD files.
struct Protection {
    // Only when this is set does a record get a CGMS value or CSS fields.
    bool copyrighted = false;
    uint32_t copyrights = 0;
    // Adds the CSS fields, but only to records whose name contains the group's marker.
    bool css = false;
};

// Where a group's files say what they hold and how they are protected.
struct FileGroup {
    Protection owner;
    std::string_view marker;  // a name containing it gets the scrambling type
    // The value passed to SetCssType for a marked record.
    uint32_t type;
    // The group's own request for sector headers, before AddProtectionRecords may turn headers on
    // for all records.
    bool headers;
};

// Reads the three keys from the video attributes of a stream attribute set: the menus of the video
// manager, or the titles of one title set.
Protection VideoProtection(StreamAttributesEditor attributes) {
    VideoAttributeEditor video;
    attributes.GetVideoAttributes(video);
    return {video.GetIsCopyrighted(), video.GetCopyrights(), video.GetCss()};
}

template <class Accessor>
Protection OwnerProtection(const Accessor& owner) {
    return {owner.IsCopyrighted(), static_cast<uint32_t>(owner.GetCopyrights()), owner.GetCSS()};
}

void AddFile(Image::ImageAdditions& additions, const std::string& name, const FileGroup& group) {
    Image::FileInfo record = additions.Append();
    record.SetName(name);
    if (group.owner.copyrighted) {
        record.SetCgms(group.owner.copyrights);
        if (name.find(group.marker) != std::string::npos && group.owner.css) {
            record.SetIsCopyright(true);
            record.SetCssType(group.type);
        }
    }
    record.SetHasSectorHeaders(group.headers);
}

// Prefix, two-digit number and suffix give the name, so "VTS", 3 and "0.IFO" make "VTS_03_0.IFO".
// snprintf truncates anything longer than the 32-byte buffer.
template <size_t N>
void AddNumberedFiles(Image::ImageAdditions& additions, const char* prefix, int number,
                      const std::array<const char*, N>& suffixes, const FileGroup& group) {
    for (const char* suffix : suffixes) {
        char name[32];
        std::snprintf(name, sizeof name, "%s_%02d_%s", prefix, number, suffix);
        AddFile(additions, name, group);
    }
}

// Returns whether any record asks for sector headers; then every record does.
bool AddProtectionRecords(Image::ImageAdditions& additions, CLumoraAccessor& script) {
    // The video manager group always asks for headers, so when this function runs the final pass
    // turns headers on for every record and returns true.
    const FileGroup manager{VideoProtection(script.GetVMG().GetMenuStreamAttributes()), ".VOB",
                            kVideoProtection, true};
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP"})
        AddFile(additions, name, manager);

    // Twelve files per title set: the IFO, the BUP and VOBs 0 through 9.
    static constexpr std::array<const char*, 12> kVideoSuffixes{"0.IFO", "0.BUP", "0.VOB", "1.VOB",
                                                                "2.VOB", "3.VOB", "4.VOB", "5.VOB",
                                                                "6.VOB", "7.VOB", "8.VOB", "9.VOB"};
    // Title sets are numbered from 1 in the names but read at index n - 1. Each set's protection
    // comes from its own title stream attributes.
    for (int n = 1; n <= script.GetVTSCount(); ++n) {
        const FileGroup titles{VideoProtection(script.GetVTSAt(n - 1).GetTitleStreamAttributes()),
                               ".VOB", kVideoProtection, true};
        AddNumberedFiles(additions, "VTS", n, kVideoSuffixes, titles);
    }

    // The audio files are listed only when the script has an audio zone.
    CAOSAccessor zone(script);
    if (zone.GetZone() != nullptr) {
        const Protection audio_manager = OwnerProtection(script.GetAMG());
        const bool headers = audio_manager.copyrighted;
        // Of the four manager names, only AUDIO_TS.VOB contains this marker, so only it can get
        // the CSS fields.
        const FileGroup manager_files{audio_manager, "AUDIO_TS.VOB", kAudioProtection, headers};
        for (const char* name : {"AUDIO_TS.IFO", "AUDIO_TS.BUP", "AUDIO_TS.VOB", "AUDIO_PP.IFO"})
            AddFile(additions, name, manager_files);
        const FileGroup stills{OwnerProtection(zone.GetASVS()), "AUDIO_SV.VOB", kAudioProtection,
                               headers};
        for (const char* name : {"AUDIO_SV.IFO", "AUDIO_SV.BUP", "AUDIO_SV.VOB"})
            AddFile(additions, name, stills);
        // Eleven files per audio title set: the IFO, the BUP and AOBs 1 to 9, with no 0.AOB.
        static constexpr std::array<const char*, 11> kAudioSuffixes{
            "0.IFO", "0.BUP", "1.AOB", "2.AOB", "3.AOB", "4.AOB",
            "5.AOB", "6.AOB", "7.AOB", "8.AOB", "9.AOB"};
        for (int n = 1; n <= zone.GetATSCount(); ++n) {
            const FileGroup set{OwnerProtection(zone.GetATSAt(n - 1)), ".AOB", kAudioProtection,
                                headers};
            AddNumberedFiles(additions, "ATS", n, kAudioSuffixes, set);
        }
    }

    // If one record asks for headers, every record in the additions gets them, including any that
    // were there before. The image therefore has headers on all files or on none.
    bool any_headers = false;
    for (size_t i = 0; i < additions.GetCount(); ++i)
        any_headers = any_headers || additions.At(i).GetHasSectorHeaders();
    if (any_headers) {
        for (size_t i = 0; i < additions.GetCount(); ++i) additions.At(i).SetHasSectorHeaders(true);
    }
    return any_headers;
}

// Raises -27320 with the path unless the path names an existing folder. It then appends the folder
// as a source folder, with an empty file spec as the second argument.
void AddRomDataFolder(Image::ImageScript& image, const std::string& path) {
    const FileSpec folder(path);
    if (!folder.IsValid() || !folder.Exists() || !folder.IsDirectory()) {
        kRomFolderMissing.Raise("\"dvdROMpath\" " + path);
    }
    Image::FileDescriptor record = image.Source().Folders().Append();
    record.SetFile(folder, FileSpec());
}

// Keeps the script's disk name unless it equals the default. In that case it uses the name of the
// first source folder, if that folder is usable and its spec is valid. With no folders, an
// unusable first folder or an invalid spec, the default stays.
std::u16string VolumeName(Image::ImageScript& image, const std::string& disk_name) {
    const std::u16string name = WidenIdentifier(disk_name);
    if (name != kDefaultVolumeName) return name;
    Image::ImageFolders folders = image.Source().Folders();
    if (folders.GetCount() == 0) return name;
    Image::FileDescriptor first = folders.At(0);
    if (!first.IsUsable()) return name;
    const FileSpec folder = first.GetFileSpec(FileSpec());
    return folder.IsValid() ? folder.NameW() : name;
}

// The tree under "volInfo" holds the volume results that are checked and written at the end.
AVTree* VolumeInfoTree(const CLumoraAccessor& script) {
    return script.GetTree()->Get("volInfo")->AsTree();
}

}  // namespace

void ImageScriptFromAuthoringScript(Image::ImageScript& image, CLumoraAccessor script,
                                    uint64_t fallback_image_size) {
    // A script without a tree leaves the image script untouched.
    if (script.GetTree() == nullptr) return;

    Image::ImageOptions options = image.Options();
    // Publisher identifier number 1, widened to 16-bit text.
    options.SetPublisherId(WidenIdentifier(script.GetPublisherIdentifier(1)));
    options.SetBuildJoliet(script.GetBuildJoliet());
    options.SetBuildUdf(script.GetBuildUDF());

    Image::MasterOptions master = options.Master();
    master.SetSideCount(script.GetDiscSideCount());
    master.SetDiscSize(script.GetDiscSize());
    master.SetDiscSide(script.GetDiscSide());
    uint32_t regions = 0;
    // GetRegionMask answers false when no region can play the disc, and the script is then refused
    // with error -1.
    if (!script.GetRegionMask(regions)) {
        ThrowDVDErrMsg(-1,
                       "Every region is excluded in \"VMG_CAT\" of \"VMGI\": a disc must "
                       "play in at least one region");
    }
    master.SetPlayableRegions(regions);
    master.SetProtocolVersion(static_cast<uint32_t>(CLumoraAccessor::GetProtocolVersion()));
    master.SetMasterId(script.GetDiscMasterID(1));
    master.SetLayerCount(script.GetDiscLayerCount());
    // Layer options are set only for more than one layer. The track path is opposite when the
    // layer-1 direction is 0, and the break file and block come from the script.
    if (master.GetLayerCount() > 1) {
        Image::LayerOptions layers = master.Layers();
        layers.SetIsOppositeTrackPath(script.GetDiscLayer1Direction() == 0);
        std::string break_file;
        // The block comes back as the result and the file name through the out parameter. The
        // signed block is stored unsigned.
        const int32_t break_block = script.GetLayerBreakFile(break_file);
        layers.SetLayerBreakFileName(break_file);
        layers.SetLayerBreakLogicalBlock(static_cast<uint32_t>(break_block));
    }
    master.SetHasT5Text(false);

    const std::string rom_path = script.GetDvdROMPath();
    // This runs before the volume name is chosen, so an added ROM folder can be the first source
    // folder that VolumeName looks at.
    if (!rom_path.empty()) AddRomDataFolder(image, rom_path);

    const std::u16string volume_name = VolumeName(image, script.GetDiskName());
    options.SetVolumeId(volume_name);
    // The volume and volume-set identifiers get the same text.
    options.SetVolumeSetId(volume_name);

    bool any_headers = false;
    // Protection records, and with them sector headers, exist only when the encryption status is
    // 1; otherwise any_headers stays false.
    if (script.GetDiscEncryptionStatus() == 1) {
        Image::ImageAdditions additions = image.Additions();
        any_headers = AddProtectionRecords(additions, script);
    }

    AVTree* volume_tree = VolumeInfoTree(script);
    VolumeInformationEditor volume(EditorRecord(volume_tree, script.GetTree(), {}));
    // A size other than these would divide the layer start by a size no disc has (or by 0).
    if (volume_tree->FindChild("imageSize") != nullptr) {
        const uint32_t sector_size = volume.GetSectorSize();
        if (sector_size != kPlainSectorSize && sector_size != kHeaderSectorSize) {
            kNotIntegralSectorSize.Raise("\"sectorSize\" of \"volInfo\" is " +
                                         std::to_string(sector_size) + "; it must be 2048 or 2054");
        }
    }
    Image::ImageInfo info = image.Info();
    // The fallback size and the header flag are the results writer's only inputs besides the
    // volume editor and the info record.
    WriteImageResults(volume, info, fallback_image_size, any_headers);
}

}  // namespace lumora::imaging
