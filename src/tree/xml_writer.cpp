/*
 * Writes single non-container tree nodes as XML text into the stream of an osContext. WriteElement
 * and WriteAttribute reject containers first. PutValue then picks a text form by node type, and
 * PutEscaped replaces the five XML special characters in string values. The context's nesting
 * level sets the tab indent of element lines; the functions here only read mLevel and never change
 * it. WriteTextElement produces exactly what WriteElement does.
 */
#include "tree/xml_writer.h"

#include <string>

#include "runtime/strings.h"

namespace lumora {

AVTranslate::osContext::~osContext() = default;

namespace AVTreeToXML {

namespace {

// Every other byte is copied as is, so multi-byte UTF-8 sequences pass through unchanged; e.g.
// a<b&c becomes a&lt;b&amp;c.
void PutEscaped(std::ostream& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out << "&amp;";
                break;
            case '\'':
                out << "&apos;";
                break;
            case '"':
                out << "&quot;";
                break;
            case '<':
                out << "&lt;";
                break;
            case '>':
                out << "&gt;";
                break;
            default:
                out.put(c);
        }
    }
}

// Strings carry their text (wide strings as UTF-8) with entities; numbers and booleans their
// text form; containers have no value form.
void PutValue(const AVTreeNode& node, std::ostream& out) {
    switch (node.NodeType()) {
        case tString:
            PutEscaped(out, node.GetString());
            break;
        case tWideString:
            PutEscaped(out, StringUtil::Utf16ToUtf8(node.GetWString()));
            break;
        case tBool:
        case tInt:
        case tInt64:
        case tDouble:
            node.WriteValue(out, 0);
            break;
        default:
            // Containers and any other node type end in an exception rather than an empty value.
            throw xml_bad_tree();
    }
}

}  // namespace

// A level of 2 writes two tabs; a level of zero or below writes none.
void WriteIndent(AVTranslate::osContext& context) {
    for (int32_t i = 0; i < context.mLevel; ++i) context.mStream.put('\t');
}

void WriteAttribute(const AVTreeNode& node, AVTranslate::osContext& context) {
    // Checked before anything is written, so a rejected node leaves the stream untouched.
    if (node.IsContainer()) throw xml_bad_tree();
    std::ostream& out = context.mStream;
    out << ' ' << node.Name() << "=\"";
    PutValue(node, out);
    out << '"';
}

void WriteElement(const AVTreeNode& node, AVTranslate::osContext& context) {
    // Checked before the indent, so a rejected node writes nothing at all.
    if (node.IsContainer()) throw xml_bad_tree();
    WriteIndent(context);
    std::ostream& out = context.mStream;
    out << '<' << node.Name() << '>';
    PutValue(node, out);
    // The closing tag ends the line, so each element takes exactly one line.
    out << "</" << node.Name() << ">\n";
}

void WriteTextElement(const AVTreeNode& node, AVTranslate::osContext& context) {
    WriteElement(node, context);
}

}  // namespace AVTreeToXML

}  // namespace lumora
