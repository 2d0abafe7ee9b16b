// Fills the audio title set information of a video title set that an audio player may play.
#pragma once

namespace lumora {

class ATSI;
class VTSI;

/// Fills an audio title set information record from a filled and laid-out video title set
/// information: one attribute entry per title audio stream, one audio program chain per title
/// program chain and available stream (at most VTS_AST_Ns streams), pointing into the title
/// VOBs, then the record's layout. A chain whose first cell starts no program raises "First
/// program in a pgc doesn't point to the first cell???".
void FillVideoTitleSetATSI(const VTSI& vtsi, ATSI& atsi);

}  // namespace lumora
