// Cursors over the title sets of a script ("VTS"), their titles, parts of titles and title
// search pointers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "accessors/language_unit_accessors.h"
#include "editors/element_editors.h"
#include "tree/accessor.h"
#include "tree/array_accessor.h"

namespace lumora {

class CPGCArrayAccessor;

/// Cursor over the parts of title of a title ("VTS_PTT").
class CPTTArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    /// Empty "srpIDReference" and "pgIDReference".
    void InitElement() override;
    void SetSrpIDReference(const std::string& srpID);
    void SetPgIDReference(const std::string& entryPointID);
};

/// Cursor over the title search pointers of a title set ("VTS_PGCI_SRP"). They enter only at
/// their sorted place: appending is refused.
class CPGCISRPArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    /// Refused: reports the check "false" and raises; nothing is appended.
    int AppendNamed(std::string_view name) override;
    /// An empty "bpIDReference".
    void InitElement() override;

    std::string GetBpIDReference() const;
    void SetBpIDReference(const std::string& pgcID);
    /// Where the pointer of a program chain with these properties belongs: by title number,
    /// the entry program chain first within a title, runs of one parental group never split.
    int FindInsertPosition(bool isEntry, uint32_t titleNumber, const std::string& parentalGroup,
                           const CPGCArrayAccessor& pgcs) const;
    /// Inserts a new element of the name at its sorted position, makes it current; its index.
    int InsertSorted(std::string_view name, bool isEntry, uint32_t titleNumber,
                     const std::string& parentalGroup, const CPGCArrayAccessor& pgcs);
    /// Puts the pointers into sorted order; every program chain is looked up first, so a
    /// dangling reference raises with nothing changed. The elements themselves are kept.
    void Sort(const CPGCArrayAccessor& pgcs);
};

/// Cursor over the titles of a title set ("VTSTT").
class CTTArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    /// One angle, the playback type keys and an empty "VTS_PTT".
    void InitElement() override;
    uint32_t GetAngleCount() const;
    /// 0 (one sequential program chain) or 1; 'DVer' kAccessorArgumentOutOfRange otherwise.
    void SetTitleType(int32_t type);
    /// True when exactly zero or one title program chain of pgcs names this title and it
    /// plays sequentially without next, previous or go-up links; false without a title.
    bool IsOneSequentialPGCTitle(const CPGCArrayAccessor& pgcs) const;
    /// Sets the title type from IsOneSequentialPGCTitle.
    void UpdateTitleType(const CPGCArrayAccessor& pgcs);
    CPTTArrayAccessor GetPTTAt(int index) const;
    CPTTArrayAccessor FindPTT(std::string_view pttID) const;
    /// Adds a part of title before the one named before (appended when before is empty).
    void AddPTT(std::string_view name, const std::string& srpID, const std::string& entryPointID,
                std::string_view before);
    /// Replaces "VTS_PTT" (which must exist) by an empty array.
    void ResetPTTs();

  private:
    AVTree* Current() const;
};

/// Cursor over the title sets of a script.
class CVTSArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    static const AccessorComponentKey<bool> kIsATS;

    /// Empty menu language units, titles and title search pointers.
    void InitElement() override;

    StreamAttributesEditor GetMenuStreamAttributes() const;
    StreamAttributesEditor GetTitleStreamAttributes() const;

    int GetLanguageUnitCount() const;
    CLUArrayAccessor GetLanguageUnitAt(int index) const;
    /// The first unit with the code; a runtime error when there is none.
    CLUArrayAccessor GetLanguageUnit(uint32_t code) const;
    /// The unit of the code; a new unit gives the menus one subpicture stream attribute.
    CLUArrayAccessor GetOrAddLanguageUnit(uint32_t code);
    void RemoveSearchPointerOfPGC(const std::string& pgcID);
    /// "LCD" of the first unit with a pointer of that name; the check "false" and 0 if none.
    uint32_t GetLanguageOfSearchPointer(const std::string& srpID) const;
    /// The 1-based position of the menu among the unfiltered menus of its language unit; the
    /// check "false" and 0 for a filtered menu or one missing from its unit.
    int GetMenuPGCNumber(const CPGCArrayAccessor& pgc) const;
    /// Sorts the pointers of every menu language unit, then the title search pointers.
    void SortSearchPointers(const CPGCArrayAccessor& pgcs);

    int GetTitleCount() const;
    CTTArrayAccessor GetTitleAt(int index) const;
    CTTArrayAccessor FindTitle(std::string_view ttID) const;
    int GetTitleSearchPointerCount() const;
    CPGCISRPArrayAccessor GetTitleSearchPointerAt(int index) const;
    CPGCISRPArrayAccessor FindTitleSearchPointer(std::string_view srpID) const;
    /// The first entry program chain of the title, in title search-pointer order; "" if none.
    std::string FindTitleEntryPGC(const std::string& ttID, const CPGCArrayAccessor& pgcs) const;
    /// Rebuilds every title's parts of title from the program chains' entry points. The whole
    /// plan is made first, so a failed look-up changes nothing.
    void RebuildPartsOfTitles(const CPGCArrayAccessor& pgcs);
    bool IsATS() const;

  private:
    AVTree* Current() const;
    AVTreeArray* Units() const;
    StreamAttributesEditor AttributesEditor(std::string_view name) const;
};

}  // namespace lumora
