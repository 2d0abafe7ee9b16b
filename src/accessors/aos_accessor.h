// The audio zone of a script ("AudioZone"): its volume keys, audio title sets and the audio
// still video set ("ASVS") with its palette, units, still pictures and their streams.
#pragma once

#include <cstdint>
#include <string>

#include "accessors/ats_accessors.h"
#include "accessors/button_event_accessor.h"
#include "accessors/default_palette.h"
#include "tree/accessor.h"
#include "tree/array_accessor.h"

namespace lumora {

class CLumoraAccessor;

/// A stream of a still picture ("stream"); the owner is the audio zone.
class CASVStreamArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CASVStreamArrayAccessor() override;

    void InitElement() override;

    std::string GetSfReference() const;
    std::string GetStreamFilePath() const;
    /// "streamID", -1 when absent.
    int32_t GetStreamID() const;
    /// 1 "WIDE", 0 "PANSCAN", 2 "LETTERBOX", 3 anything else; "NONE" is written when absent.
    int32_t GetDecodeType();

  private:
    AVTree* Current() const;
};

/// A still picture of a unit ("ASV"); the owner is the audio zone.
class CASVArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CASVArrayAccessor() override;

    void InitElement() override;

    int GetStreamCount() const;
    CASVStreamArrayAccessor GetStreamAt(int index) const;
    /// The picture's button events at the index ("ButtonEvent" is created empty when absent).
    CButtonEventAccessor GetButtonEvent(int index) const;

  private:
    AVTree* Current() const;
};

/// A still-video unit ("ASVU"); the owner is the audio zone.
class CASVUArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CASVUArrayAccessor() override;

    static const AccessorComponentKey<int32_t> kDisplayMode;

    void InitElement() override;

    int32_t GetDisplayMode() const;
    int GetASVCount() const;
    CASVArrayAccessor GetASVAt(int index) const;

  private:
    AVTree* Current() const;
};

/// The audio still video set: a value over the "ASVS" tree and the zone that holds it.
class CASVAccessor {
  public:
    static const AccessorComponentKey<bool> kIsCopyrighted;
    static const AccessorComponentKey<bool> kCSS;
    static const AccessorComponentKey<int32_t> kCopyrights;

    CASVAccessor(AVTree* set, AVTree* zone) : mTree(set), mZone(zone) {}

    /// Writes the sixteen entries of the default palette.
    void SetDefaultPalette();
    /// Entry 0..15; 16, 16, 16 when the set has no palette.
    PaletteColor GetPaletteEntry(int32_t inIndex) const;
    /// Entry 0..15; a missing palette is first made of sixteen zero entries.
    void SetPaletteEntry(int32_t inIndex, int32_t y, int32_t cr, int32_t cb);

    bool IsCopyrighted() const;
    bool GetCSS() const;
    int32_t GetCopyrights() const;

    int GetASVUCount() const;
    CASVUArrayAccessor GetASVUAt(int index) const;

    AVTree* GetTree() const { return mTree; }

  private:
    AVTree* Set() const;

    AVTree* mTree;
    AVTree* mZone;
};

/// The audio zone of a script; the zone is null when the script has none.
class CAOSAccessor {
  public:
    static const AccessorComponentKey<int32_t> kSAMGBaseSector;

    explicit CAOSAccessor(const CLumoraAccessor& script);
    explicit CAOSAccessor(AVTree* root);
    CAOSAccessor(const CAOSAccessor&) = default;
    CAOSAccessor& operator=(const CAOSAccessor&) = default;
    virtual ~CAOSAccessor();

    /// The plain keys, 1 when absent.
    int32_t GetDiskSide() const;
    int32_t GetVolumeNumber() const;
    int32_t GetNumberOfVolumes() const;
    /// "PVR_ID", empty when absent.
    std::string GetProviderID() const;
    int32_t GetSAMGBaseSector() const;

    /// 0 without a zone or without "ATSS".
    int GetATSCount() const;
    CATSArrayAccessor GetATSAt(int index) const;
    /// False without "ASVS"; else whether its "ASVU" has an element.
    bool HasASVUnits() const;
    /// The still video set; created with the default palette when absent.
    CASVAccessor GetASVS();

    AVTree* GetZone() const { return mZone; }
    AVTree* GetRoot() const { return mRoot; }

  private:
    AVTree* Zone() const;
    int32_t IntOrOne(const char* key) const;

    AVTree* mZone = nullptr;
    AVTree* mRoot = nullptr;
};

}  // namespace lumora
