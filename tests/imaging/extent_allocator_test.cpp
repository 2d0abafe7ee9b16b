/*
 * Checks where ExtentAllocator puts each file of an ImageEntry tree, and which trees it refuses.
 * Each test builds a tree with Folder and FileOfSectors, then gives PlaceFiles a LayerPlan and a
 * first sector. PlaceFiles writes extent and resource_extent into the entries, and the test reads
 * NextFreeSector, Shift and LayerBreak afterwards. BuildFileList is tested on its own, both for
 * its order and for refusing overlapping extents.
 */
#include "imaging/extent_allocator.h"

#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "runtime/errors.h"

namespace lumora::imaging {
namespace {

using testing::CodeOf;
using testing::FileOfSectors;
using testing::Folder;

// The five files are listed in name order, so the first test can show that PlaceFiles chooses its
// own order and not the listed one.
ImageEntry SmallVideoVolume() {
    return Folder(
        "", {Folder("VIDEO_TS", {FileOfSectors("VIDEO_TS.BUP", 1), FileOfSectors("VIDEO_TS.IFO", 1),
                                 FileOfSectors("VTS_01_0.BUP", 2), FileOfSectors("VTS_01_0.IFO", 2),
                                 FileOfSectors("VTS_01_1.VOB", 100)})});
}

TEST(ExtentAllocator, PlacesDvdFilesInTheirOrderWithGapsBeforeBackups) {
    ImageEntry root = SmallVideoVolume();
    ExtentAllocator allocator(LayerPlan{}, 300);
    allocator.PlaceFiles(root);
    ImageEntry& video = root.entries[0];
    EXPECT_EQ(video.FindChild("VIDEO_TS.IFO")->extent, 300u);
    // VIDEO_TS.IFO takes sector 300 alone, and sectors 301 to 316 stay empty, 16 in all, before
    // the backup at 317.
    EXPECT_EQ(video.FindChild("VIDEO_TS.BUP")->extent, 317u);
    EXPECT_EQ(video.FindChild("VTS_01_0.IFO")->extent, 318u);
    EXPECT_EQ(video.FindChild("VTS_01_1.VOB")->extent, 320u);
    // The VOB fills 320 to 419, and 16 more empty sectors, 420 to 435, come before this two-sector
    // backup, which ends at 437.
    EXPECT_EQ(video.FindChild("VTS_01_0.BUP")->extent, 436u);
    EXPECT_EQ(allocator.NextFreeSector(), 438u);
    EXPECT_EQ(allocator.Shift(), 0);
}

TEST(ExtentAllocator, RefusesUnexpectedEntriesOfTheVideoFolder) {
    // Each tree differs from SmallVideoVolume by one entry: a third title VOB with no second one,
    // or a subfolder inside VIDEO_TS. Both must be refused with the same code.
    ImageEntry gap = SmallVideoVolume();
    gap.entries[0].entries.push_back(FileOfSectors("VTS_01_3.VOB", 1));
    ImageEntry subfolder = SmallVideoVolume();
    subfolder.entries[0].entries.push_back(Folder("EXTRA"));
    for (ImageEntry* root : {&gap, &subfolder}) {
        ExtentAllocator allocator(LayerPlan{}, 300);
        EXPECT_EQ(CodeOf([&] { allocator.PlaceFiles(*root); }), -27303);
    }
}

TEST(ExtentAllocator, RootFilesComeBeforeFilesOfSubfoldersAfterTheDvdFiles) {
    ImageEntry root = Folder("", {Folder("A", {FileOfSectors("deep", 1)}),
                                  SmallVideoVolume().entries[0], FileOfSectors("z", 3)});
    root.entries[2].resourceSize = 1;
    ExtentAllocator allocator(LayerPlan{}, 300);
    allocator.PlaceFiles(root);
    // The DVD files fill 300 to 437 as in the first test, and root file z follows even though
    // folder A is listed first.
    EXPECT_EQ(root.entries[2].extent, 438u);
    EXPECT_EQ(root.entries[2].resource_extent, 441u);  // 1 + 2098 bytes: two sectors of fork
    // z takes 438 to 440 and its fork takes 441 and 442, so the file of subfolder A lands at 443
    // and the next free sector is 444.
    EXPECT_EQ(root.entries[0].entries[0].extent, 443u);
    EXPECT_EQ(allocator.NextFreeSector(), 444u);
    std::vector<ImageEntry*> list;
    ExtentAllocator::BuildFileList(root, list);
    // That is five video files, z and deep; the folders themselves add nothing to the count.
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list.front()->name, "VIDEO_TS.IFO");
    EXPECT_EQ(list.back()->name, "deep");
}

TEST(ExtentAllocator, OverlappingFilesAreAnInternalError) {
    ImageEntry root = Folder("", {FileOfSectors("a", 4), FileOfSectors("b", 4)});
    root.entries[0].extent = 100;
    // a covers 100 to 103, so b, starting at 103, shares one sector with it.
    root.entries[1].extent = 103;
    std::vector<ImageEntry*> list;
    EXPECT_EQ(CodeOf([&] { ExtentAllocator::BuildFileList(root, list); }), -19024);
}

// A volume of one title VOB, its backup gap and a data file, for the break plans.
struct BreakCase {
    const char* label;
    LayerPlan plan;
    uint32_t vobSectors;
    // This is the sector handed to the allocator. The named plans set it 18 below 1000002, so the
    // IFO sits at 999984, 16 sectors stay empty, the VTS IFO sits at 1000001 and the title VOB
    // starts at 1000002.
    uint32_t firstSector;
    int32_t error;
    uint32_t layerBreak;
    int32_t shift;
};

TEST(ExtentAllocator, LayerBreakPlans) {
    auto named = [](const char* file, uint32_t block, bool opposite = false) {
        LayerPlan plan;
        plan.layer_count = 2;
        plan.layer_break_file_name = file;
        plan.layer_break_logical_block = block;
        plan.is_opposite_track_path = opposite;
        return plan;
    };
    LayerPlan capacityOnly;
    capacityOnly.layer_count = 2;
    LayerPlan small = capacityOnly;
    small.disc_size = 1;
    // Block 3 of a VOB at 1000002 would fall at 1000005; the expected shift of 11 moves it to
    // 1000016, which block 14 reaches unshifted. In the last case the 648382-sector VOB ends at
    // 649399, and the break 649408 falls in the 16 empty sectors after it.
    const BreakCase cases[] = {
        {"single layer", LayerPlan{}, 100, 1000002, 0, 0, 0},
        {"named, aligned", named("VTS_01_1.VOB", 14), 100, 1000002 - 18, 0, 1000016, 0},
        {"named, padded", named("VTS_01_1.VOB", 3), 100, 1000002 - 18, 0, 1000016, 11},
        {"named, missing", named("VTS_09_1.VOB", 3), 100, 1000002 - 18, -27317, 0, 0},
        {"capacity inside a VOB", capacityOnly, 3000000, 1000, -27317, 0, 0},
        {"fits on one layer", capacityOnly, 100, 1000, -27313, 0, 0},
        {"capacity in a gap", small, 649400 - 1018, 1000, 0, 649408, 0},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.label);
        ImageEntry root = Folder(
            "",
            {Folder("VIDEO_TS", {FileOfSectors("VIDEO_TS.IFO", 1), FileOfSectors("VTS_01_0.IFO", 1),
                                 FileOfSectors("VTS_01_1.VOB", c.vobSectors)}),
             FileOfSectors("data", 1000)});
        for (ImageEntry& file : root.entries[0].entries) file.IsAV = true;
        ExtentAllocator allocator(c.plan, c.firstSector);
        int32_t code = 0;
        try {
            allocator.PlaceFiles(root);
        } catch (const BR_X& error) {
            code = error.GetCode();
        }
        EXPECT_EQ(code, c.error);
        if (c.error != 0) continue;
        EXPECT_EQ(allocator.LayerBreak(), c.layerBreak);
        EXPECT_EQ(allocator.Shift(), c.shift);
        // The shift moves the whole layout, so even the first file sits shift sectors past
        // firstSector.
        EXPECT_EQ(root.entries[0].FindChild("VIDEO_TS.IFO")->extent,
                  c.firstSector + static_cast<uint32_t>(c.shift));
    }
}

TEST(ExtentAllocator, OppositeTrackPathEvensTheLayers) {
    LayerPlan plan;
    plan.layer_count = 2;
    plan.layer_break_file_name = "VTS_01_1.VOB";
    plan.is_opposite_track_path = true;
    ImageEntry root = Folder(
        "", {Folder("VIDEO_TS", {FileOfSectors("VIDEO_TS.IFO", 1), FileOfSectors("VTS_01_0.IFO", 2),
                                 FileOfSectors("VTS_01_1.VOB", 464)})});
    // IFO at 301, VTS IFO at 318, the VOB at 320 to 783, its backup gap to 799: next free 800.
    ExtentAllocator allocator(plan, 301);
    allocator.PlaceFiles(root);
    // A shift of 176 puts the VOB's first sector, 320 + 176 = 496, on the layer break and moves
    // the next free sector from 800 to 976.
    EXPECT_EQ(allocator.LayerBreak(), 496u);
    EXPECT_EQ(allocator.NextFreeSector(), 976u);
    EXPECT_EQ(allocator.Shift(), 176);
    EXPECT_EQ(root.entries[0].FindChild("VTS_01_1.VOB")->extent, 320u + 176u);
}

}  // namespace
}  // namespace lumora::imaging
