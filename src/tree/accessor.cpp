#include "tree/accessor.h"

#include <cmath>

namespace lumora {

BadAccessorExcept::BadAccessorExcept(std::string_view word)
    : std::runtime_error("Use of invalid accessor : " + std::string(word)) {}

AccessorBase::~AccessorBase() = default;

void AccessorBase::CheckValid(std::string_view word) const {
    if (mTree == nullptr) throw BadAccessorExcept(word);
}

void RequireFiniteValue(std::string_view name, double value) {
    if (!std::isfinite(value)) {
        throw std::runtime_error("The value of \"" + std::string(name) +
                                 "\" is not a finite number");
    }
}

std::string PathAfterFirstSlash(std::string_view path) {
    const size_t slash = path.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
}

std::string SplitPathHead(std::string_view path, std::string* rest) {
    const size_t slash = path.find('/');
    if (rest != nullptr) *rest = PathAfterFirstSlash(path);
    return std::string(path.substr(0, slash));
}

// The prototypes are held by a handle that is never released, so that no caller who wraps
// them in handles of its own can bring their count to zero.
AVTree* EmptyTreePrototype() {
    static const AVTreeNodeRef* holder = new AVTreeNodeRef(new AVTree("empty"));
    return holder->AsTree();
}

AVTreeArray* EmptyArrayPrototype() {
    static const AVTreeNodeRef* holder = new AVTreeNodeRef(new AVTreeArray("empty"));
    return holder->AsArray();
}

}  // namespace lumora
