// The text dump of access units for the plan dump files.
#pragma once

#include <cstdint>
#include <ostream>

#include "planning/au_list.h"

namespace lumora {

/// Writes one AU: kind, index, structure and coding type, size, frame start offset, marks, and
/// the times in 90 kHz units.
void DumpAU(std::ostream& stream, const AUIterator& iterator);
/// Writes every AU of a list.
void DumpAUList(std::ostream& stream, const AUList& list);
/// "I", "P", "B"; nothing for another value.
std::ostream& PictureCodingTypeName(std::ostream& stream, uint32_t type);
/// "Top Field", "Bottom Field", "Frame Picture"; nothing for another value.
std::ostream& PictureStructureName(std::ostream& stream, uint32_t structure);
/// "No HLI", "New HLI", "Repeat HLI", "Repeat Button HLI"; nothing for another value.
std::ostream& HLIKindName(std::ostream& stream, uint32_t kind);

}  // namespace lumora
