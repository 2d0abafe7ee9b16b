#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lumora {

/// Hash of strings that also takes string views, so that lookups need no temporary string.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace lumora
