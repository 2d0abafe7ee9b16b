/*
 * Assigns sectors to the files of an ImageEntry tree from one running cursor. DVD folders come
 * first, in a fixed order with a gap before each backup file. All other files follow level by
 * level from the root. An extent of 0 marks a file as unplaced, so no file is placed twice. For
 * two layers, PlanLayerBreak picks and pads the break and moves every file forward by one shift.
 */
#include "imaging/extent_allocator.h"

#include <algorithm>
#include <cstdio>

#include "imaging/imaging_messages.h"

namespace lumora::imaging {

namespace {

constexpr uint32_t kBackupGap = 16;

std::string TitleSetName(const char* prefix, int set, const std::string& tail) {
    char number[8];
    // Two digits and an underscore: prefix "VTS_", set 3 and tail "0.IFO" give "VTS_03_0.IFO".
    std::snprintf(number, sizeof number, "%02d_", set);
    return std::string(prefix) + number + tail;
}

}  // namespace

ExtentAllocator::ExtentAllocator(const LayerPlan& plan, uint32_t firstSector)
    : plan_(plan), nextFree_(firstSector) {}

void ExtentAllocator::AssignExtent(ImageEntry& entry) {
    // Only unplaced entries move the cursor; with the cursor at 100 and 5 sectors, the extent is
    // 100 and the cursor becomes 105.
    if (entry.extent == 0) {
        entry.extent = nextFree_;
        nextFree_ += entry.sectors;
    }
    if (entry.resourceSize != 0 && entry.resource_extent == 0) {
        entry.resource_extent = nextFree_;
        nextFree_ += ResourceForkSectors(entry.resourceSize);
    }
}

bool ExtentAllocator::PlaceByName(ImageEntry& folder, const std::string& name) {
    ImageEntry* entry = folder.FindChild(name);
    if (entry == nullptr) return false;
    AssignExtent(*entry);
    return true;
}

void ExtentAllocator::PlaceFiles(ImageEntry& root) {
    audioFolder_ = root.FindChild("AUDIO_TS");
    videoFolder_ = root.FindChild("VIDEO_TS");
    if (audioFolder_ != nullptr) PlaceAudioFiles(*audioFolder_);
    if (videoFolder_ != nullptr) PlaceVideoFiles(*videoFolder_);
    // Depth 0 places the root's files, depth 1 those of its subfolders and so on; the loop ends at
    // the first depth where no folder has any entry.
    for (int depth = 0; PlaceFilesAtDepth(root, depth, 0); ++depth) {
    }
    PlanLayerBreak(root);
}

void ExtentAllocator::PlaceAudioFiles(ImageEntry& folder) {
    for (const char* name : {"AUDIO_PP.IFO", "AUDIO_TS.IFO", "AUDIO_TS.VOB"}) {
        PlaceByName(folder, name);
    }
    nextFree_ += kBackupGap;
    for (const char* name : {"AUDIO_TS.BUP", "AUDIO_SV.IFO", "AUDIO_SV.VOB"}) {
        PlaceByName(folder, name);
    }
    if (folder.FindChild("AUDIO_SV.BUP") != nullptr) {
        nextFree_ += kBackupGap;
        PlaceByName(folder, "AUDIO_SV.BUP");
    }
    PlaceTitleSets(folder, "ATS_", ".AOB");
}

void ExtentAllocator::PlaceVideoFiles(ImageEntry& folder) {
    PlaceByName(folder, "VIDEO_TS.IFO");
    PlaceByName(folder, "VIDEO_TS.VOB");
    nextFree_ += kBackupGap;
    PlaceByName(folder, "VIDEO_TS.BUP");
    PlaceTitleSets(folder, "VTS_", ".VOB");
}

void ExtentAllocator::PlaceTitleSets(ImageEntry& folder, const char* prefix,
                                     const char* extension) {
    // Sets are numbered from 1 and stop at the first missing IFO; parts 1 to 9 stop at the first
    // gap, so VTS_02_3.VOB is not placed when VTS_02_2.VOB is absent.
    for (int set = 1; set <= 99; ++set) {
        if (!PlaceByName(folder, TitleSetName(prefix, set, "0.IFO"))) break;
        PlaceByName(folder, TitleSetName(prefix, set, "0.VOB"));
        for (char digit = '1'; digit <= '9'; ++digit) {
            if (!PlaceByName(folder, TitleSetName(prefix, set, digit + std::string(extension)))) {
                break;
            }
        }
        nextFree_ += kBackupGap;
        PlaceByName(folder, TitleSetName(prefix, set, "0.BUP"));
    }
    for (const ImageEntry& entry : folder.entries) {
        // Anything the fixed names did not cover is an error here, before level-by-level placement
        // could take it.
        if (entry.extent == 0) kUnexpectedFiles.Raise(entry.name);
    }
}

void ExtentAllocator::PlaceFolderFiles(ImageEntry& folder) {
    for (ImageEntry& entry : folder.entries) {
        if (!entry.is_directory) AssignExtent(entry);
    }
}

bool ExtentAllocator::PlaceFilesAtDepth(ImageEntry& folder, int targetDepth, int depth) {
    if (depth == targetDepth) {
        PlaceFolderFiles(folder);
        // An empty folder reports false so it does not keep the depth loop going.
        return !folder.entries.empty();
    }
    bool any = false;
    for (ImageEntry& entry : folder.entries) {
        if (entry.is_directory && PlaceFilesAtDepth(entry, targetDepth, depth + 1)) any = true;
    }
    return any;
}

ImageEntry* ExtentAllocator::FindEntryAtSector(ImageEntry& folder, uint64_t sector,
                                               bool& dataFork) {
    for (ImageEntry& entry : folder.entries) {
        if (entry.is_directory) {
            if (ImageEntry* found = FindEntryAtSector(entry, sector, dataFork)) return found;
            continue;
        }
        // The end is summed in 64 bits so a file near the top of the 32-bit range cannot wrap.
        if (entry.extent <= sector && sector < uint64_t{entry.extent} + entry.sectors) {
            dataFork = true;
            return &entry;
        }
        if (entry.resource_extent != 0 && entry.resource_extent <= sector &&
            sector < uint64_t{entry.resource_extent} + ResourceForkSectors(entry.resourceSize)) {
            dataFork = false;
            return &entry;
        }
    }
    return nullptr;
}

void ExtentAllocator::PlanLayerBreak(ImageEntry& root) {
    if (plan_.layer_count != 2) return;
    // Rounded down to a multiple of 16, so 1000 would give 992.
    const uint32_t capacity = LayerZeroCapacity(plan_.disc_size) / 16 * 16;
    if (!plan_.layer_break_file_name.empty()) {
        ImageEntry* named = nullptr;
        if (videoFolder_ != nullptr) named = videoFolder_->FindChild(plan_.layer_break_file_name);
        if (named == nullptr && audioFolder_ != nullptr) {
            named = audioFolder_->FindChild(plan_.layer_break_file_name);
        }
        // A named break that cannot be found must not silently become the capacity.
        if (named == nullptr) kLayerBreakNotSet.Raise(plan_.layer_break_file_name);
        // The break is the named file's extent plus the configured block offset.
        layerBreak_ = named->extent + plan_.layer_break_logical_block;
    } else {
        // An image that ends before the capacity needs no second layer; a capacity sector in a
        // gap between files is a valid break as it stands.
        if (nextFree_ <= capacity) FindImagingMessage(kDomainDVD, -27313)->Raise({});
        bool dataFork = true;
        const ImageEntry* holder = FindEntryAtSector(root, capacity, dataFork);
        // Only AV files cannot hold the break; a non-AV file or a gap leaves it at the capacity.
        if (holder != nullptr && holder->IsAV) kLayerBreakNotSet.Raise(holder->name);
    }
    if (layerBreak_ == 0) layerBreak_ = capacity;

    uint32_t x = 0;
    if (plan_.is_opposite_track_path) {
        // The next multiple of 16 above the end: 1000 and 992 both give 1008.
        const uint32_t end = (nextFree_ / 16 + 1) * 16;
        const uint32_t layerOne = layerBreak_ < end ? end - layerBreak_ : 0;
        // Layer 1 must not be longer than layer 0: with break 400 and end 1008, layer 1 has 608
        // sectors, so the break and the end move 208 sectors forward.
        if (layerOne > layerBreak_) {
            x = layerOne - layerBreak_;
            layerBreak_ += x;
            nextFree_ += x;
        }
    }
    // Aligns the break to 16 sectors: 100 gets 12 and becomes 112, while 608 gets 0.
    const uint32_t pad = (16 - layerBreak_ % 16) % 16;
    layerBreak_ += pad;
    nextFree_ += pad;
    shift_ = static_cast<int32_t>(pad + x);
    if (shift_ > 0) {
        for (int depth = 0; ShiftFilesAtDepth(root, depth, 0, static_cast<uint32_t>(shift_));
             ++depth) {
        }
    }
}

bool ExtentAllocator::ShiftFilesAtDepth(ImageEntry& folder, int targetDepth, int depth,
                                        uint32_t shift) {
    // Unlike placement, a folder at the target depth returns true even when empty, so the loop
    // runs until no folder exists at that depth.
    if (depth == targetDepth) {
        for (ImageEntry& entry : folder.entries) {
            if (entry.is_directory) continue;
            entry.extent += shift;
            if (entry.resource_extent != 0) entry.resource_extent += shift;
        }
        return true;
    }
    bool any = false;
    for (ImageEntry& entry : folder.entries) {
        if (entry.is_directory && ShiftFilesAtDepth(entry, targetDepth, depth + 1, shift)) {
            any = true;
        }
    }
    return any;
}

void ExtentAllocator::CollectFiles(ImageEntry& folder, std::vector<ImageEntry*>& list) {
    for (ImageEntry& entry : folder.entries) {
        if (entry.is_directory) {
            CollectFiles(entry, list);
        } else {
            list.push_back(&entry);
        }
    }
}

void ExtentAllocator::CheckExtents(const std::vector<ImageEntry*>& list) {
    for (size_t i = 1; i < list.size(); ++i) {
        // Only sorted neighbours are compared: extent 100 with 5 sectors followed by extent 104
        // raises with the second file's name.
        if (uint64_t{list[i - 1]->extent} + list[i - 1]->sectors > list[i]->extent) {
            kInternalSoftwareError.Raise(list[i]->name);
        }
    }
}

void ExtentAllocator::BuildFileList(ImageEntry& root, std::vector<ImageEntry*>& list) {
    list.clear();
    CollectFiles(root, list);
    std::stable_sort(list.begin(), list.end(), [](const ImageEntry* a, const ImageEntry* b) {
        return a->extent < b->extent;
    });
    CheckExtents(list);
}

}  // namespace lumora::imaging
