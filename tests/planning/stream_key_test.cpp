/*
 * Checks the planning stream keys: their text form, the comparison of stream types with generic
 * audio, the kind predicates, and the comparator used to key a std::map by stream. StreamKeyLess
 * is checked exhaustively over every pair and triple of keys, and the map test shows the resulting
 * walk order.
 */
#include "planning/stream_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lumora {
namespace {

using Kind = PlanStreamType;

// Renders a key through WriteStreamKey so the cases can compare plain strings.
std::string KeyText(StreamKey key) {
    std::ostringstream out;
    WriteStreamKey(out, key);
    return out.str();
}

TEST(StreamKeyTest, WritesNamesAndIndexesOfTheIndexedKinds) {
    // Video, A_PCM48, MLP441, Program End and NONE print no index, and the out-of-range values 18
    // and -1 print an empty string.
    const struct {
        StreamKey key;
        const char* text;
    } cases[] = {
        {{Kind::kVideo, 0}, "Video"},     {{Kind::kAC3, 2}, "AC3#2"},
        {{Kind::kAPCM48, 1}, "A_PCM48"},  {{Kind::kSPU, 31}, "SPU#31"},
        {{Kind::kHLI, 0}, "HLI#0"},       {{Kind::kRTI, 3}, "RTI#3"},
        {{Kind::kMLP441, 4}, "MLP441"},   {{Kind::kProgramEnd, 0}, "Program End"},
        {{Kind::kNone, 5}, "NONE"},       {{static_cast<Kind>(18), 1}, ""},
        {{static_cast<Kind>(-1), 1}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyText(c.key), c.text);
}

// Generic audio ties with PCM, but two concrete codings still compare by kind: AC3 before DTS, PCM
// after AC3.
TEST(StreamKeyTest, CompareStreamTypesFoldsAudioAgainstOtherKinds) {
    const struct {
        Kind a;
        Kind b;
        int result;
    } cases[] = {
        {Kind::kAudio, Kind::kPCM, 0},  {Kind::kAC3, Kind::kDTS, -1},  {Kind::kDTS, Kind::kSPU, -1},
        {Kind::kVideo, Kind::kMPA, -1}, {Kind::kMPA, Kind::kVideo, 1}, {Kind::kNAV, Kind::kHLI, -1},
        {Kind::kPCM, Kind::kAC3, 1},    {Kind::kSPU, Kind::kSPU, 0},
    };
    for (const auto& c : cases) {
        // Printing the numeric kinds identifies the failing pair.
        EXPECT_EQ(CompareStreamTypes(c.a, c.b), c.result)
            << static_cast<int>(c.a) << " vs " << static_cast<int>(c.b);
    }
}

TEST(StreamKeyTest, KindPredicates) {
    EXPECT_TRUE(IsMLPStreamType(Kind::kMLP48));
    EXPECT_FALSE(IsMLPStreamType(Kind::kAPCM48));
    EXPECT_TRUE(IsAPCMStreamType(Kind::kAPCM441));
    EXPECT_FALSE(IsAPCMStreamType(Kind::kPCM));
    EXPECT_EQ(FoldAudioStreamType(Kind::kDTS), Kind::kAudio);
    EXPECT_EQ(FoldAudioStreamType(Kind::kSPU), Kind::kSPU);
    // Kind codes that count as audio or RTI; every other code from 0 to 18 must be rejected.
    const std::vector<int> audio_or_rti = {4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 18};
    for (int code = 0; code <= 18; ++code) {
        const bool expected =
            std::find(audio_or_rti.begin(), audio_or_rti.end(), code) != audio_or_rti.end();
        EXPECT_EQ(IsAudioOrRTIStreamType(static_cast<Kind>(code)), expected) << code;
    }
}

// Every pair of keys over all kinds and a few indexes: StreamKeyLess must be a strict weak order
// whose equivalence is exact equality, or a std::map keyed by it is undefined.
TEST(StreamKeyTest, LessIsAStrictOrderByExactKindAndIndex) {
    std::vector<StreamKey> keys;
    for (int code = 0; code <= 17; ++code) {
        for (uint32_t index = 0; index < 3; ++index)
            keys.push_back({static_cast<Kind>(code), index});
    }
    const StreamKeyLess less;
    for (const StreamKey& x : keys) {
        // Irreflexive: no key is less than itself.
        EXPECT_FALSE(less(x, x));
        for (const StreamKey& y : keys) {
            // Equivalence under less must match StreamKeyEqual exactly, so a map never merges two
            // distinct keys.
            const bool equivalent = !less(x, y) && !less(y, x);
            EXPECT_EQ(equivalent, StreamKeyEqual(x, y));
            // The other comparisons must follow from less and equality.
            EXPECT_EQ(StreamKeyLessOrEqual(x, y), less(x, y) || StreamKeyEqual(x, y));
            EXPECT_EQ(StreamKeyGreater(x, y), less(y, x));
            EXPECT_EQ(StreamKeyGreaterOrEqual(x, y), !less(x, y));
            for (const StreamKey& z : keys) {
                // Transitivity over every triple: 18 kinds times 3 indexes gives 54 keys, so 54^3
                // = 157464 triples.
                if (less(x, y) && less(y, z)) EXPECT_TRUE(less(x, z));
            }
        }
    }
    // PCM#0 does not sort before AC3#1, so kind decides before index; generic audio sorts before
    // AC3 even at the same index.
    EXPECT_FALSE(less({Kind::kPCM, 0}, {Kind::kAC3, 1}));
    EXPECT_TRUE(less({Kind::kAudio, 0}, {Kind::kAC3, 1}));
    EXPECT_TRUE(less({Kind::kAudio, 1}, {Kind::kAC3, 1}));
}

TEST(StreamKeyTest, MapWalksStreamsInKindOrder) {
    std::map<StreamKey, int, StreamKeyLess> map;
    const StreamKey inserted[] = {{Kind::kSPU, 0},   {Kind::kPCM, 1}, {Kind::kAC3, 1},
                                  {Kind::kVideo, 0}, {Kind::kNAV, 0}, {Kind::kAC3, 0}};
    for (const StreamKey& key : inserted) map.emplace(key, 0);
    std::string walk;
    for (const auto& [key, value] : map) walk += KeyText(key) + " ";
    // Kind decides first and index second, so AC3#0 and AC3#1 sit together before PCM#1 whatever
    // the insertion order.
    EXPECT_EQ(walk, "NAV Video AC3#0 AC3#1 PCM#1 SPU#0 ");
}

TEST(StreamKeyTest, GenericAudioMatchesEveryCodingOfItsIndex) {
    // Generic audio matches any coding with the same index, but only one way: a concrete coding
    // matches neither generic audio nor another coding.
    EXPECT_TRUE(StreamKeyMatches({Kind::kAudio, 1}, {Kind::kAC3, 1}));
    EXPECT_TRUE(StreamKeyMatches({Kind::kAudio, 1}, {Kind::kMLP441, 1}));
    EXPECT_FALSE(StreamKeyMatches({Kind::kAudio, 1}, {Kind::kAC3, 2}));
    EXPECT_FALSE(StreamKeyMatches({Kind::kAudio, 0}, {Kind::kSPU, 0}));
    EXPECT_FALSE(StreamKeyMatches({Kind::kAC3, 1}, {Kind::kPCM, 1}));
    EXPECT_FALSE(StreamKeyMatches({Kind::kAC3, 1}, {Kind::kAudio, 1}));
}

}  // namespace
}  // namespace lumora
