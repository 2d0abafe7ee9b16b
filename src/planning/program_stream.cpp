/*
 * Gives program streams a deep copy and a pack total summed across their pack lists.
 */
#include "planning/program_stream.h"

#include <new>

namespace lumora {

ProgramStream::ProgramStream(const ProgramStream& other) : id_(other.id_) {
    for (const auto& [key, list] : other.au_lists_) {
        std::unique_ptr<AUList> copy = list->Clone();
        // A clone that comes back empty is turned into bad_alloc, so the copy never holds a null
        // list.
        if (!copy) throw std::bad_alloc();
        au_lists_.emplace(key, std::move(copy));
    }
    for (const auto& [key, list] : other.pack_lists_) {
        std::unique_ptr<PackListBase> copy = list->Clone();
        if (!copy) throw std::bad_alloc();
        pack_lists_.emplace(key, std::move(copy));
    }
}

uint32_t ProgramStream::PackCount() const {
    uint32_t count = 0;
    // The sum is kept in a uint32_t, so a total past its range wraps.
    for (const auto& entry : pack_lists_) count += entry.second->PackCount();
    return count;
}

}  // namespace lumora
