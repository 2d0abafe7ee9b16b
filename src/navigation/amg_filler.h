// Fills the audio manager information ("AUDIO_TS.IFO") and the simple audio play pointer table
// ("AUDIO_PP.IFO") of a DVD-Audio zone, last of all fillers.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "navigation/program_chain_fill.h"

namespace lumora {

class AMGI;
class ATSI;
class AudioVolumePlan;
class CVolumePlan;
class SAPP;
class SAPPT;
struct AudioManagerMenuAttributes;
struct PrecompiledGroupInfo;

/// The audio manager filler: run after every other information record is filled and laid out,
/// since it places the audio and video title sets on the disc.
class CAMGFiller {
  public:
    /// Binds the plan, its audio zone, the audio manager's records and title list, and counts
    /// the video title sets that carry an audio title set number.
    explicit CAMGFiller(CVolumePlan& plan);

    /// Sets the program chain filler that fills each menu program chain.
    void SetProgramChainFiller(PGCFillFunction fill) { fill_ = std::move(fill); }

    /// Refuses values their fields cannot hold ("PVR_ID" over 32 bytes, "HGR_INF" over 9999,
    /// menu attributes the menu fields cannot name, a menu "LCD" over 16 bits), then runs the
    /// six steps in order.
    void Run();

    /// Identifier, version, volume values, "APFlag", "HGR_INF", title set counts, "PVR_ID".
    void FillAMGI_MAT();
    /// One pair of audio title search pointers per (group, title) of the title list.
    void FillTitleSearchPointers();
    /// The simple audio play pointers: one per eligible track, at most 314.
    void SAMG();
    /// The audio manager's menus, when a language unit has a menu search pointer: the menu
    /// attribute fields and AMGM_PGCI_UT.
    void FillAMGM_PGCI_UT();
    /// The text data manager from the script's "TXTDT_LU" elements.
    void FillATXTDT_MG();
    /// Sizes, start sectors and the absolute sectors of the search and play pointers.
    void LayoutAMGI();

    /// First sector of audio title set n when the first starts at base.
    uint32_t ATSStartSector(int32_t n, uint32_t base) const;
    /// First sector of video title set n when the first starts at base.
    uint32_t VTSStartSector(int32_t n, uint32_t base) const;
    /// The information of audio title set n; "Failed to find ATS." when none has the number.
    const ATSI& FindATSI(int32_t n) const;
    /// Sets the continuity bits of an entry from the previous entry and remembers this one.
    void LinkSAPPEntry(SAPP& entry);

  private:
    struct PGCLocation {
        const PrecompiledGroupInfo* title = nullptr;  ///< filled the ATT_SRP entry
        const PrecompiledGroupInfo* audio = nullptr;  ///< filled the AOTT_SRP entry, if any
    };

    void CheckValues();
    /// The menu attributes from the menu domain and the script's closed captions.
    AudioManagerMenuAttributes MenuAttributes();
    bool IsVideoSetTitle(const PrecompiledGroupInfo& title) const;
    /// Search pointer index (from 1) of a video-set title whose audio form a simple player may
    /// play (two channels or fewer, linear PCM or MLP), else 0.
    uint32_t EligibleVideoChain(const PrecompiledGroupInfo& title) const;

    CVolumePlan& plan_;
    AudioVolumePlan& audio_;
    AMGI& amgi_;
    SAPPT& sappt_;
    PGCFillFunction fill_;
    std::vector<PGCLocation> locations_;
    uint32_t videoATSCount_ = 0;
    uint32_t previousLastSector_ = 0;
    uint32_t previousEndTime_ = 0;
    uint32_t previousGroup_ = 0;
};

/// The 1-based index of the first audio program chain search pointer whose title number is the
/// given one; 0 when none is.
uint32_t FindATSPGCISRPIndex(const ATSI& atsi, uint32_t titleNumber);

}  // namespace lumora
