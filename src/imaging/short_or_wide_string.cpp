/*
 * Keeps a name in one of two encodings. Each Assign clears the other form and sets the flag, so
 * ByteLength, CopyBytes and ByteSwapped read only the text that is held.
 */
#include "imaging/short_or_wide_string.h"

#include <cstring>
#include <utility>

#include "runtime/strings.h"

namespace lumora {

void ShortOrWideString::AssignNarrow(std::string text) {
    narrow_held_ = true;
    wide_.clear();
    narrow_ = std::move(text);
}

void ShortOrWideString::AssignWide(std::u16string text) {
    narrow_held_ = false;
    narrow_.clear();
    wide_ = std::move(text);
}

size_t ShortOrWideString::ByteLength() const {
    // Wide text is counted in bytes, so a 5-unit name gives 10.
    return narrow_held_ ? narrow_.size() : 2 * wide_.size();
}

std::string ShortOrWideString::NarrowText() const {
    if (narrow_held_) return narrow_;
    std::string text;
    // The code page conversion is tried first; when it reports failure, StringUtil::ToNarrow gives
    // the result instead.
    if (!StringUtil::WideToCodePage(wide_, text, 0)) text = StringUtil::ToNarrow(wide_);
    return text;
}

void ShortOrWideString::CopyBytes(uint8_t* destination) const {
    const void* source = narrow_held_ ? static_cast<const void*>(narrow_.data())
                                      : static_cast<const void*>(wide_.data());
    std::memcpy(destination, source, ByteLength());
}

ShortOrWideString ShortOrWideString::ByteSwapped() const {
    ShortOrWideString swapped;
    if (narrow_held_) {
        swapped.AssignNarrow(narrow_);
    } else {
        swapped.AssignWide(StringUtil::SwapWideBytes(wide_));
    }
    return swapped;
}

}  // namespace lumora
