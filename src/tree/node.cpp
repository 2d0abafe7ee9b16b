/*
 * Implements value nodes: construction, setters that check the type, converting getters, renaming,
 * path building and cloning. A value node keeps an 8-byte union, and mType tells which member is
 * live. Each scalar setter throws AVTreeBadCast on a node that is not a scalar. Each successful
 * setter ends in MarkModified, which flags the node and walks up its ancestors. The base string
 * and container accessors all throw. The string node classes override only their own string
 * members. Renaming a node that has a parent goes through that parent rather than writing the name
 * directly.
 */
#include "tree/node.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "tree/multi_node.h"

namespace lumora {

namespace {

// A double is read as an integer by truncating it toward zero into 64 bits; values outside that
// range saturate and NaN reads as 0, so that no conversion is undefined.
int64_t TruncateToInt64(double value) {
    if (std::isnan(value)) return 0;
    // 9223372036854775808.0 is 2^63 and is exact as a double. Using >= catches every value at or
    // above it, so 9.3e18 saturates to the int64 maximum.
    if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    // -2^63 itself is not below this bound, so it converts exactly to the int64 minimum. Only
    // smaller values saturate.
    if (value < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

AVTreeNode::AVTreeNode(AVNodeType type, std::string_view name) : mType(type), mName(name) {
    // Zeroing the 64-bit member clears all 8 bytes before a delegating constructor writes a
    // narrower member, so no union byte is left undefined.
    mValue.l = 0;
}

AVTreeNode::AVTreeNode(std::string_view name, bool value) : AVTreeNode(tBool, name) {
    mValue.b = value;
}

AVTreeNode::AVTreeNode(std::string_view name, int32_t value, uint16_t display)
    : AVTreeNode(tInt, name) {
    mValue.i = value;
    SetDisplay(display);
}

AVTreeNode::AVTreeNode(std::string_view name, int64_t value, uint16_t display)
    : AVTreeNode(tInt64, name) {
    mValue.l = value;
    SetDisplay(display);
}

AVTreeNode::AVTreeNode(std::string_view name, double value) : AVTreeNode(tDouble, name) {
    mValue.d = value;
}

// The copy keeps the default parent (null) and count (0), so no handle holds it yet. It is flagged
// modified whatever the source's flag was.
AVTreeNode::AVTreeNode(const AVTreeNode& other)
    : mType(other.mType), mFlags(other.mFlags | kModifiedFlag), mName(other.mName) {
    mValue = other.mValue;
}

AVTreeNode::~AVTreeNode() = default;

void AVTreeNode::ThrowBadCast(const char* text) {
    throw AVTreeBadCast(text);
}

// Every base accessor in this group throws. A string node or wide-string node overrides only the
// members for its own kind of string.
AVTreeNode* AVTreeNode::SetString(std::string_view) {
    ThrowBadCast();
}
AVTreeNode* AVTreeNode::SetBytes(const void*, size_t) {
    ThrowBadCast();
}
AVTreeNode* AVTreeNode::SetWString(std::u16string_view) {
    ThrowBadCast();
}
const std::string& AVTreeNode::GetString() const {
    ThrowBadCast();
}
const std::u16string& AVTreeNode::GetWString() const {
    ThrowBadCast();
}
AVTreeNode* AVTreeNode::GetChild(size_t) const {
    ThrowBadCast();
}
AVTreeNode* AVTreeNode::Get(std::string_view, size_t*) const {
    ThrowBadCast();
}

AVTreeNode* AVTreeNode::Clone() const {
    return new AVTreeNode(*this);
}

void AVTreeNode::ClearModified() {
    mFlags &= ~kModifiedFlag;
}

void AVTreeNode::MarkModified() {
    // The walk stops at the first node already flagged, on the rule that a flagged node's
    // ancestors are flagged too. Repeated edits therefore climb only once.
    for (AVTreeNode* node = this; node != nullptr && !node->IsModified(); node = node->mParent) {
        node->mFlags |= kModifiedFlag;
    }
}

AVTreeNode* AVTreeNode::Assign(const AVTreeNode& source) {
    if (&source == this) return this;
    // Any scalar may take any scalar's value, so an int node can become a double. Other types must
    // match exactly, so a string node accepts only a string node. The check comes before anything
    // is changed.
    const bool compatible = source.IsScalar() ? IsScalar() : source.mType == mType;
    if (!compatible) ThrowBadCast();
    // The name is set only when it differs, because SetName may go through the parent's
    // RenameChild.
    if (source.mName != mName) SetName(source.mName);
    mType = source.mType;
    // The display and other bits come from the source, while this node keeps its own modified bit.
    // MarkModified below then sets that bit anyway.
    mFlags = (source.mFlags & ~kModifiedFlag) | (mFlags & kModifiedFlag);
    mValue = source.mValue;
    MarkModified();
    return this;
}

AVTreeNode* AVTreeNode::SetBool(bool value) {
    if (!IsScalar()) ThrowBadCast();
    mType = tBool;
    // All 8 bytes are cleared before the 1-byte bool is written, because Assign and the copy
    // constructor copy the whole union.
    mValue.l = 0;
    mValue.b = value;
    MarkModified();
    return this;
}

AVTreeNode* AVTreeNode::SetInt(int32_t value) {
    if (!IsScalar()) ThrowBadCast();
    // The display form resets to decimal only when the old type was bool or double. An int kept as
    // int or int64 keeps its binary or hex form.
    if (mType != tInt && mType != tInt64) SetDisplay(kDisplayDecimal);
    mType = tInt;
    mValue.l = 0;
    mValue.i = value;
    MarkModified();
    return this;
}

AVTreeNode* AVTreeNode::SetInt64(int64_t value) {
    if (!IsScalar()) ThrowBadCast();
    if (mType != tInt && mType != tInt64) SetDisplay(kDisplayDecimal);
    mType = tInt64;
    mValue.l = value;
    MarkModified();
    return this;
}

AVTreeNode* AVTreeNode::SetDouble(double value) {
    // An int64 node is refused as well as any non-scalar. An int or bool node becomes a double,
    // while an int64 node throws.
    if (!IsScalar() || mType == tInt64) ThrowBadCast();
    mType = tDouble;
    mValue.d = value;
    MarkModified();
    return this;
}

bool AVTreeNode::GetBool() const {
    switch (mType) {
        case tBool:
            return mValue.b;
        case tInt:
            return mValue.i != 0;
        case tInt64:
            return mValue.l != 0;
        case tDouble:
            // NaN reads as false, and so do 0.0 and -0.0.
            return !std::isnan(mValue.d) && mValue.d != 0.0;
        default:
            ThrowBadCast();
    }
}

int32_t AVTreeNode::GetInt() const {
    switch (mType) {
        case tBool:
            return mValue.b ? 1 : 0;
        case tInt:
            return mValue.i;
        case tInt64:
            // Only the low 32 bits are kept. 0x100000005 reads as 5, and 0xFFFFFFFF reads as -1.
            return static_cast<int32_t>(static_cast<uint32_t>(mValue.l));
        case tDouble:
            // The value is truncated and then cut to its low 32 bits. 3.9 reads as 3, -3.9 as -3,
            // and 4294967301.0 as 5.
            return static_cast<int32_t>(static_cast<uint32_t>(TruncateToInt64(mValue.d)));
        default:
            ThrowBadCast();
    }
}

uint64_t AVTreeNode::GetUInt64() const {
    switch (mType) {
        case tBool:
            return mValue.b ? 1 : 0;
        case tInt:
            // The int is widened as unsigned rather than sign-extended. -1 reads as 4294967295,
            // and so GetInt64 also gives 4294967295.
            return static_cast<uint32_t>(mValue.i);
        case tInt64:
            return static_cast<uint64_t>(mValue.l);
        case tDouble:
            // A negative double wraps. -1.0 truncates to -1 and reads as 2^64-1, which GetInt64
            // turns back into -1.
            return static_cast<uint64_t>(TruncateToInt64(mValue.d));
        default:
            ThrowBadCast();
    }
}

double AVTreeNode::GetDouble() const {
    switch (mType) {
        case tBool:
            return mValue.b ? 1.0 : 0.0;
        case tInt:
            // This conversion is unsigned too, so an int of -1 reads as 4294967295.0.
            return static_cast<double>(static_cast<uint32_t>(mValue.i));
        case tInt64:
            return static_cast<double>(mValue.l);
        case tDouble:
            return mValue.d;
        default:
            ThrowBadCast();
    }
}

AVTreeNode* AVTreeNode::SetName(std::string_view name) {
    if (mParent != nullptr) {
        // A node with a parent is renamed through the parent's RenameChild, not by writing mName
        // here. A root stores the name directly.
        mParent->RenameChild(this, name);
    } else {
        mName.assign(name);
    }
    MarkModified();
    return this;
}

std::string AVTreeNode::GetPath() const {
    // The path is built by recursing to the root. Root r with child a holding child b gives
    // "r/a/b".
    if (mParent == nullptr) return mName;
    std::string path = mParent->GetPath();
    path += '/';
    path += mName;
    return path;
}

AVTreeStringNode::AVTreeStringNode(std::string_view name, std::string_view value, uint16_t display)
    : AVTreeNode(tString, name), mString(value) {
    SetDisplay(display);
}

AVTreeNode* AVTreeStringNode::SetString(std::string_view value) {
    mString.assign(value);
    MarkModified();
    return this;
}

AVTreeNode* AVTreeStringNode::SetBytes(const void* data, size_t length) {
    mString.assign(static_cast<const char*>(data), length);
    // SetString, by contrast, leaves whatever display form is set.
    SetDisplay(kDisplayHex);
    MarkModified();
    return this;
}

AVTreeNode* AVTreeStringNode::Clone() const {
    return new AVTreeStringNode(*this);
}

AVTreeNode* AVTreeStringNode::Assign(const AVTreeNode& source) {
    if (&source == this) return this;
    // The base Assign accepts only a source of the same type and copies the name, flags and union.
    // The string itself is copied afterward.
    AVTreeNode::Assign(source);
    mString = source.GetString();
    return this;
}

AVTreeWideStringNode::AVTreeWideStringNode(std::string_view name, std::u16string_view value)
    : AVTreeNode(tWideString, name), mString(value) {}

AVTreeNode* AVTreeWideStringNode::SetWString(std::u16string_view value) {
    mString.assign(value);
    MarkModified();
    return this;
}

AVTreeNode* AVTreeWideStringNode::Clone() const {
    return new AVTreeWideStringNode(*this);
}

AVTreeNode* AVTreeWideStringNode::Assign(const AVTreeNode& source) {
    if (&source == this) return this;
    AVTreeNode::Assign(source);
    mString = source.GetWString();
    return this;
}

bool ValidNodeName(std::string_view name) {
    if (name.empty()) return false;
    // "_a1" and "x" pass, while "1a", "a-b" and "" fail. Only ASCII letters count.
    if (!IsAsciiLetter(name[0]) && name[0] != '_') return false;
    for (char c : name.substr(1)) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') return false;
    }
    return true;
}

AVTree* AsTree(const AVTreeNode* node) {
    // The type tag is checked before the downcast, so a value node or an array gives null. Const
    // is cast away for callers holding const nodes.
    if (node == nullptr || node->NodeType() != tTree) return nullptr;
    return static_cast<AVTree*>(const_cast<AVTreeNode*>(node));
}

AVTreeArray* AsArray(const AVTreeNode* node) {
    if (node == nullptr || node->NodeType() != tArray) return nullptr;
    return static_cast<AVTreeArray*>(const_cast<AVTreeNode*>(node));
}

}  // namespace lumora
