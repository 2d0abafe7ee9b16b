// The highlight information of a menu's navigation pack: button timing, colours, positions,
// neighbours and commands in one fixed 694-byte structure.
#pragma once

#include <array>
#include <cstdint>

#include "records/record.h"

namespace lumora {

/// Button mode (2 bytes): the number of button groups and each group's display type.
class BTN_MD : public Record<BTN_MD, 2> {
  public:
    BSPAtom BTNGR_Ns;
    BSPAtom BTNGR1_DSP_TY;
    BSPAtom BTNGR2_DSP_TY;
    BSPAtom BTNGR3_DSP_TY;

    template <class V>
    void Declare(V& v) {
        v.Skip(2);
        v.Field(BTNGR_Ns, "BTNGR_Ns", 2);
        v.Skip(1);
        v.Field(BTNGR1_DSP_TY, "BTNGR1_DSP_TY", 3);
        v.Skip(1);
        v.Field(BTNGR2_DSP_TY, "BTNGR2_DSP_TY", 3);
        v.Skip(1);
        v.Field(BTNGR3_DSP_TY, "BTNGR3_DSP_TY", 3);
    }
};

/// Highlight general information (22 bytes).
class HL_GI : public Record<HL_GI, 22> {
  public:
    BSPAtom HLI_SS;        ///< 0 no highlight in this pack, 1 new highlight information
    BSPAtom HLI_S_PTM;     ///< highlight start, 90 kHz
    BSPAtom HLI_E_PTM;     ///< highlight end, 90 kHz
    BSPAtom BTN_SL_E_PTM;  ///< end of button selection, 90 kHz
    lumora::BTN_MD BTN_MD;
    BSPAtom BTN_OFN;
    BSPAtom BTN_Ns;
    BSPAtom NSL_BTN_Ns;
    BSPAtom FOSL_BTNN;  ///< forcedly selected button, 0 none
    BSPAtom FOAC_BTNN;  ///< forcedly activated button, 0 none

    template <class V>
    void Declare(V& v) {
        v.Skip(14);
        v.Field(HLI_SS, "HLI_SS", 2);
        v.Field(HLI_S_PTM, "HLI_S_PTM", 32);
        v.Field(HLI_E_PTM, "HLI_E_PTM", 32);
        v.Field(BTN_SL_E_PTM, "BTN_SL_E_PTM", 32);
        v.Member(BTN_MD, "BTN_MD");
        v.Field(BTN_OFN, "BTN_OFN", 8);
        v.Skip(2);
        v.Field(BTN_Ns, "BTN_Ns", 6);
        v.Skip(2);
        v.Field(NSL_BTN_Ns, "NSL_BTN_Ns", 6);
        v.Skip(10);
        v.Field(FOSL_BTNN, "FOSL_BTNN", 6);
        v.Skip(2);
        v.Field(FOAC_BTNN, "FOAC_BTNN", 6);
    }
};

/// Colour codes and contrasts of the four pixel kinds (4 bytes), for selection or action.
class SL_COLI : public Record<SL_COLI, 4> {
  public:
    BSPAtom emphasis2Color;
    BSPAtom emphasis1Color;
    BSPAtom patternColor;
    BSPAtom backgroundColor;
    BSPAtom emphasis2Contrast;
    BSPAtom emphasis1Contrast;
    BSPAtom patternContrast;
    BSPAtom backgroundContrast;

    template <class V>
    void Declare(V& v) {
        v.Field(emphasis2Color, "emphasis2Color", 4);
        v.Field(emphasis1Color, "emphasis1Color", 4);
        v.Field(patternColor, "patternColor", 4);
        v.Field(backgroundColor, "backgroundColor", 4);
        v.Field(emphasis2Contrast, "emphasis2Contrast", 4);
        v.Field(emphasis1Contrast, "emphasis1Contrast", 4);
        v.Field(patternContrast, "patternContrast", 4);
        v.Field(backgroundContrast, "backgroundContrast", 4);
    }
};

/// The action colours share the selection colours' layout.
using AC_COLI = SL_COLI;

/// One colour scheme (8 bytes): selection then action colours.
class BTN_COLI : public Record<BTN_COLI, 8> {
    LUMORA_RECORD_VALUE(BTN_COLI)
    lumora::SL_COLI SL_COLI;
    lumora::AC_COLI AC_COLI;

    template <class V>
    void Declare(V& v) {
        v.Member(SL_COLI, "SL_COLI");
        v.Member(AC_COLI, "AC_COLI");
    }
};

/// Button colour information table (24 bytes): colour schemes 1 to 3.
class BTN_COLIT : public Record<BTN_COLIT, 24> {
  public:
    std::array<lumora::BTN_COLI, 3> BTN_COLI;

    template <class V>
    void Declare(V& v) {
        v.Members(BTN_COLI, "BTN_COLI");
    }
};

/// Button position (6 bytes): colour scheme, rectangle and auto-action mode.
class BTN_POSI : public Record<BTN_POSI, 6> {
  public:
    BSPAtom BTN_COLN;  ///< colour scheme 1..3, 0 none
    BSPAtom startX;
    BSPAtom endX;
    BSPAtom AUTO_ACTN_MD;  ///< 1: selecting the button activates it
    BSPAtom startY;
    BSPAtom endY;

    template <class V>
    void Declare(V& v) {
        v.Field(BTN_COLN, "BTN_COLN", 2);
        v.Field(startX, "startX", 10);
        v.Skip(2);
        v.Field(endX, "endX", 10);
        v.Field(AUTO_ACTN_MD, "AUTO_ACTN_MD", 2);
        v.Field(startY, "startY", 10);
        v.Skip(2);
        v.Field(endY, "endY", 10);
    }
};

/// Adjacent buttons (4 bytes): the buttons reached with the four arrow keys.
class AJBTN_POSI : public Record<AJBTN_POSI, 4> {
  public:
    BSPAtom upper;
    BSPAtom lower;
    BSPAtom left;
    BSPAtom right;

    template <class V>
    void Declare(V& v) {
        v.Skip(2);
        v.Field(upper, "upper", 6);
        v.Skip(2);
        v.Field(lower, "lower", 6);
        v.Skip(2);
        v.Field(left, "left", 6);
        v.Skip(2);
        v.Field(right, "right", 6);
    }
};

/// One button (18 bytes): position, neighbours and its navigation command.
class BTNI : public Record<BTNI, 18> {
    LUMORA_RECORD_VALUE(BTNI)
    lumora::BTN_POSI BTN_POSI;
    lumora::AJBTN_POSI AJBTN_POSI;
    BSPAtom BTN_CMD;  ///< one 8-byte navigation command

    template <class V>
    void Declare(V& v) {
        v.Member(BTN_POSI, "BTN_POSI");
        v.Member(AJBTN_POSI, "AJBTN_POSI");
        v.Field(BTN_CMD, "BTN_CMD", 64);
    }
};

/// Button information table (648 bytes): buttons 1 to 36.
class BTNIT : public Record<BTNIT, 648> {
  public:
    static constexpr std::size_t kButtons = 36;
    std::array<lumora::BTNI, kButtons> BTNI;

    template <class V>
    void Declare(V& v) {
        v.Members(BTNI, "BTNI");
    }
};

/// Highlight information (694 bytes), bound to one contiguous buffer.
class HLI : public Record<HLI, 694> {
    LUMORA_RECORD_VALUE(HLI)
    lumora::HL_GI HL_GI;
    lumora::BTN_COLIT BTN_COLIT;
    lumora::BTNIT BTNIT;

    template <class V>
    void Declare(V& v) {
        v.Member(HL_GI, "HL_GI");
        v.Member(BTN_COLIT, "BTN_COLIT");
        v.Member(BTNIT, "BTNIT");
    }
};

}  // namespace lumora
