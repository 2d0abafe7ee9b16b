/*
 * Setters keep a flavor consistent by clearing the fields tied to its old identity; equality
 * compares type and description only.
 */
#include "files/choosers/file_flavor.h"

namespace lumora {

void FileFlavor::SetType(uint32_t type) {
    type_ = type;
    description_.clear();
    pattern_.clear();
}

void FileFlavor::SetDescription(std::string description) {
    description_ = std::move(description);
    type_ = 0;
    pattern_.clear();
}

bool FileFlavor::Equals(const FileFlavor& other) const {
    return type_ == other.type_ && description_ == other.description_;
}

}  // namespace lumora
