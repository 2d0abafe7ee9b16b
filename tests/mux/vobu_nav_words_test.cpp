#include "mux/vobu_nav_words.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace lumora {
namespace {

TEST(VOBUNavWords, SyncAndReferenceWordsSeenFromTheNavigationPack) {
    EXPECT_EQ(AudioSyncWord(kNoAddress, 100), 0);
    EXPECT_EQ(AudioSyncWord(103, 100), 3);
    EXPECT_EQ(AudioSyncWord(95, 100), 0x8005);

    EXPECT_EQ(SubpictureSyncWord(false, 60, true, 100), 0u);
    EXPECT_EQ(SubpictureSyncWord(true, 60, true, 100), 0x80000028u);
    EXPECT_EQ(SubpictureSyncWord(true, 100, true, 100), 0u);
    EXPECT_EQ(SubpictureSyncWord(true, kNoAddress, true, 100), 0x7FFFFFFFu);
    EXPECT_EQ(SubpictureSyncWord(true, 60, false, 100), 0x7FFFFFFFu);  // a VOBU without video

    EXPECT_EQ(ReferenceEndWord(102, 100), 2u);
    EXPECT_EQ(ReferenceEndWord(kNoAddress, 100), 0u);
    EXPECT_THROW(ReferenceEndWord(100, 100), std::runtime_error);
}

TEST(VOBUNavWords, ReferencePicturesCountAFieldPairOnce) {
    const struct {
        std::vector<PictureFacts> pictures;
        size_t first;
        std::array<int32_t, 3> expected;
    } cases[] = {
        // I B B P B B P
        {{{1, 3}, {3, 3}, {3, 3}, {2, 3}, {3, 3}, {3, 3}, {2, 3}}, 0, {0, 3, 6}},
        // I as two fields, B fields, then P as two fields
        {{{1, 1}, {1, 2}, {3, 1}, {3, 2}, {2, 1}, {2, 2}}, 0, {1, 5, -1}},
        // I field then P field make one frame
        {{{1, 1}, {2, 2}, {2, 3}}, 0, {1, 2, -1}},
        // the search starts where the pack's data begins
        {{{1, 3}, {2, 3}, {2, 3}, {2, 3}}, 2, {2, 3, -1}},
        {{}, 0, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindReferencePictures(c.pictures, c.first), c.expected) << c.pictures.size();
    }
}

}  // namespace
}  // namespace lumora
