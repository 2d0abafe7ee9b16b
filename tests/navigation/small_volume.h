// A small planned volume for the navigation tests: a first-play chain, a video manager menu, one
// title set with a menu and two titles (the second with two angles), each chain planned over
// VOBs, cells and VOBUs with their sectors.
#pragma once

#include <string>

#include "editor_test_support.h"
#include "planning/volume_plan.h"

namespace lumora::testing {

/// The script: "fp" (first play, a pre-command), "vm" (video manager menu of unit "en" that names
/// a next and a go-up chain and asks for a time map), "m1" (title set menu), "p1" (title tt1: two
/// programs of one cell each, an audio stream, subpicture stream 1 (stream 2 listed but not
/// available), a palette, pre- and post-commands and entry points
/// with 3 and 1 cell commands, time map every second, linked to p2) and "p2" (title tt2,
/// "AGL_Ns" 2: one program of a two-angle cell). extra is inserted into p1's keys.
std::string SmallVolumeScript(const std::string& extra = "");

/// The volume plan of the script: menus of one VOB with one cell of one VOBU; titles of a
/// contiguous block (VOB 1, cells 1 and 2 of two 0.5 s VOBUs each, sectors 0 to 39) and an
/// angle block (VOBs 2 and 3 of one cell, interleaved units at sectors 40, 50, 60, 70).
struct SmallVolume {
    explicit SmallVolume(const std::string& extra = "");

    Script script;
    CVolumePlan plan;
};

}  // namespace lumora::testing
