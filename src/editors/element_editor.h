// The pattern every concrete editor of the authoring script follows: the generated base of its
// element plus a clone of the concrete class.
#pragma once

#include "schema/element_support.h"

namespace lumora {

/// A concrete editor over the generated base of its element: constructible by default (no
/// node), from an editor record and by copy; its clone is a heap copy of the concrete class.
template <class Derived, class Base>
class ElementEditor : public Base {
  public:
    ElementEditor() = default;
    explicit ElementEditor(const EditorRecord& record) : Base(record) {}

    EditorBase* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
};

}  // namespace lumora
