// Growing the element lists of information-file records: every new element is attached to the
// record that holds it and cleared before it is filled.
#pragma once

#include <cstddef>
#include <vector>

namespace lumora {

/// Resizes `elements` to `count` and attaches every element, cleared, to `holder`.
template <class Element, class Holder>
void SizeAndClear(std::vector<Element>& elements, std::size_t count, Holder* holder) {
    elements.resize(count);
    for (Element& element : elements) {
        element.Attach(nullptr, holder);
        element.Clear();
    }
}

/// Appends one cleared element attached to `holder` and returns it.
template <class Element, class Holder>
Element& AddElement(std::vector<Element>& elements, Holder* holder) {
    elements.emplace_back();
    elements.back().Attach(nullptr, holder);
    elements.back().Clear();
    return elements.back();
}

}  // namespace lumora
