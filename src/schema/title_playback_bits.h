// Bits 5 to 2 of a title's playback type, kept as "TT_PB_TY1" to "TT_PB_TY4".
#pragma once

#include <cstdint>

#include "schema/generated/title_sets_bases.h"

namespace lumora::AuthorCore {

/// "TT_PB_TY<bit>" for bit 1 to 4; any other bit raises std::out_of_range with
/// "GetTT_PB_TYBit: bit number out of range".
uint32_t GetTT_PB_TYBit(const TT_PB_TYEditorBase& type, uint32_t bit);
/// Writes "TT_PB_TY<bit>"; any other bit raises "SetTT_PB_TYBit: bit number out of range".
void SetTT_PB_TYBit(TT_PB_TYEditorBase& type, uint32_t bit, uint32_t value);

}  // namespace lumora::AuthorCore
