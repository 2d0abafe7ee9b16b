/*
 * Builds the dynamic range compression profiles in two sets. BuiltInProfile returns a fresh
 * profile for numbers 1..5 with release settings and a static curve only. CoreProfile builds
 * profiles 1..5 once, with attack, release, a ten-block hold and a curve, and returns references
 * to them. Every curve runs from level 1.0 down to level 0, and numbers outside 1..5 give a
 * default profile with no curve points.
 */
#include "encoders/ac3/ac3_profiles.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace lumora::ac3 {

AC3CompressionProfile BuiltInProfile(int number) {
    AC3CompressionProfile p;
    if (number < 1 || number > 5) return p;
    // Appends each (level, gain) point in order and advances p.points.
    const auto curve = [&p](std::initializer_list<std::pair<double, double>> points) {
        for (const auto& [level, gain] : points) p.curve[p.points++] = {level, gain};
    };
    p.release_large = 0.948064;
    p.release_small = 0.994681;
    p.release_limit = 0.0692068;
    p.release_loud = 0;
    p.loud_level = 1.0;
    switch (number) {
        case 1:
            curve({{1.0, 0.833333},
                   {0.754568, 0.833333},
                   {0.200914, 0},
                   {0.0625, -0.208333},
                   {0, -0.208333}});
            break;
        case 2:
            curve(
                {{1.0, 0.833333}, {0.465976, 0.833333}, {0.200914, 0}, {0.0625, -0.5}, {0, -0.5}});
            break;
        case 3:
            curve({{1.0, 0.833333},
                   {0.391925, 0.833333},
                   {0.200914, 0},
                   {0.0625, -0.695833},
                   {0, -0.695833}});
            break;
        case 4:
            curve({{1.0, 0.791667},
                   {0.339327, 0.791667},
                   {0.200914, 0},
                   {0.0625, -0.791667},
                   {0, -0.791667}});
            break;
        // Profile 5 replaces the shared release values and adds a loud-passage release of 0.948064
        // above loud_level 0.685362, the level where its curve leaves gain 0 for the 0.625 boost.
        default:
            p.release_large = 0.994681;
            p.release_small = 0.999467;
            p.release_loud = 0.948064;
            p.loud_level = 0.685362;
            curve({{1.0, 0},
                   {0.685362, 0},
                   {0.546948, 0.625},
                   {0.443138, 0.625},
                   {0.270121, 0},
                   {0.166310, 0},
                   {0.131707, -0.104167},
                   {0.0625, -0.520833},
                   {0, -0.520833}});
            break;
    }
    return p;
}

namespace {

// Profiles 1..5 share their shape: a slow release, a hold of ten blocks after an attack, a
// boost of quiet passages up to the level where the curve reaches 0, and a cut of loud ones.
AC3CompressionProfile MakeCoreProfile(int selector) {
    AC3CompressionProfile p;
    if (selector < 1 || selector > 5) return p;
    p.attack_large = 0.586646;
    p.attack_small = 0.948064;
    p.attack_limit = 0.10381;
    p.release_large = 0.994681;
    // Selector 3 alone gets 0.999467 for small rises.
    p.release_small = selector == 3 ? 0.999467 : 0.998224;
    p.release_limit = 0.138414;
    p.release_loud = 0;
    p.loud_level = 1.0;
    p.hold_blocks = 10;
    // Selector 5 responds to smaller changes: both limits drop to 0.069207 and both release
    // coefficients are lowered.
    if (selector == 5) {
        p.attack_limit = 0.069207;
        p.release_large = 0.973686;
        p.release_small = 0.994681;
        p.release_limit = 0.069207;
    }
    const auto curve = [&p](std::initializer_list<std::pair<double, double>> points) {
        for (const auto& [level, gain] : points) p.curve[p.points++] = {level, gain};
    };
    // Selector 4 has its own curve: boost 0.5 down to 0.512344, gain 0 from 0.346248 to 0.207834,
    // and a cut reaching -0.625644 at level 0.
    if (selector == 4) {
        curve({{1.0, 0.5}, {0.512344, 0.5}, {0.346248, 0}, {0.207834, 0}, {0, -0.625644}});
        return p;
    }
    // (boost, level where the boost ends, level where the gain reaches 0) of 1, 2, 3 and 5.
    static constexpr double kShape[4][3] = {{0.25, 0.360089, 0.277041},
                                            {0.25, 0.429296, 0.346248},
                                            {0.5, 0.443138, 0.277041},
                                            {0.625, 0.406804, 0.277041}};
    // Selector 5 takes the fourth row and 1..3 the first three; e.g. selector 2 holds boost 0.25
    // from 1.0 down to 0.429296 and reaches gain 0 at 0.346248.
    const double* shape = kShape[selector == 5 ? 3 : selector - 1];
    curve({{1.0, shape[0]},
           {shape[1], shape[0]},
           {shape[2], 0},
           {0.207834, 0},
           {0.032996, -1.0},
           {0, -1.0}});
    return p;
}

}  // namespace

const AC3CompressionProfile& CoreProfile(int selector) {
    static const std::array<AC3CompressionProfile, 7> kProfiles = [] {
        std::array<AC3CompressionProfile, 7> profiles{};
        for (int s = 1; s <= 5; ++s) profiles[s] = MakeCoreProfile(s);
        return profiles;
    }();
    // Selectors outside 1..5 get entry 0, the default-built profile.
    return kProfiles[selector < 1 || selector > 5 ? 0 : selector];
}

}  // namespace lumora::ac3
