/*
 * Splits one line of ffprobe's compact output on '|' into a map from each key to its value.
 */
#include "support/ffprobe_fields.h"

#include <sstream>

namespace lumora::testing {

std::map<std::string, std::string> CompactFields(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '|')) {
        const size_t equals = part.find('=');
        // Only the first '=' splits, so a value may hold more; parts without '=' are skipped, and
        // a repeated key keeps its last value.
        if (equals != std::string::npos) fields[part.substr(0, equals)] = part.substr(equals + 1);
    }
    return fields;
}

}  // namespace lumora::testing
