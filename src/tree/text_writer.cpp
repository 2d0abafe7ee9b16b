#include "tree/text_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

#include "runtime/assertion.h"
#include "runtime/strings.h"
#include "tree/multi_node.h"
#include "tree/text_parser.h"
#include "tree/text_sink.h"

namespace lumora {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Room for any 64-bit number in decimal or hexadecimal with its sign or mark.
constexpr size_t kNumberRoom = 24;

void PutUnsigned(TextSink& sink, uint64_t value) {
    char* at = sink.Room(kNumberRoom);
    sink.Advance(std::to_chars(at, at + kNumberRoom, value).ptr);
}

void PutSigned(TextSink& sink, int64_t value) {
    char* at = sink.Room(kNumberRoom);
    sink.Advance(std::to_chars(at, at + kNumberRoom, value).ptr);
}

void PutBinary(TextSink& sink, uint64_t value, int bits) {
    char* at = sink.Room(static_cast<size_t>(bits) + 1);
    *at++ = '%';
    for (int i = 0; i < bits; ++i) *at++ = ((value >> (bits - 1 - i)) & 1) ? '1' : '0';
    sink.Advance(at);
}

void PutHex(TextSink& sink, uint64_t value) {
    char* at = sink.Room(kNumberRoom);
    *at = '$';
    sink.Advance(std::to_chars(at + 1, at + kNumberRoom, value, 16).ptr);
}

// The text of printf's "%#.20g" in the C locale, whatever locale the host has set: 20
// significant digits, a decimal point always, trailing zeros kept, exponent form when the
// decimal exponent is below -4 or at least 20. Infinities are written as a number too large
// for a double, which reads back as the same infinity.
void PutDouble(TextSink& sink, double value) {
    if (std::isinf(value)) {
        sink.Put(value < 0 ? "-1.0e999" : "1.0e999");
        return;
    }
    char sci[40];
    auto result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 19);
    std::string_view text(sci, static_cast<size_t>(result.ptr - sci));
    const size_t e = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    if (exponent < -4 || exponent >= 20) {
        sink.Put(text);
        return;
    }
    const bool negative = text[0] == '-';
    std::string_view mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    char digits[20];
    size_t count = 0;
    for (char c : mantissa) {
        if (c != '.') digits[count++] = c;
    }
    char out[48];
    size_t n = 0;
    if (negative) out[n++] = '-';
    if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i) out[n++] = digits[i];
        out[n++] = '.';
        for (size_t i = static_cast<size_t>(exponent) + 1; i < count; ++i) out[n++] = digits[i];
    } else {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = -1; i > exponent; --i) out[n++] = '0';
        for (size_t i = 0; i < count; ++i) out[n++] = digits[i];
    }
    sink.Put(std::string_view(out, n));
}

// Bytes of a quoted 8-bit string: runs of plain printable characters go out in one piece.
void PutQuoted(TextSink& sink, std::string_view text) {
    sink.Put('"');
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') continue;
        sink.Put(text.substr(runStart, i - runStart));
        runStart = i + 1;
        switch (byte) {
            case '\t':
                sink.Put("\\t");
                break;
            case '\n':
                sink.Put("\\n");
                break;
            case '\r':
                sink.Put("\\r");
                break;
            case '"':
                sink.Put("\\\"");
                break;
            case '\\':
                sink.Put("\\\\");
                break;
            default: {
                const char escape[4] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 15]};
                sink.Put(std::string_view(escape, 4));
            }
        }
    }
    sink.Put(text.substr(runStart));
    sink.Put('"');
}

// Lines of 32 bytes, a space after every 4; a line after the first is indented one step
// further and three spaces, below the bytes of the first.
void PutHexBytes(TextSink& sink, std::string_view bytes, int indent) {
    constexpr size_t kLine = 32;
    sink.Put("\"\\$");
    for (size_t start = 0; start < bytes.size(); start += kLine) {
        if (start > 0) {
            sink.Put('\n');
            sink.Tabs(indent);
            sink.Put("   ");
        }
        const size_t count = std::min(kLine, bytes.size() - start);
        char* at = sink.Room(count * 2 + count / 4);
        for (size_t k = 0; k < count; ++k) {
            if (k > 0 && k % 4 == 0) *at++ = ' ';
            const auto byte = static_cast<unsigned char>(bytes[start + k]);
            *at++ = kHexDigits[byte >> 4];
            *at++ = kHexDigits[byte & 15];
        }
        sink.Advance(at);
    }
    sink.Put('"');
}

// A wide string is marked by "\w" after the opening quote; units outside printable ASCII are
// written as "\u" and four hexadecimal digits, which the reader takes back as one unit.
void PutWide(TextSink& sink, std::u16string_view text) {
    sink.Put("\"\\w");
    for (char16_t unit : text) {
        switch (unit) {
            case u'\t':
                sink.Put("\\t");
                continue;
            case u'\n':
                sink.Put("\\n");
                continue;
            case u'\r':
                sink.Put("\\r");
                continue;
            case u'"':
                sink.Put("\\\"");
                continue;
            case u'\\':
                sink.Put("\\\\");
                continue;
            default:
                break;
        }
        if (unit >= 0x20 && unit < 0x7F) {
            sink.Put(static_cast<char>(unit));
        } else {
            const char escape[6] = {'\\',
                                    'u',
                                    kHexDigits[(unit >> 12) & 15],
                                    kHexDigits[(unit >> 8) & 15],
                                    kHexDigits[(unit >> 4) & 15],
                                    kHexDigits[unit & 15]};
            sink.Put(std::string_view(escape, 6));
        }
    }
    sink.Put('"');
}

void WriteItem(TextSink& sink, const AVTreeNode& node, int indent, int index) {
    if (index >= 0) {
        sink.Put("/*");
        PutSigned(sink, index);
        sink.Put("*/");
        sink.Tabs(indent - 1);
    } else {
        sink.Tabs(indent);
    }
    if (!node.Name().empty()) {
        sink.Put(node.Name());
        sink.Put(" = ");
        if (node.IsContainer()) {
            sink.Put('\n');
            sink.Tabs(indent);
        }
    }
    node.WriteValueTo(sink, indent);
}

// A path short enough for a message: the deep and long names refused below would fill pages.
std::string PathForMessage(const AVTreeNode& node) {
    constexpr size_t kShown = 80;
    std::string path = node.GetPath();
    if (path.size() > kShown) path = path.substr(0, kShown) + "...";
    return path;
}

// Everything that would make the text unreadable is found before the first byte is written,
// so that a refused document leaves no partial text behind. depth counts the containers from
// the written node down to this one, as the reader counts them.
void CheckWritable(const AVTreeNode& node, bool mustBeNamed, int depth) {
    const std::string& name = node.Name();
    LUMORA_CHECK(node.NodeType() != tUndefined);
    if (mustBeNamed) LUMORA_CHECK(node.Name().length() > 0);
    if (!name.empty()) {
        LUMORA_CHECK(ValidNodeName(name));
        if (IsLiteralWord(name)) {
            throw std::runtime_error("Item " + node.GetPath() +
                                     " cannot be written: its name reads back as a literal");
        }
        if (name.size() > kMaxTokenLength) {
            throw std::runtime_error("Item " + PathForMessage(node) +
                                     " cannot be written: its name is longer than " +
                                     std::to_string(kMaxTokenLength) + " characters");
        }
    }
    if (node.NodeType() == tDouble && std::isnan(node.GetDouble())) {
        throw std::runtime_error("Item " + node.GetPath() +
                                 " cannot be written: not a number has no text form");
    }
    if (!node.IsContainer()) return;
    if (depth + 1 > kMaxParseDepth) {
        throw std::runtime_error("Item " + PathForMessage(node) +
                                 " cannot be written: trees and arrays nest deeper than " +
                                 std::to_string(kMaxParseDepth) + " levels");
    }
    const auto& container = static_cast<const AVTreeMultiNode&>(node);
    const bool childrenNamed = node.NodeType() == tTree;
    for (size_t i = 0; i < container.Count(); ++i) {
        CheckWritable(*container.GetChild(i), childrenNamed, depth + 1);
    }
}

}  // namespace

bool IsLiteralWord(std::string_view name) {
    // Every name of a document passes here before it is written: most are let go at once.
    if (name.size() != 4 && name.size() != 5) return false;
    return StringUtil::EqualNoCase(name, "true") || StringUtil::EqualNoCase(name, "false");
}

void AVTreeNode::WriteValueTo(TextSink& sink, int) const {
    switch (mType) {
        case tBool:
            sink.Put(mValue.b ? "true" : "false");
            break;
        case tInt:
            if (mFlags & kDisplayBinary) {
                PutBinary(sink, static_cast<uint32_t>(mValue.i), 32);
            } else if (mFlags & kDisplayHex) {
                PutHex(sink, static_cast<uint32_t>(mValue.i));
            } else {
                PutSigned(sink, mValue.i);
            }
            break;
        case tInt64:
            if (mFlags & kDisplayBinary) {
                PutBinary(sink, static_cast<uint64_t>(mValue.l), 64);
            } else if (mFlags & kDisplayHex) {
                PutHex(sink, static_cast<uint64_t>(mValue.l));
            } else {
                PutUnsigned(sink, static_cast<uint64_t>(mValue.l));
                sink.Put("ULL");
            }
            break;
        case tDouble:
            PutDouble(sink, mValue.d);
            break;
        default:
            break;
    }
}

void AVTreeStringNode::WriteValueTo(TextSink& sink, int indent) const {
    LUMORA_CHECK(NodeType() == tString);
    if (GetFlags() & kDisplayHex) {
        PutHexBytes(sink, mString, indent);
    } else {
        PutQuoted(sink, mString);
    }
}

void AVTreeWideStringNode::WriteValueTo(TextSink& sink, int) const {
    LUMORA_CHECK(NodeType() == tWideString);
    PutWide(sink, mString);
}

void AVTree::WriteValueTo(TextSink& sink, int indent) const {
    LUMORA_CHECK(NodeType() == tTree);
    if (mContainer.empty()) {
        sink.Put("{}");
        return;
    }
    sink.Put("{\n");
    for (const AVTreeNodeRef& child : mContainer) {
        LUMORA_CHECK(child.Pointer()->Name().length() > 0);
        WriteItem(sink, *child.Pointer(), indent + 1, -1);
        sink.Put(";\n");
    }
    sink.Tabs(indent);
    sink.Put('}');
}

void AVTreeArray::WriteValueTo(TextSink& sink, int indent) const {
    LUMORA_CHECK(NodeType() == tArray);
    if (mContainer.empty()) {
        sink.Put("[]");
        return;
    }
    sink.Put("[\n");
    for (size_t i = 0; i < mContainer.size(); ++i) {
        WriteItem(sink, *mContainer[i].Pointer(), indent + 1, static_cast<int>(i));
        sink.Put(i + 1 < mContainer.size() ? ",\n" : "\n");
    }
    sink.Tabs(indent);
    sink.Put(']');
}

void AVTreeNode::WriteValue(std::ostream& out, int indent) const {
    CheckWritable(*this, false, 0);
    TextSink sink(out);
    WriteValueTo(sink, indent);
}

void AVTreeNode::WriteNamed(std::ostream& out, int indent, int index) const {
    CheckWritable(*this, false, 0);
    TextSink sink(out);
    WriteItem(sink, *this, indent, index);
}

void WriteAVTree(std::ostream& out, const AVTreeNode& node) {
    if (out.good()) node.WriteNamed(out, 0, -1);
}

void WriteAVTree(std::string& out, const AVTreeNode& node) {
    CheckWritable(node, false, 0);
    // A first pass only counts (a short text is kept from it), so that the string takes its
    // final size at once: growing it step by step copies the text again and again and touches
    // fresh memory at every step, which costs more than writing the text twice.
    TextSink counter;
    WriteItem(counter, node, 0, -1);
    if (const char* held = counter.Held()) {
        out.append(held, counter.Written());
        return;
    }
    out.reserve(out.size() + counter.Written());
    TextSink sink(out);
    WriteItem(sink, node, 0, -1);
}

std::ostream& operator<<(std::ostream& out, const AVTreeNode& node) {
    WriteAVTree(out, node);
    return out;
}

void WriteTabs(std::ostream& out, int count) {
    for (int i = 0; i < count; ++i) out.put('\t');
}

}  // namespace lumora
