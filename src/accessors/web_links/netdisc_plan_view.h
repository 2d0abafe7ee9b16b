// What the web-link description needs of a planned volume, gathered by planning (which is built
// after the accessors): the script and the video attributes of each domain.
#pragma once

#include <cstdint>
#include <vector>

namespace lumora {

class LMEditor;

/// The video attributes of one domain as planning stored them.
struct NetdiscDomainVideo {
    int32_t videoFormat = 0;    ///< 1 PAL, 2 NTSC, 0 unknown
    int32_t aspectRatio = 0;    ///< 1 4:3, 2 16:9, 0 unknown
    bool line21Field1 = false;  ///< closed captions in field 1
    bool line21Field2 = false;  ///< closed captions in field 2
};

/// The menu and title domains of one title set.
struct NetdiscTitleSetVideo {
    NetdiscDomainVideo menus;
    NetdiscDomainVideo titles;
};

/// A planned volume as the description reads it: the authoring script and, in script order,
/// the video attributes of the video manager's menus and of every title set.
struct NetdiscPlanView {
    LMEditor* script = nullptr;
    NetdiscDomainVideo vmgMenus;
    std::vector<NetdiscTitleSetVideo> titleSets;
};

}  // namespace lumora
