/*
 * Keeps a file entry's allocation descriptors in one vector per descriptor type, with only the
 * vector of the current type non-empty. Write and Read move them through the field writer and
 * reader at offsets of index times entry size. Read fills only the entries already present, so the
 * table must be sized with Resize or ResizeForBytes before reading.
 */
#include "udf/ad_table.h"

namespace lumora::udf {

size_t ADTable::EntrySize(int type) {
    switch (type) {
        case kShort:
            return 8;
        case kLong:
            return 16;
        case kExtended:
            return 20;
        case kEmbedded:
            return 1;
        default:
            return 0;
    }
}

void ADTable::Resize(size_t count, int type) {
    type_ = type;
    // A reserved type (say 5) has entry size 0, so its count is forced to 0 and every vector ends
    // up empty.
    count_ = EntrySize(type) == 0 ? 0 : count;
    // assign clears each vector and fills only the one of the new type; e.g. Resize(3, kLong)
    // leaves three LongAD and empties the other three vectors.
    shorts_.assign(type == kShort ? count_ : 0, ShortAD{});
    longs_.assign(type == kLong ? count_ : 0, LongAD{});
    exts_.assign(type == kExtended ? count_ : 0, ExtAD{});
    embedded_.assign(type == kEmbedded ? count_ : 0, 0);
}

void ADTable::ResizeForBytes(size_t bytes, int type) {
    size_t size = EntrySize(type);
    // E.g. 50 bytes of long descriptors give 3 entries covering 48 bytes, and the 2 bytes left
    // over are dropped.
    Resize(size == 0 ? 0 : bytes / size, type);
}

void ADTable::Write(const FieldWriter& out) const {
    size_t size = EntrySize(type_);
    for (size_t i = 0; i < shorts_.size(); ++i) out.Part(i * size, shorts_[i]);
    for (size_t i = 0; i < longs_.size(); ++i) out.Part(i * size, longs_[i]);
    for (size_t i = 0; i < exts_.size(); ++i) out.Part(i * size, exts_[i]);
    // Embedded data goes out as one raw block starting at offset 0.
    if (!embedded_.empty()) out.Raw(0, embedded_);
}

void ADTable::Read(const FieldReader& in) {
    size_t size = EntrySize(type_);
    for (size_t i = 0; i < shorts_.size(); ++i) in.Part(i * size, shorts_[i]);
    for (size_t i = 0; i < longs_.size(); ++i) in.Part(i * size, longs_[i]);
    for (size_t i = 0; i < exts_.size(); ++i) in.Part(i * size, exts_[i]);
    if (!embedded_.empty()) in.Raw(0, embedded_);
}

}  // namespace lumora::udf
