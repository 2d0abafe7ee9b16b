/*
 * Searches a code-and-text table linearly in either direction; the first match wins, and a miss
 * gives -1 or "".
 */
#include "editors/track_types.h"

namespace lumora {

int32_t LookupCodeByName(std::string_view name, const CodeName* table, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (name == table[i].name) return table[i].code;
    }
    return -1;
}

std::string LookupNameByCode(int32_t code, const CodeName* table, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].code == code) return table[i].name;
    }
    return "";
}

}  // namespace lumora
