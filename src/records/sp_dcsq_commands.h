// The display-control commands of a subpicture unit: start and stop of display, colours,
// contrasts, display area, field addresses and colour/contrast changes inside the area.
#pragma once

#include <cstdint>
#include <vector>

#include "records/it_txt.h"
#include "records/record.h"

namespace lumora {

/// Subpicture display-control command codes.
enum SPCommandCode : std::uint8_t {
    kFSTA_DSP = 0x00,
    kSTA_DSP = 0x01,
    kSTP_DSP = 0x02,
    kSET_COLOR = 0x03,
    kSET_CONTR = 0x04,
    kSET_DAREA = 0x05,
    kSET_DSPXA = 0x06,
    kCHG_COLCON = 0x07,
    kCMD_END = 0xFF,
};

/// The commands without operands are one code byte each.
using FSTA_DSP = IT_TXT;
using STA_DSP = IT_TXT;
using STP_DSP = IT_TXT;
using CMD_END = IT_TXT;

/// Colour codes (SET_COLOR) or contrasts (SET_CONTR) of the four pixel kinds (3 bytes).
class SET_COLOR : public Record<SET_COLOR, 3> {
  public:
    BSPAtom code;
    BSPAtom emphasis2;
    BSPAtom emphasis1;
    BSPAtom pattern;
    BSPAtom background;

    template <class V>
    void Declare(V& v) {
        v.Field(code, "code", 8);
        v.Field(emphasis2, "emphasis2", 4);
        v.Field(emphasis1, "emphasis1", 4);
        v.Field(pattern, "pattern", 4);
        v.Field(background, "background", 4);
    }
};

/// Contrasts share the colour command's layout.
using SET_CONTR = SET_COLOR;

/// Display area (7 bytes): first and last column and line, 10 bits each.
class SET_DAREA : public Record<SET_DAREA, 7> {
  public:
    BSPAtom code;
    BSPAtom startX;
    BSPAtom endX;
    BSPAtom startY;
    BSPAtom endY;

    template <class V>
    void Declare(V& v) {
        v.Field(code, "code", 8);
        v.Skip(2);
        v.Field(startX, "startX", 10);
        v.Skip(2);
        v.Field(endX, "endX", 10);
        v.Skip(2);
        v.Field(startY, "startY", 10);
        v.Skip(2);
        v.Field(endY, "endY", 10);
    }
};

/// Pixel data addresses (5 bytes): offsets of the top and bottom field's run-length data.
class SET_DSPXA : public Record<SET_DSPXA, 5> {
  public:
    BSPAtom code;
    BSPAtom topField;
    BSPAtom bottomField;

    template <class V>
    void Declare(V& v) {
        v.Field(code, "code", 8);
        v.Field(topField, "topField", 16);
        v.Field(bottomField, "bottomField", 16);
    }
};

/// Line control information (4 bytes): the line range of a change unit and its change count.
class LN_CTLI : public Record<LN_CTLI, 4> {
  public:
    BSPAtom startLine;
    BSPAtom changes;  ///< PX_CTLI entries that follow (0..15)
    BSPAtom endLine;

    template <class V>
    void Declare(V& v) {
        v.Skip(6);
        v.Field(startLine, "startLine", 10);
        v.Field(changes, "changes", 4);
        v.Skip(2);
        v.Field(endLine, "endLine", 10);
    }
};

/// Pixel control information (6 bytes): colours and contrasts from a column on.
class PX_CTLI : public Record<PX_CTLI, 6> {
    LUMORA_RECORD_VALUE(PX_CTLI)
    BSPAtom startColumn;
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
        v.Skip(6);
        v.Field(startColumn, "startColumn", 10);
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

/// Pixel control data: one line range and the column changes inside it. A unit whose line
/// word is the termination code 0F FF FF FF ends a command's list and has no changes.
class PXCD : public Record<PXCD, 4> {
    LUMORA_RECORD_VALUE(PXCD)
    lumora::LN_CTLI LN_CTLI;
    std::vector<lumora::PX_CTLI> PX_CTLI;

    template <class V>
    void Declare(V& v) {
        v.Member(LN_CTLI, "LN_CTLI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(PX_CTLI, "PX_CTLI");
    }
    void AttachElements() {
        record_detail::AttachVector(PX_CTLI, IsTermination() ? 0 : LN_CTLI.changes.Get(), this);
    }
    /// True when the line word is the termination code.
    bool IsTermination() const;
    /// Stores the number of entries, refusing more than its 4-bit field holds; the termination
    /// code stays as it is.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        if (!IsTermination())
            LN_CTLI.changes.SetChecked(PX_CTLI.size(), "Colour changes in one line range");
        return LayoutElements(offset + kSize);
    }
};

/// Colour and contrast changes (3 bytes, then the units). The 16-bit size field counts the bytes
/// from itself to the command's end (2 + the units' bytes), the count by which decoders skip the
/// command: Layout stores it, and an attach over bytes takes the units from the bytes it covers.
class CHG_COLCON : public Record<CHG_COLCON, 3> {
  public:
    BSPAtom code;
    BSPAtom size;
    std::vector<lumora::PXCD> PXCD;

    template <class V>
    void Declare(V& v) {
        v.Field(code, "code", 8);
        v.Field(size, "size", 16);
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(PXCD, "PXCD");
    }
    /// Over bytes: the units and their entries from the bytes the size field covers, refusing a
    /// size that does not end on a unit's end; in its own storage: no units.
    void AttachElements();
    /// Stores the size from the units; returns offset + 3 + the units' bytes.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        const std::uint32_t end = LayoutElements(offset + kSize);
        size.SetChecked(end - offset - 1, "Bytes of one colour change command");
        return end;
    }
};

}  // namespace lumora
