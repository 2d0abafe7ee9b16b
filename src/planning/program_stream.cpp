#include "planning/program_stream.h"

#include <new>

namespace lumora {

ProgramStream::ProgramStream(const ProgramStream& other) : id_(other.id_) {
    for (const auto& [key, list] : other.au_lists_) {
        std::unique_ptr<AUList> copy = list->Clone();
        if (!copy) throw std::bad_alloc();
        au_lists_.emplace(key, std::move(copy));
    }
}

}  // namespace lumora
