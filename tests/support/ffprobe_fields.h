// The fields of ffprobe's compact output ("-of compact=p=0"), which several tests judge by.
#pragma once

#include <map>
#include <string>

namespace lumora::testing {

/// The "key=value|key=value" fields of one line of ffprobe's compact output.
std::map<std::string, std::string> CompactFields(const std::string& line);

}  // namespace lumora::testing
