// Fills the audio manager's text data manager from the script's text data language units.
#pragma once

namespace lumora {

class AMGEditor;
class AMGI;

/// Creates and fills the audio manager's text data manager when the "AMG" element's
/// "hasTextDataManager" is true: one language unit per "TXTDT_LU" element with its item search
/// pointers, its texts (each ended by 0x09) and the two tables of items that open a title group
/// (the second only for groups whose first audio title has an audio-only form). Leaves the table
/// absent otherwise. Before anything is written it refuses more group-start items than title
/// groups ("Text Data Manager has too many groups."), more than nine per unit, and values past
/// their fields (language code, character set, item code, a unit past its 16-bit offsets).
void FillAudioTextDataManager(AMGI& amgi, AMGEditor& amg);

}  // namespace lumora
