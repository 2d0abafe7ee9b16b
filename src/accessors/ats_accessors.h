// Cursors over the DVD-Audio title sets of an audio zone ("ATSS") and what they hold: audio
// objects with their coding mode, tracks with their down-mix, indexes, audio program chains,
// their programs and the display lists of still pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/pcm_coding_mode.h"
#include "records/pcm_down_mix.h"
#include "tree/accessor.h"
#include "tree/array_accessor.h"

namespace lumora {

/// An index of a track ("CELLS"); the owner is the audio zone.
class CIndexArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CIndexArrayAccessor() override;

    static const AccessorComponentKey<bool> kIsSilent;

    void InitElement() override;

    double GetPlayTime() const;
    bool IsSilent() const;
};

/// A track of an audio object (the object's "PGS"); the owner is the audio zone.
class CATrackArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CATrackArrayAccessor() override;

    static const AccessorComponentKey<std::string> kISRC;
    static const AccessorComponentKey<std::string> kUPC_EAN;

    /// Adds the empty array "CELLS".
    void InitElement() override;

    bool HasDownMixMatrix() const;
    /// The track's down-mix; "Failed to find legal DownMixMatrix." without the tree.
    PCMDownMix GetDownMix() const;
    /// "DownMixMatrix"/"Index", or -1 when the tree or the key is absent.
    int32_t GetDownMixIndex() const;
    /// As stored; their form is not checked.
    std::string GetISRC() const;
    std::string GetUPC_EAN() const;

    int GetIndexCount() const;
    CIndexArrayAccessor GetIndexAt(int index) const;

  private:
    AVTree* Current() const;
};

/// An audio object of a title set ("AOBS"); the owner is the audio zone.
class CAOBArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CAOBArrayAccessor() override;

    static const AccessorComponentKey<bool> kIsPacked;
    static const AccessorComponentKey<int32_t> kChGroup2BitShift;
    static const AccessorComponentKey<int32_t> kDRC;

    /// Writes the default coding mode and adds the empty array "PGS".
    void InitElement() override;

    /// The stored coding mode; a rate, bit depth or assignment outside the DVD-Audio values
    /// raises the coding mode's error. Group 2 is read only for assignments above 1.
    PCMCodingMode GetCodingMode() const;
    /// Writes the assignment and both groups' bits and rates.
    void SetCodingMode(const PCMCodingMode& mode);
    std::string GetSourceFile() const;
    bool IsPacked() const;
    int32_t GetChGroup2BitShift() const;
    int32_t GetDRC() const;
    bool HasRTTSource() const;

    int GetTrackCount() const;
    CATrackArrayAccessor GetTrackAt(int index) const;

  private:
    AVTree* Current() const;
};

/// A display-list entry of a program ("DLIST"); the owner is the audio zone.
class CDListArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CDListArrayAccessor() override;

    static const AccessorComponentKey<std::string> kAsvReference;
    static const AccessorComponentKey<int32_t> kForceSelect;
    static const AccessorComponentKey<double> kPTS;
    static const AccessorComponentKey<double> kMinDuration;
    static const AccessorComponentKey<double> kMaxDuration;
    static const AccessorComponentKey<int32_t> kStartEffectMode;
    static const AccessorComponentKey<double> kStartEffectTime;
    static const AccessorComponentKey<int32_t> kEndEffectMode;
    static const AccessorComponentKey<double> kEndEffectTime;

    void InitElement() override;

    std::string GetAsvReference() const;
    int32_t GetForceSelect() const;
    double GetPTS() const;
    double GetMinDuration() const;
    double GetMaxDuration() const;
    int32_t GetStartEffectMode() const;
    double GetStartEffectTime() const;
    int32_t GetEndEffectMode() const;
    double GetEndEffectTime() const;

  private:
    AVTree* Current() const;
};

/// A program of an audio program chain (the chain's "PGS"); the owner is the audio zone.
class CAPGArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CAPGArrayAccessor() override;

    static const AccessorComponentKey<std::string> kHomeDLIST;

    void InitElement() override;

    std::string GetPgReference() const;
    std::string GetAsvuReference() const;
    uint32_t GetDisplayTiming() const;
    uint32_t GetDisplayOrder() const;
    std::string GetHomeDLIST() const;

    int GetDListCount() const;
    CDListArrayAccessor GetDListAt(int index) const;

  private:
    AVTree* Current() const;
};

/// An audio program chain of a title set ("PGCS"); the owner is the audio zone.
class CAPGCArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CAPGCArrayAccessor() override;

    static const AccessorComponentKey<bool> kIsATT;

    /// A chain that starts a title, title 1 of group 1, with the empty array "PGS".
    void InitElement() override;

    bool IsATT() const;
    void SetIsATT(bool value);
    uint32_t GetTitleNumber() const;
    void SetTitleNumber(int32_t number);
    uint32_t GetTitleGroup() const;
    void SetTitleGroup(int32_t group);

    int GetAPGCount() const;
    CAPGArrayAccessor GetAPGAt(int index) const;

  private:
    AVTree* Current() const;
};

/// An audio title set of the audio zone ("ATSS"); the owner is the audio zone.
class CATSArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CATSArrayAccessor() override;

    static const AccessorComponentKey<bool> kIsCopyrighted;
    static const AccessorComponentKey<bool> kCSS;
    static const AccessorComponentKey<int32_t> kCopyrights;

    /// Adds the empty arrays "AOBS" and "PGCS".
    void InitElement() override;

    bool IsCopyrighted() const;
    bool GetCSS() const;
    int32_t GetCopyrights() const;

    int GetAOBCount() const;
    CAOBArrayAccessor GetAOBAt(int index) const;
    int GetAPGCCount() const;
    CAPGCArrayAccessor GetAPGCAt(int index) const;
    /// The first audio program chain whose "PGS" holds a program of that element name; a
    /// cursor without array and element when none does (the empty id names none).
    CAPGCArrayAccessor FindAPGCOfPG(std::string_view programID) const;

  private:
    AVTree* Current() const;
};

}  // namespace lumora
