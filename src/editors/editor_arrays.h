// The typed arrays and sets of the authoring script's elements. A named array adds no field;
// the ones with a clone of their own clone to themselves, the others to their template instance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editors/element_editors.h"
#include "tree/editor_containers.h"

namespace lumora {

class LMEditor;
class SortPlan;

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

/// Points the array (or set) editor at a generated child handle and returns it.
template <class Array>
Array& FillArray(Array& array, const EditorArrayHandle& handle) {
    array = Array(handle, handle.GetClassKey());
    return array;
}

/// The editor array of a generated child array handle, without a class of its own.
template <class T>
EditorArray<T> MakeArray(const EditorArrayHandle& handle) {
    return EditorArray<T>(handle, handle.GetClassKey());
}

/// Walks the elements of an array for which a predicate without state holds: it stands on the
/// first such element at or after its index, or on the element count.
template <class Array, class Predicate>
class EditorFilterIterator {
  public:
    EditorFilterIterator(const Array& array, Predicate predicate, size_t index)
        : array_(array), predicate_(predicate), index_(index) {
        SkipRejected();
    }

    auto operator*() const { return array_.At(index_); }
    EditorFilterIterator& operator++() {
        ++index_;
        SkipRejected();
        return *this;
    }
    bool operator==(const EditorFilterIterator& other) const { return index_ == other.index_; }
    size_t Index() const { return index_; }

  private:
    void SkipRejected() {
        const size_t count = array_.GetCount();
        while (index_ < count && !predicate_(array_.At(index_))) ++index_;
    }

    Array array_;
    Predicate predicate_;
    size_t index_;
};

#define LUMORA_NAMED_ARRAY(Name, Element, OwnClone)                 \
    class Name : public NamedEditorArray<Name, Element, OwnClone> { \
      public:                                                       \
        using NamedEditorArray::NamedEditorArray;                   \
    }

LUMORA_NAMED_ARRAY(CommandArray, CommandEditor, false);
LUMORA_NAMED_ARRAY(ButtonActionEditorArray, ButtonActionEditor, false);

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

/// Holds for a program chain of the video manager's menus.
struct VMGMenuPGCPredicate {
    bool operator()(const PGCEditor& pgc) const { return pgc.IsVMGMenu(); }
};

/// Holds for a program chain of any other domain.
struct OtherPGCPredicate {
    bool operator()(const PGCEditor& pgc) const { return !pgc.IsVMGMenu(); }
};

/// The script's program chains, of every domain; clones to itself.
class PGCArray : public NamedEditorArray<PGCArray, PGCEditor, true> {
  public:
    using NamedEditorArray::NamedEditorArray;
    using VMGMenuIterator = EditorFilterIterator<PGCArray, VMGMenuPGCPredicate>;
    using OtherIterator = EditorFilterIterator<PGCArray, OtherPGCPredicate>;

    /// The root editor of the script; std::bad_cast when the array's parent is not the root.
    LMEditor GetLMEditor() const;

    // Parental blocks: the chains whose "parentalGroupIDReference" is the group key.
    /// The OR of the members' "PTL_ID_FLD".
    uint32_t GetGroupParentalLevels(std::string_view group) const;
    /// Every member keeps only the levels of the mask.
    void RestrictGroupParentalLevels(std::string_view group, uint32_t mask);
    /// Restricts the block to the mask, gives the levels no member has to the first member,
    /// the country code to every member, and when asked marks every member done and stale.
    void AssignGroupParentalLevels(std::string_view group, uint32_t mask, uint32_t countryCode,
                                   bool markDone);
    /// The other members lose the levels of the chain of the key.
    void MakeGroupLevelsExclusive(std::string_view group, std::string_view pgcKey);
    /// Every chain gets no parental levels and the default country code.
    void ResetParentalFields();

    /// The most tracks of the type in one chain of the domain and title set.
    uint32_t GetMaxTrackCount(int32_t domainCode, std::string_view vts,
                              int32_t trackTypeCode) const;
    uint32_t CountVMGMenuPGCs() const;
    uint32_t CountOtherPGCs() const;
    VMGMenuIterator BeginVMGMenuPGCs() const;
    VMGMenuIterator EndVMGMenuPGCs() const;
    OtherIterator BeginOtherPGCs() const;
    OtherIterator EndOtherPGCs() const;
};

/// The streams of a track, kept by ascending start time.
class StreamEditorArray : public NamedEditorArray<StreamEditorArray, StreamEditor, false> {
  public:
    using NamedEditorArray::NamedEditorArray;

    /// The first stream that overlaps the range, other than one whose start and play time are
    /// the excluded ones; an editor without a node when none.
    StreamEditor FindOverlappingStream(double start, double duration, double tolerance,
                                       double excludedStart, double excludedDuration) const;
    bool IsTimeRangeFree(double start, double duration, double tolerance) const;
    /// With a play time, the stream that starts at the time with that play time; with play time
    /// 0, the stream at the time, else the nearest one within the tolerance.
    StreamEditor FindStreamAtTime(double time, double playTime, double tolerance) const;
    StreamEditor FindStreamAtTime(double time, double tolerance) const;
    /// A new stream starting at the time, before the first that starts at or after it.
    StreamEditor InsertStreamAtTime(double time);
    /// Streams that end after the time move by the delta.
    bool ShiftStreamsAfter(double time, double delta);
    /// Moves the stream to its place in time order.
    bool RepositionStream(const StreamEditor& stream);
    /// Moves later streams off earlier ones (gaps stay); true when a start changed.
    bool ResolveOverlaps(bool firstIsVideo, double minimumPlayTime);
    /// The length of the gap between streams that holds the time, 0 when none does.
    double GetGapAt(double time) const;
};

/// The tracks of a program chain.
class TrackEditorArray : public NamedEditorArray<TrackEditorArray, TrackEditor, false> {
  public:
    using NamedEditorArray::NamedEditorArray;

    /// The first track of the type code; an editor without a node when none.
    TrackEditor FindByType(int32_t code) const;
    /// The number of distinct decode types of the subpicture tracks.
    int32_t CountSubpictureDecodeTypes() const;
    /// The display modes of the subpicture tracks of the logical stream.
    void GetSubpictureDecodeTypes(uint32_t logicalSequence, bool& panScan, bool& wide,
                                  bool& letterbox) const;
};

/// Search pointers to program chains.
class SRPEditorArray : public NamedEditorArray<SRPEditorArray, SRPEditor, false> {
  public:
    using NamedEditorArray::NamedEditorArray;

    /// Whether a chain a pointer names has closed-caption data for the field (1, else 2).
    bool AnyPGCHasLine21Data(int32_t field, const PGCArray& pgcs) const;
    /// Whether a chain a pointer names is not marked filtered in the overview.
    bool AnyPGCUnfiltered(const PGCArray& pgcs) const;
    /// The video format of the first video stream reached through the pointers: for the first
    /// pointer whose chain has a video track with a stream, that track's first stream is opened
    /// and its "Video_Format" (2 is NTSC) and "Aspect" parameters read. False, flags untouched,
    /// when no pointer leads to a stream, or when that stream cannot be opened or has no MPEG
    /// video parameters. A pointer naming no chain raises the tree's not-found error.
    bool GetVideoFormat(bool& aspectNotTwo, bool& ntsc, const PGCArray& pgcs) const;
};

/// The language units of a menu domain; clones to itself.
class LUEditorArray : public NamedEditorArray<LUEditorArray, LUEditor, true> {
  public:
    using NamedEditorArray::NamedEditorArray;

    /// The units' menu search pointers, asked in order.
    bool AnyPGCHasLine21Data(int32_t field, const PGCArray& pgcs) const;
    bool AnyPGCUnfiltered(const PGCArray& pgcs) const;

    // Search pointers by key, over the units in order and each unit's pointers in order.
    /// The first unit whose "LCD" is the code; an editor without a node when none.
    LUEditor FindByLanguageCode(uint16_t code) const;
    /// The "MenuID" and the unit's language code of the pointer of the key; 'EDer' -1
    /// "Failed to find PGC SRP <key>" with the outputs untouched when none has it.
    void FindPGCSRP(std::string_view srpKey, uint32_t& menuID, uint16_t& languageCode) const;
    /// The language code of the unit holding the pointer of the key; 'EDer' -1 as FindPGCSRP.
    uint16_t GetLanguageCodeOfSRP(std::string_view srpKey) const;
    /// The "bpIDReference" of the pointer of the key, "" when none.
    std::string GetPGCKeyOfSRP(std::string_view srpKey) const;
    /// Removes the first pointer naming the program chain; nothing when none does.
    void RemoveSRPOfPGC(std::string_view pgcKey);
    /// Sorts every unit's pointers, all planned before the first move.
    void SortSearchPointers(const PGCArray& pgcs);
    /// The sorts of every unit, planned.
    std::vector<SortPlan> PlanSortSearchPointers(const PGCArray& pgcs) const;

    /// Removes every unit for which the predicate holds, walking from the last to the first so
    /// that the units still to be visited keep their indexes.
    template <class Predicate>
    void RemoveIf(Predicate predicate) {
        for (size_t index = GetCount(); index > 0; --index) {
            if (predicate(At(index - 1))) RemoveAt(index - 1);
        }
    }
};

/// Holds for a language unit without search pointers.
bool LanguageUnitHasNoSRP(LUEditor unit);

/// The titles of a title set.
class TTEditorArray : public NamedEditorArray<TTEditorArray, TTEditor, false> {
  public:
    using NamedEditorArray::NamedEditorArray;

    /// Each title's "TT_TY" from the script's program chains.
    void UpdateTitleTypes(const PGCArray& pgcs);
};

/// The title sets of a script.
class VTSEditorArray : public NamedEditorArray<VTSEditorArray, VTSEditor, false> {
  public:
    using NamedEditorArray::NamedEditorArray;

    /// The number of titles of all title sets.
    uint32_t GetTitleCount() const;
    /// The title sets' operations, set by set in order.
    void RebuildPTTs(const PGCArray& pgcs);
    void UpdateTitleTypes(const PGCArray& pgcs);
};

/// Holds for a title set with a program chain not marked filtered; holds its own view of the
/// script's program chains.
class UnfilteredPGCPredicate {
  public:
    explicit UnfilteredPGCPredicate(const PGCArray& pgcs) : pgcs_(pgcs) {}
    bool operator()(VTSEditor vts) const { return vts.HasUnfilteredPGC(pgcs_); }

  private:
    PGCArray pgcs_;
};

/// The menu search pointers of a language unit; clones to itself.
class MenuSRPEditorArray : public SRPEditorArray {
  public:
    using SRPEditorArray::SRPEditorArray;
    EditorBase* Clone() const override { return new MenuSRPEditorArray(*this); }

    /// The program chain of the first pointer whose chain has "entryType" set and whose
    /// "MenuID" is the menu ID; an editor without a node when none.
    PGCEditor FindEntryPGC(uint32_t menuID, const PGCArray& pgcs) const;
    /// That chain's key, "" when none.
    std::string FindEntryPGCKey(uint32_t menuID, const PGCArray& pgcs) const;
    /// Sorts the pointers by MenuSRPLess; nothing moves when a look-up fails.
    void Sort(const PGCArray& pgcs);
    SortPlan PlanSort(const PGCArray& pgcs) const;
};

/// The title search pointers of a title set; clones to a plain search-pointer array.
class TitleSRPEditorArray : public SRPEditorArray {
  public:
    using SRPEditorArray::SRPEditorArray;
    EditorBase* Clone() const override { return new SRPEditorArray(*this); }

    /// The program chain of the first pointer whose chain has "entryType" set and names the
    /// title; an editor without a node when none.
    PGCEditor FindEntryPGCOfTitle(std::string_view titleKey, const PGCArray& pgcs) const;
    /// That chain's key, "" when none.
    std::string FindEntryPGCKeyOfTitle(std::string_view titleKey, const PGCArray& pgcs) const;
    /// Sorts the pointers by TitleSRPLess; nothing moves when a look-up fails.
    void Sort(LMEditor& root);
    SortPlan PlanSort(LMEditor& root) const;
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
