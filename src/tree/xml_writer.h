// Writing tree values as XML elements and attributes (the web-link description uses it).
#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>

#include "tree/node.h"

namespace lumora {

namespace AVTranslate {

/// The output of an XML writing run: the stream and the current nesting level.
class osContext {
  public:
    explicit osContext(std::ostream& stream) : mStream(stream) {}
    virtual ~osContext();

    std::ostream& mStream;
    int32_t mLevel = 0;
};

}  // namespace AVTranslate

namespace AVTreeToXML {

/// Raised for a node that has no XML form: "AVTree -> XML : Unsupported data type.".
class xml_bad_tree : public std::runtime_error {
  public:
    xml_bad_tree() : std::runtime_error("AVTree -> XML : Unsupported data type.") {}
};

/// Writes one tab per nesting level.
void WriteIndent(AVTranslate::osContext& context);
/// Writes " name=\"value\"": strings with the five entities, other values in their text form.
void WriteAttribute(const AVTreeNode& node, AVTranslate::osContext& context);
/// Writes an indented line "<name>value</name>" with the value in its text form.
void WriteElement(const AVTreeNode& node, AVTranslate::osContext& context);
/// Writes an indented line "<name>text</name>" with the string's entities applied.
void WriteTextElement(const AVTreeNode& node, AVTranslate::osContext& context);

}  // namespace AVTreeToXML

}  // namespace lumora
