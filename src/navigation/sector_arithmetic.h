// The sector arithmetic every information-file filler shares, and the parental identifier field
// of a video title.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/block_rounding.h"

namespace lumora {

class LMEditor;

/// The parental identifier field of the title named titleName: the "PTL_ID_FLD" of its entry
/// program chain in the title domain, ORed with the fields of the title's other chains of the
/// same parental group when the entry chain belongs to one; 0 for a title without an entry
/// chain.
uint16_t GetTitleParentalIDField(LMEditor& script, std::string_view titleName);

}  // namespace lumora
