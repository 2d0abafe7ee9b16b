// Growing the element lists of information-file records (every new element is attached to the
// record that holds it and cleared before it is filled) and placing them behind their pointers.
#pragma once

#include <cstddef>
#include <cstdint>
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

/// Sets each search pointer's start byte: after the 8-byte header and the pointers of
/// pointerBytes each, then each element after the one before; returns the offset after the last.
template <class Pointers, class Elements, class Field>
std::uint32_t SetStarts(Pointers& pointers, const Elements& elements, std::uint32_t pointerBytes,
                        Field field) {
    std::uint32_t start = 8 + pointerBytes * static_cast<std::uint32_t>(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        (pointers[i].*field).Set(start);
        start += elements[i].Size(0);
    }
    return start;
}

}  // namespace lumora
