// The accessors of the two managers of a script: the video manager "VMG" and the audio
// manager "AMG", over what both share (information subtree, menu language units).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "accessors/att_accessors.h"
#include "accessors/language_unit_accessors.h"
#include "editors/element_editors.h"
#include "tree/accessor.h"

namespace lumora {

class CPGCArrayAccessor;

inline constexpr int32_t kDiscSideA = 1;
inline constexpr int32_t kDiscSideB = 2;
inline constexpr size_t kMaxProviderIDLength = 32;
inline constexpr uint32_t kMinimumRMAIndex = 1;
inline constexpr uint32_t kMaximumRMAIndex = 8;
inline constexpr uint32_t kMinimumParentalLevel = 1;
inline constexpr uint32_t kMaximumParentalLevel = 8;
/// The country code of no country: two letters Z.
inline constexpr uint32_t kNoCountryCode = 0x5A5A;

/// Sets the number of subpicture stream attributes of a domain (the "Subpicture" child is
/// created when absent), with as many attribute entries.
void SetSubpictureStreamCount(StreamAttributesEditor& attributes, uint32_t count);

/// What both managers share. Views the manager tree and the script root; owns neither.
class CBaseMGAccessor {
  public:
    CBaseMGAccessor(AVTree* tree, AVTree* root, std::string infoName, std::string unitsName);
    CBaseMGAccessor(const CBaseMGAccessor&) = default;
    CBaseMGAccessor& operator=(const CBaseMGAccessor&) = default;
    virtual ~CBaseMGAccessor();

    /// The information subtree's volume keys and the empty unit and text-data arrays.
    virtual void InitDefaults();
    /// True with units on the first unit whose "LCD" is the code; false when none has it.
    virtual bool FindLanguageUnit(uint32_t code, CVMGLUArrayAccessor& units) const;
    /// The unit of the code; a runtime error when there is none.
    virtual CVMGLUArrayAccessor GetLanguageUnit(uint32_t code) const;
    /// The unit of the code, appended with that code when there is none.
    virtual CVMGLUArrayAccessor GetOrAddLanguageUnit(uint32_t code);
    /// Removes every unit without search pointers, keeping the order of the others.
    virtual void RemoveEmptyLanguageUnits();

    void SetVolumeCount(int32_t count);
    void SetVolumeNumber(int32_t number);
    /// kDiscSideA or kDiscSideB; 'DVer' kAccessorArgumentOutOfRange for any other.
    void SetDiscSide(int32_t side);
    /// "PVR_ID"; 'DVer' kAccessorArgumentOutOfRange above kMaxProviderIDLength characters.
    void SetProviderID(const std::string& id);

    int GetLanguageUnitCount() const;
    CVMGLUArrayAccessor GetLanguageUnitAt(int index) const;
    /// Sorts the search pointers of every unit, in unit order.
    void SortSearchPointers(const CPGCArrayAccessor& pgcs);
    /// Removes the first search pointer, over the units in order, of the program chain.
    void RemoveSearchPointerOfPGC(const std::string& pgcID);

    AVTree* GetTree() const { return mTree; }
    AVTree* GetRoot() const { return mRoot; }

  protected:
    /// The manager tree after the check "mTree != 0".
    AVTree* Tree() const;
    AVTree* Info() const;
    AVTreeArray* Units() const;
    /// The runtime error of a missing unit, naming the manager as the message does.
    [[noreturn]] void ThrowNoUnit(uint32_t code) const;
    /// A stream-attribute editor, not recorded for undo, on the named tree of the manager.
    StreamAttributesEditor AttributesEditor(std::string_view name) const;

  private:
    AVTree* mTree;
    AVTree* mRoot;
    std::string mInfoName;
    std::string mUnitsName;
};

/// The video manager.
class CVMGAccessor : public CBaseMGAccessor {
  public:
    CVMGAccessor(AVTree* tree, AVTree* root);

    /// The volume keys, the region flags (regions 7 and 8 set), "POS_CD", the empty unit,
    /// text-data and parental arrays, the first-play reference and the creation overview.
    void InitDefaults() override;
    /// As the base; the menus then get one subpicture stream attribute.
    CVMGLUArrayAccessor GetOrAddLanguageUnit(uint32_t code) override;
    /// As the base; with no unit left the menus get no subpicture stream attribute.
    void RemoveEmptyLanguageUnits() override;

    /// Region flag 1..8 ("VMGI"/"VMG_CAT"/"RMA<n>").
    bool GetRegionMask(uint32_t index) const;
    /// Creates "VMG_CAT" with its defaults first when it is absent or empty.
    void SetRegionMask(uint32_t index, bool value);
    void SetPosCode(uint64_t code);
    /// The menus' stream attributes ("MenuStreamAttributes", created when absent).
    StreamAttributesEditor GetMenuStreamAttributes() const;
    std::string GetFirstPlayReference() const;
    void SetFirstPlayReference(const std::string& pgcID);

    void SetInitialHasFP(bool value);
    void SetInitialHasVMGM(bool value);
    void SetInitialVTSCount(int32_t count);
    void SetInitialHasVTSM(bool value);
    void SetInitialHasPTL(bool value);
    void SetDiscLayers(int32_t layers);
    bool GetInitialHasPTL() const;

    void ClearParentalCountries();
    /// The number of "overview"/"parentalCountries" (created empty when absent).
    int GetParentalCountryCount();
    /// The code of a country string: first character × 256 + second.
    uint32_t GetParentalCountry(int index);
    /// True when "PTL_MAI" holds the table of the country.
    bool HasParentalTable(uint32_t country) const;
    /// The 16-bit mask of a level (1..8) for the video manager (empty id) or a title set.
    /// 'DVer' -1 "No parental table for country" for a country without a table.
    uint32_t GetParentalMask(uint32_t country, uint32_t level, const std::string& vtsID) const;
    /// As GetParentalMask with the title set by 1-based position (0: the video manager); a
    /// country without a table reports the check "false" and answers 0.
    uint32_t GetParentalMaskAt(uint32_t country, uint32_t level, int vtsIndex) const;

  private:
    AVTree* Overview() const;
    /// The level tree of a country's table.
    AVTree* ParentalLevel(uint32_t country, uint32_t level) const;
    void SetMenuSubpictureStreamCount(uint32_t count);
};

/// The audio manager.
class CAMGAccessor : public CBaseMGAccessor {
  public:
    CAMGAccessor(AVTree* tree, AVTree* root);

    static const AccessorComponentKey<int32_t> kHGR_INF;
    static const AccessorComponentKey<bool> kAPFlag;
    static const AccessorComponentKey<bool> kATTIsGenerated;
    static const AccessorComponentKey<bool> kIsCopyrighted;
    static const AccessorComponentKey<bool> kCSS;
    static const AccessorComponentKey<int32_t> kCopyrights;

    int32_t GetHGR_INF() const;
    bool GetAPFlag() const;
    bool IsATTGenerated() const;
    void SetATTGenerated(bool value);
    bool IsCopyrighted() const;
    bool GetCSS() const;
    int32_t GetCopyrights() const;
    /// The menus' stream attributes ("MenuStreamAttributes", created when absent).
    StreamAttributesEditor GetMenuStreamAttributes() const;

    int GetATTGroupCount() const;
    CATTGroupArrayAccessor GetATTGroupAt(int index) const;
    /// Appends a title group named by the script's next "attg" id; the cursor stands on it.
    CATTGroupArrayAccessor AddATTGroup();
    /// Removes "ATTG" whole when the groups were generated.
    void RemoveGeneratedATTGroups();
    /// The index of the first group with a title of the program chain; a runtime error
    /// "PGC <id> not found in AMG." when none has one.
    int FindATTGroupOfPGC(const std::string& pgcID) const;
};

}  // namespace lumora
