// Places every file of the image: DVD files first in their fixed order, then the rest level by
// level, and plans the layer break of a dual-layer disc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image_entry.h"

namespace lumora::imaging {

/// The mastering and layer options the placement reads.
struct LayerPlan {
    uint32_t layer_count = 1;
    uint32_t disc_size = 2;
    std::string layer_break_file_name;
    uint32_t layer_break_logical_block = 0;
    bool is_opposite_track_path = false;
};

/// Gives every file its extent from a first free sector on and plans the layer break.
class ExtentAllocator {
  public:
    /// Starts placing at the first sector of the file area.
    ExtentAllocator(const LayerPlan& plan, uint32_t firstSector);

    /// Places every file of the tree and plans the layer break.
    void PlaceFiles(ImageEntry& root);
    /// Every file of the tree, by ascending extent; overlapping files raise -19024.
    static void BuildFileList(ImageEntry& root, std::vector<ImageEntry*>& list);

    /// The first sector after the file area.
    uint32_t NextFreeSector() const { return nextFree_; }
    /// The first sector of the second layer, 0 when there is none.
    uint32_t LayerBreak() const { return layerBreak_; }
    /// Sectors by which the whole file area moved forward for the layer break.
    int32_t Shift() const { return shift_; }

    /// Layer-0 sectors of a dual-layer disc of the given "disc_size".
    static uint32_t LayerZeroCapacity(uint32_t discSize) {
        return discSize == 1 ? 649414 : 2084960;
    }

    void PlaceAudioFiles(ImageEntry& folder);
    void PlaceVideoFiles(ImageEntry& folder);
    void PlaceTitleSets(ImageEntry& folder, const char* prefix, const char* extension);
    bool PlaceByName(ImageEntry& folder, const std::string& name);
    void AssignExtent(ImageEntry& entry);
    bool PlaceFilesAtDepth(ImageEntry& folder, int targetDepth, int depth);
    void PlaceFolderFiles(ImageEntry& folder);
    void PlanLayerBreak(ImageEntry& root);
    /// The first file whose data or resource fork holds the sector, or null; dataFork tells
    /// which of the two.
    static ImageEntry* FindEntryAtSector(ImageEntry& folder, uint64_t sector, bool& dataFork);
    bool ShiftFilesAtDepth(ImageEntry& folder, int targetDepth, int depth, uint32_t shift);
    static void CollectFiles(ImageEntry& folder, std::vector<ImageEntry*>& list);
    static void CheckExtents(const std::vector<ImageEntry*>& list);

  private:
    LayerPlan plan_;
    uint32_t nextFree_;
    uint32_t layerBreak_ = 0;
    int32_t shift_ = 0;
    ImageEntry* audioFolder_ = nullptr;
    ImageEntry* videoFolder_ = nullptr;
};

}  // namespace lumora::imaging
