/*
 * Turns access units into text. DumpAUList walks a list with its iterator and passes each position
 * to DumpAU, which writes a header line (stream type, index, structure, coding type, size, frame
 * start offset, marks), a line of times, and a highlight line when the unit has highlight
 * information. The three name helpers return the stream so they can be chained with <<, and write
 * nothing for a code they don't know. All times go through WriteTime, which scales ticks by 1/300
 * into fixed columns with one decimal.
 */
#include "planning/au_list_dump.h"

#include <iomanip>

#include "planning/stream_key.h"
#include "runtime/assertion.h"

namespace lumora {
namespace {

// Times are written in 90 kHz units with one decimal, right-aligned.
void WriteTime(std::ostream& stream, int64_t ticks, int width) {
    // For example, 900900 ticks print as 3003.0, right-aligned in the given width. setw applies
    // only to this one value, but std::fixed and precision 1 stay set on the stream afterwards, so
    // later floating-point output on it uses them too.
    stream << std::fixed << std::setprecision(1) << std::setw(width)
           << static_cast<double>(ticks) * (1.0 / 300.0);
}

}  // namespace

std::ostream& PictureCodingTypeName(std::ostream& stream, uint32_t type) {
    switch (type) {
        case 1:
            return stream << "I";
        case 2:
            return stream << "P";
        case 3:
            return stream << "B";
        default:
            // An unknown code writes nothing, so DumpAU still writes the separator that follows
            // and the field is left blank.
            return stream;
    }
}

std::ostream& PictureStructureName(std::ostream& stream, uint32_t structure) {
    switch (structure) {
        case 1:
            return stream << "Top Field";
        case 2:
            return stream << "Bottom Field";
        case 3:
            return stream << "Frame Picture";
        default:
            return stream;
    }
}

std::ostream& HLIKindName(std::ostream& stream, uint32_t kind) {
    switch (kind) {
        case 0:
            return stream << "No HLI";
        case 1:
            return stream << "New HLI";
        case 2:
            return stream << "Repeat HLI";
        case 3:
            return stream << "Repeat Button HLI";
        default:
            return stream;
    }
}

void DumpAU(std::ostream& stream, const AUIterator& iterator) {
    const AUList* list = iterator.List();
    // A null list is reported through RequireFailed before it is dereferenced for the stream type.
    if (list == nullptr) RequireFailed("List()", __FILE__, __LINE__);
    WriteStreamType(stream, list->StreamType());
    stream << " AU " << iterator.Index() << "; ";
    PictureStructureName(stream, iterator.PictureStructure()) << " ";
    PictureCodingTypeName(stream, iterator.PictureCodingType());
    stream << "; Size = " << iterator.Bytes()
           << "; Frame start offset = " << iterator.FrameStartOffset();
    if (iterator.IsGOPStart()) stream << " * GOP Start";
    if (iterator.IsStill()) stream << " * Still";
    if (iterator.IsSequenceEnd()) stream << " * SEC";
    stream << "\n   PTS = ";
    WriteTime(stream, iterator.PTS(), 10);
    stream << " DTS = ";
    // The DTS column comes from the iterator's Time().
    WriteTime(stream, iterator.Time(), 10);
    stream << " Duration = ";
    WriteTime(stream, iterator.Duration(), 8);
    stream << "\n";
    // Kind 0 skips the whole line, so DumpAU never prints "No HLI".
    if (iterator.HLIKind() != 0) {
        stream << "   ";
        HLIKindName(stream, iterator.HLIKind()) << ": PTS = ";
        WriteTime(stream, iterator.HLIPTS(), 10);
        stream << "; Duration = ";
        WriteTime(stream, iterator.HLIDuration(), 10);
        // Only the highlight line flushes the stream.
        stream << "\n" << std::flush;
    }
}

void DumpAUList(std::ostream& stream, const AUList& list) {
    // Visits every AU from Begin until the iterator reports AtEnd; an empty list writes nothing.
    for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next()) DumpAU(stream, at);
}

}  // namespace lumora
