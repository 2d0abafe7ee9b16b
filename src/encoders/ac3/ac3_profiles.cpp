#include "encoders/ac3/ac3_profiles.h"

#include <initializer_list>
#include <utility>

namespace lumora::ac3 {

AC3CompressionProfile BuiltInProfile(int number) {
    AC3CompressionProfile p;
    if (number < 1 || number > 5) return p;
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

}  // namespace lumora::ac3
