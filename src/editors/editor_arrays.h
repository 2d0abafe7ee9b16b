// The typed arrays and sets of the authoring script's elements. A named array adds no field;
// the ones with a clone of their own clone to themselves, the others to their template instance.
#pragma once

#include "editors/element_editors.h"
#include "tree/editor_containers.h"

namespace lumora {

/// An array editor of class Self over T built from a generated child getter's handle.
template <class Self, class T, bool kOwnClone>
class NamedEditorArray : public EditorArray<T> {
  public:
    NamedEditorArray() = default;
    explicit NamedEditorArray(const EditorArrayHandle& handle)
        : EditorArray<T>(handle, handle.GetClassKey()) {}
    NamedEditorArray(const EditorRecord& record, EditorClassKey* key)
        : EditorArray<T>(record, key) {}

    EditorBase* Clone() const override {
        if constexpr (kOwnClone) {
            return new Self(static_cast<const Self&>(*this));
        } else {
            return new EditorArray<T>(*this);
        }
    }
};

/// The iterator over the elements of an array edited by T.
template <class T>
using EditorIterator = typename EditorArray<T>::Iterator;

/// The editor array of a generated child array handle, without a class of its own.
template <class T>
EditorArray<T> MakeArray(const EditorArrayHandle& handle) {
    return EditorArray<T>(handle, handle.GetClassKey());
}

#define LUMORA_NAMED_ARRAY(Name, Element, OwnClone)                 \
    class Name : public NamedEditorArray<Name, Element, OwnClone> { \
      public:                                                       \
        using NamedEditorArray::NamedEditorArray;                   \
    }

LUMORA_NAMED_ARRAY(VTSEditorArray, VTSEditor, false);
LUMORA_NAMED_ARRAY(PGCArray, PGCEditor, true);
LUMORA_NAMED_ARRAY(TTEditorArray, TTEditor, false);
LUMORA_NAMED_ARRAY(TrackEditorArray, TrackEditor, false);
LUMORA_NAMED_ARRAY(StreamEditorArray, StreamEditor, false);
LUMORA_NAMED_ARRAY(CommandArray, CommandEditor, false);
LUMORA_NAMED_ARRAY(ButtonActionEditorArray, ButtonActionEditor, false);
LUMORA_NAMED_ARRAY(SRPEditorArray, SRPEditor, false);
LUMORA_NAMED_ARRAY(LUEditorArray, LUEditor, true);

#undef LUMORA_NAMED_ARRAY

/// The entry points of a program chain, in time order.
class EntryPointEditorArray
    : public NamedEditorArray<EntryPointEditorArray, EntryPointEditor, false> {
  public:
    using NamedEditorArray::NamedEditorArray;
    uint32_t GetProgramCount() const;
    /// The first and last cell (positions from 1) of a program (from 1); false with the outputs
    /// untouched for program 0, false with both 0 when there is no such program.
    bool GetProgramCells(uint32_t program, uint32_t& firstCell, uint32_t& lastCell) const;
    /// A new entry point at the time, after every entry point not later than it.
    EntryPointEditor InsertAtTime(double time);
    /// Moves the entry point before the first other one not earlier than it; always true.
    bool Reposition(const EntryPointEditor& entry);
};

/// The time markers of a program chain, in time order.
class TimeMarkerEditorArray
    : public NamedEditorArray<TimeMarkerEditorArray, TimeMarkerEditor, false> {
  public:
    using NamedEditorArray::NamedEditorArray;
    /// A new marker at the time, after every marker not later than it.
    TimeMarkerEditor InsertAtTime(double time);
    /// Moves the marker before the first other one not earlier than it; always true.
    bool Reposition(const TimeMarkerEditor& marker);
};

/// The menu search pointers of a language unit; clones to itself.
class MenuSRPEditorArray : public SRPEditorArray {
  public:
    using SRPEditorArray::SRPEditorArray;
    EditorBase* Clone() const override { return new MenuSRPEditorArray(*this); }
};

/// The title search pointers of a title set; clones to a plain search-pointer array.
class TitleSRPEditorArray : public SRPEditorArray {
  public:
    using SRPEditorArray::SRPEditorArray;
    EditorBase* Clone() const override { return new SRPEditorArray(*this); }
};

/// The parental levels of one country of "PTL_MAI"; new elements are level entries.
class PTLLevelArray : public EditorArray<PTLLevelEditor> {
  public:
    PTLLevelArray() = default;
    explicit PTLLevelArray(const EditorRecord& record)
        : EditorArray<PTLLevelEditor>(record,
                                      &AuthorCore::ParentalManagementTableEditorBase::ClassKey()) {}
};

/// The countries of the parental management table "PTL_MAI", found by country name.
using PTLCountryArray = EditorArray<PTLLevelArray>;

/// The session files of a script, kept in the name order of their keys; clones to itself.
class SFSet : public EditorSet<SFEditor> {
  public:
    SFSet() = default;
    explicit SFSet(const EditorArrayHandle& handle)
        : EditorSet<SFEditor>(handle, handle.GetClassKey()) {}
    SFSet(const EditorRecord& record, EditorClassKey* key) : EditorSet<SFEditor>(record, key) {}
    EditorBase* Clone() const override { return new SFSet(*this); }
};

/// The editor set of a generated keyed-collection handle.
template <class T>
EditorSet<T> MakeSet(const EditorArrayHandle& handle) {
    return EditorSet<T>(handle, handle.GetClassKey());
}

}  // namespace lumora
