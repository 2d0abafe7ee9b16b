// A chapter of a timeline.
#pragma once

#include <string>

namespace lumora::MediaScript {

/// A point a button can play a timeline from.
struct ChapterPoint {
    /// The name of the entry point the script generator made for it.
    std::string name;
    /// Seconds from the start of the title; not above 0 stands for the start.
    double time = 0.0;
};

}  // namespace lumora::MediaScript
