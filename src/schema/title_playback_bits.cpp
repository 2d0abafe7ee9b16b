/*
 * Reads and writes the four playback-type bits of a title by number. A private switch maps bits 1
 * to 4 onto the generated integer keys. Both accessors go through it and raise std::out_of_range
 * for any other number before touching the tree.
 */
#include "schema/title_playback_bits.h"

#include <stdexcept>

namespace lumora::AuthorCore {
namespace {

// Null marks a bit number with no key; the callers turn it into their own out-of-range error.
const IntEditorKey* BitKey(uint32_t bit) {
    switch (bit) {
        case 1:
            return &TT_PB_TYEditorBase::kTT_PB_TY1;
        case 2:
            return &TT_PB_TYEditorBase::kTT_PB_TY2;
        case 3:
            return &TT_PB_TYEditorBase::kTT_PB_TY3;
        case 4:
            return &TT_PB_TYEditorBase::kTT_PB_TY4;
        default:
            return nullptr;
    }
}

}  // namespace

uint32_t GetTT_PB_TYBit(const TT_PB_TYEditorBase& type, uint32_t bit) {
    const IntEditorKey* key = BitKey(bit);
    if (key == nullptr) throw std::out_of_range("GetTT_PB_TYBit: bit number out of range");
    return key->Get(type.AsTree());
}

void SetTT_PB_TYBit(TT_PB_TYEditorBase& type, uint32_t bit, uint32_t value) {
    const IntEditorKey* key = BitKey(bit);
    if (key == nullptr) throw std::out_of_range("SetTT_PB_TYBit: bit number out of range");
    // The write goes through the type's undo accessor, so it joins the editor's undo history.
    key->Set(type.AsTree(), value, type.GetUndoAccessor());
}

}  // namespace lumora::AuthorCore
