// The audio manager's menus: the menu attribute fields of AMGI_MAT and the menu program chain
// table AMGM_PGCI_UT.
#pragma once

#include <cstdint>

#include "navigation/program_chain_fill.h"

namespace lumora {

class AMGEditor;
class AMGI;
class AMGI_MAT;
class AMGM_PGCI_UT;
class CVolumePlan;
class VideoAttributes;

/// The values of the audio manager's menu attribute fields, worked out before any is written.
struct AudioManagerMenuAttributes {
    uint32_t compression = 0;
    uint32_t system = 0;
    uint32_t aspect = 0;
    uint32_t displayMode = 0;
    uint32_t line21First = 0;
    uint32_t line21Second = 0;
    uint32_t resolution = 0;
    bool hasAudio = false;
    uint32_t audioCoding = 0;
    uint32_t audioQuantization = 0;
    uint32_t audioFlag = 0;
    uint32_t audioChannels = 0;  ///< channels less 1
};

/// Works out the menu attributes from the menu domain's planned attributes and whether a menu
/// chain carries closed captions for field 1 and field 2. An unknown compression, system, aspect
/// or size raises the audio zone's still-video errors, a second audio stream "Too many audio
/// streams in AMGM." and more than 8 channels the limit of the channel field.
AudioManagerMenuAttributes AudioManagerMenuAttributesOf(const VideoAttributes& domain,
                                                        bool line21First, bool line21Second);

/// Stores the menu attributes in the management table, with one subpicture stream.
void StoreAudioManagerMenuAttributes(AMGI_MAT& mat, const AudioManagerMenuAttributes& values);

/// Whether a language unit of the "AMG" element has a menu search pointer.
bool AudioManagerHasMenus(AMGEditor& amg);

/// Creates AMGM_PGCI_UT with one language unit per "AMGM_LU": its language code, and per search
/// pointer its program chain, filled from the plan chain of its "bpIDReference" in the same
/// unit of the menu domain's navigation plan; the first search pointer of a unit is its entry
/// chain (entry bit, menu type 2), and a unit's menu is marked present when it has a chain.
void FillAudioManagerMenuUnits(AMGI& amgi, CVolumePlan& plan, AMGEditor& amg, bool ntsc,
                               const PGCFillFunction& fill);

/// Sets the table's end address and the start offsets and end address inside each unit.
void LayOutAudioManagerMenuUnits(AMGM_PGCI_UT& table);

}  // namespace lumora
