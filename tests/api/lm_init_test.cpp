#include <gtest/gtest.h>

#include "lumora/lumora.h"
#include "sessions/stream_classes.h"

namespace lumora {
namespace {

// Session stream types of one class of each kind: MPEG video, AC-3 audio, menu subpicture.
constexpr int32_t kVideoType = 9;
constexpr int32_t kAudioType = 2;
constexpr int32_t kSubpictureType = 5;

TEST(LmInitTest, RegistersEveryKindOfStreamClassOnce) {
    EXPECT_EQ(LM_Init(), 0);
    for (int32_t type : {kVideoType, kAudioType, kSubpictureType}) {
        EXPECT_TRUE(FindStreamClass(type).has_value()) << type;
    }
    // A second call registers nothing again: a class taken away stays away.
    UnregisterStreamClass(kAudioType);
    EXPECT_EQ(LM_Init(), 0);
    EXPECT_FALSE(FindStreamClass(kAudioType).has_value());
    EXPECT_TRUE(FindStreamClass(kVideoType).has_value());
}

}  // namespace
}  // namespace lumora
