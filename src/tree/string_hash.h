#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/strings.h"

namespace lumora {

/// Hash of strings with ASCII letters folded, to go with NoCaseEqual; both take string views,
/// so that lookups need no temporary string. Names of the tree compare without regard to case,
/// and so must everything that indexes them.
struct NoCaseStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
        size_t hash = 14695981039346656037ull;
        for (const char c : text) {
            const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
        }
        return hash;
    }
};

/// Equality of strings with ASCII letters folded.
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return StringUtil::EqualNoCase(a, b);
    }
};

}  // namespace lumora
