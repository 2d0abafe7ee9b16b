/*
 * Converts text between its in-memory form and the recorded d-string form: UdfString holds bytes
 * plus a kind, and Dstring packs one into a fixed-size field as compression identifier, characters
 * and a final length byte.
 */
#include "udf/udf_string.h"

#include <algorithm>
#include <vector>

#include "runtime/strings.h"
#include "udf/identifier_texts.h"

namespace lumora::udf {

void UdfString::Assign(std::u16string_view wide) {
    // Text is kept as 8-bit when it can be narrowed; otherwise each unit becomes two bytes, high
    // byte first.
    if (StringUtil::WideToNarrowIfPossible(wide, bytes)) {
        kind = k8Bit;
        return;
    }
    bytes.clear();
    for (char16_t unit : wide) {
        bytes.push_back(static_cast<char>(unit >> 8));
        bytes.push_back(static_cast<char>(unit & 0xFF));
    }
    kind = k16Bit;
}

uint8_t UdfString::CompressionId() const {
    return kind == k16Bit ? kCompression16Bit : kCompression8Bit;
}

UdfString UdfString::FromRecorded(std::string_view recorded) {
    UdfString text;
    if (recorded.empty()) return text;
    // Any identifier other than the 16-bit one is read as 8-bit.
    text.kind = static_cast<uint8_t>(recorded[0]) == kCompression16Bit ? k16Bit : k8Bit;
    text.bytes = recorded.substr(1);
    return text;
}

bool Dstring::SetText(const UdfString& text) {
    value_ = text;
    // Room leaves out the identifier byte and the length byte; a size below 2 leaves no room for
    // characters at all.
    size_t room = size_ >= 2 ? size_ - 2u : 0u;
    bool fits = value_.bytes.size() <= room;
    if (!fits) value_.bytes.resize(room);
    // The length counts the identifier byte too: with size 8 the room is 6, so 9 bytes are cut to
    // 6 and the length byte becomes 7.
    lengthByte_ = static_cast<uint8_t>(value_.bytes.size() + 1);
    return fits;
}

void Dstring::Clear() {
    value_ = UdfString();
    lengthByte_ = 0;
}

void Dstring::Write(const FieldWriter& out) const {
    if (size_ == 0) return;
    out.Zero(0, size_ - 1u);
    // A zero length byte marks an empty field, which is written as all zeros.
    if (lengthByte_ != 0) {
        out.Number(0, value_.CompressionId());
        size_t count = std::min<size_t>(value_.bytes.size(), size_ >= 2 ? size_ - 2u : 0u);
        out.Raw(1, {reinterpret_cast<const uint8_t*>(value_.bytes.data()), count});
    }
    out.Number(size_ - 1u, lengthByte_);
}

void Dstring::Read(const FieldReader& in) {
    if (size_ == 0) return;
    in.Number(size_ - 1u, lengthByte_);
    // The recorded length cannot reach past the field's own characters.
    size_t count = std::min<size_t>(lengthByte_, size_ - 1u);
    std::vector<uint8_t> recorded(count);
    in.Raw(0, recorded);
    value_ = UdfString::FromRecorded(std::string(recorded.begin(), recorded.end()));
}

}  // namespace lumora::udf
