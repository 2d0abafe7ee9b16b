// The cursor over the script's program chains (root array "PGC"): a new program chain with its
// defaults, and its references, user operations, stream control, navigation control, palette,
// commands, entry points and tracks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "accessors/bp_accessor.h"
#include "accessors/command_accessor.h"
#include "accessors/lumora_accessor.h"
#include "accessors/track_accessor.h"
#include "editors/element_editors.h"
#include "records/user_operations.h"
#include "tree/array_accessor.h"

namespace lumora {

/// A cursor over the root array "PGC", whose owner tree is the script root. Operations on the
/// current program chain raise the check "mTree != 0" when there is none.
class CPGCArrayAccessor : public CAVTreeArrayAccessor {
  public:
    /// The 25 user operations of "UOP", index n being bit n of the program chain's flags.
    static constexpr const auto& kUOPNames = kUserOperationNames;
    static constexpr int32_t kMinimumUOPIndex = 0;
    static constexpr int32_t kMaximumUOPIndex = 24;
    static constexpr int32_t kReservedUOPIndex = 4;
    static constexpr int32_t kMinimumASTIndex = 0;
    static constexpr int32_t kMaximumASTIndex = 7;
    static constexpr int32_t kMinimumSPSTIndex = 0;
    static constexpr int32_t kMaximumSPSTIndex = 31;
    static constexpr int32_t kMinimumPaletteIndex = 0;
    static constexpr int32_t kMaximumPaletteIndex = 15;
    /// The domain code SetDomain writes as "AG"; it reads back as kDomainOther.
    static constexpr int32_t kDomainAG = 7;

    CPGCArrayAccessor() = default;
    CPGCArrayAccessor(AVTreeArray* array, int index, AVTree* owner)
        : CAVTreeArrayAccessor(array, index, owner) {}
    ~CPGCArrayAccessor() override;

    /// Fills a new program chain: empty references, 25 user operations, 8 + 32 empty stream
    /// control entries, navigation control, the default palette, empty command, time-marker and
    /// track arrays, one entry point starting a program and a part of title, the view state.
    void InitElement() override;

    std::string GetID() const;
    std::string GetDomainText() const;
    void SetDomainText(std::string_view text);
    /// The domain code of "domain" (kDomainOther for any other text, the empty one included).
    int32_t GetDomainCode() const;
    std::string GetVtsIDReference() const;
    void SetVtsIDReference(std::string_view id);
    std::string GetTTIDReference() const;
    void SetTTIDReference(std::string_view id);
    std::string GetSrpIDReference() const;
    void SetSrpIDReference(std::string_view id);
    bool IsEntry() const;
    void SetEntryType(bool entry);
    std::string GetParentalGroupIDReference() const;
    void SetParentalGroupIDReference(std::string_view id);
    void SetPTLIDField(int32_t value);
    int32_t GetTimeInterval() const;
    void SetTimeInterval(int32_t value);
    /// The domain code, and "vtsIDReference" for title-set menus and titles (else empty).
    void GetDomainAndVTS(int32_t& code, std::string& vtsID) const;
    /// The stream attributes of the program chain's domain (none for first play).
    StreamAttributesEditor GetStreamAttributes() const;

    /// Sets user operation 0..24 (not 4); "UOP" is created with its 25 flags when absent.
    void SetUOP(int32_t inIndex, bool value);
    /// Sets the user operation of that name (not "reserved"); "UOP" is created when absent.
    void SetUOPByName(std::string_view name, bool value);

    /// Audio stream control 0..7; the decoding number is kept only while available.
    void SetAudioStreamControl(int32_t inIndex, bool available, int32_t number);
    /// Subpicture stream control 0..31; the four numbers are kept only while available.
    void SetSubpictureStreamControl(int32_t inIndex, bool available, int32_t number4To3,
                                    int32_t numberWide, int32_t numberLetterbox,
                                    int32_t numberPanScan);

    std::string GetNextPGCReference() const;
    void SetNextPGCReference(std::string_view srpID);
    std::string GetPreviousPGCReference() const;
    void SetPreviousPGCReference(std::string_view srpID);
    std::string GetGoUpPGCReference() const;
    void SetGoUpPGCReference(std::string_view srpID);
    int32_t GetPGPlaybackMode() const;
    void SetPGPlaybackMode(int32_t mode);
    bool IsSequentialPlayback() const;
    void SetStillTime(int32_t seconds);

    /// Palette entry 0..15; "PGC_PLT" is created with 16 black entries when absent.
    void SetPaletteEntry(int32_t inIndex, int32_t y, int32_t cr, int32_t cb);
    /// Converts 16-bit RGB components to video Y, Cr, Cb.
    static void RGBToYCrCb(int32_t r, int32_t g, int32_t b, int32_t& y, int32_t& cr, int32_t& cb);

    /// The commands at the 1-based number n (on none when the array is empty), with the script
    /// root as owner; the array must exist.
    CCommandArrayAccessor GetPreCommandArray(int32_t n) const;
    CCommandArrayAccessor GetPostCommandArray(int32_t n) const;

    int32_t GetEntryPointCount() const;
    CBPArrayAccessor GetEntryPointArray(int32_t index) const;
    /// False when n is 0 or beyond the count; else the cursor on entry point n (1-based).
    bool GetEntryPointByNumber(int32_t n, CBPArrayAccessor& cursor) const;
    bool GetEntryPointID(int32_t n, std::string& id) const;
    /// The number of entry points that start a program.
    int32_t GetProgramCount() const;
    void GetEntryPointCounts(int32_t& all, int32_t& programs) const;
    static int32_t GetMaxProgramCount() { return 99; }

    int32_t GetTrackCount() const;
    /// The track at the index, with the program chain as owner.
    CTrackArrayAccessor GetTrackAt(int32_t index) const;
    bool FindTrackOfType(int32_t type, CTrackArrayAccessor& cursor) const;
    bool FindLastTrackOfType(int32_t type, CTrackArrayAccessor& cursor) const;
    /// The n-th (0-based) track of the type; a cursor on no array when there is none.
    CTrackArrayAccessor GetTrackOfType(int32_t type, int32_t n) const;
    int32_t GetTrackCountOfType(int32_t type) const;
    /// The number of logical tracks of the type: changes of "logicalSequence" from 0 on.
    int32_t GetLogicalTrackCount(int32_t type) const;

    void SetLocation(int32_t left, int32_t top);
    void SetSize(int32_t width, int32_t height);
    void SetUserName(std::string_view name);
    void SetNeedsRefresh(bool value);
    void SetPTLBlockOpDone(bool value);
    void SetSelected(bool value);
    void SetMarked(bool value);
    bool IsFiltered() const;
    void SetFiltered(bool value);
    void SetDecluttered(bool value);
    void SetPTLCountryCode(int32_t code);
    /// Records in "overview/receivedLinks" that the program chain sourceID links here.
    void AddReceivedLink(std::string_view sourceID, int32_t kind);

    /// Moves the current program chain into a domain (1 first play, 2 video-manager menu,
    /// 3 title-set menu, 4 title, 5 none, 6 audio-manager menu, kDomainAG), keeping its
    /// references and the other side (first-play reference or search pointer) consistent,
    /// then synchronises its tracks. Everything is checked before anything changes, so a
    /// refused call (a missing part, a title number beyond the title count + 1) changes nothing.
    void SetDomain(int32_t code, bool entry, int32_t vtsNumber, int32_t titleNumber, int32_t menuID,
                   uint32_t languageCode, bool removeOld);
    /// Adds or removes tracks so that the logical tracks of each type match the domain's stream
    /// attributes (first play: no tracks); true when a type's count was changed.
    bool SynchronizeTracks();

    void SetValidTrackCount();
    void SetUserPlayTime(double seconds);
    /// The root accessor on the script that holds the "PGC" array.
    CLumoraAccessor GetScriptAccessor() const;

  private:
    /// Raises what leaving the present domain would raise: the video manager, the title set
    /// or the title search pointer on the other side is missing.
    void CheckRemovable() const;
    AVTree* Element() const;
    /// The current element for the operations that have no "mTree != 0" check of their own.
    AVTree* ElementOrError() const;
    AVTree* NavigationControl() const;
    AVTree* Overview() const;
    CCommandArrayAccessor CommandArrayAt(const char* name, int32_t n) const;
    /// The indexes in "track" of the tracks of the type, in order.
    std::vector<int32_t> TrackIndexesOfType(int32_t type) const;
};

}  // namespace lumora
