// Writing the web-link description tree as an XML document, one element per line, indented
// with one tab per nesting level.
#pragma once

#include <ostream>
#include <string_view>

#include "tree/multi_node.h"
#include "tree/xml_writer.h"

namespace lumora {

/// The document type definition the description names, installed with the library's data.
inline constexpr std::string_view kNetdiscDTDFileName = "dvdvideo.dtd";

/// Writes the document of a description tree; "authorinfo", "discside", "menus" and "vmg" must
/// exist. A stream that has failed once everything is written raises 'MFer' -16054.
void WriteNetdiscXML(std::ostream& out, const AVTree& tree);

namespace NetdiscXMLWriting {

using AVTranslate::osContext;

/// The named child as a text element, attribute or value element, each when present.
void WriteChildTextElement(const AVTree& element, std::string_view name, osContext& context);
void WriteChildAttribute(const AVTree& element, std::string_view name, osContext& context);
void WriteChildElement(const AVTree& element, std::string_view name, osContext& context);
/// A web link, written only when it has a non-empty "action".
void WriteURL(const AVTree* link, osContext& context);
/// The elements of the element's "urls", with no enclosing element.
void WriteURLs(const AVTree& element, osContext& context);
/// An empty "<buttons>" pair when the element has a "buttons" array.
void WriteButtons(const AVTree& element, osContext& context);
void WriteVTSs(const AVTree& menus, osContext& context);
void WriteTitles(const AVTree& discSide, osContext& context);
void WriteAudioStreams(const AVTree& title, osContext& context);
void WriteSubpictureStreams(const AVTree& title, osContext& context);
void WritePGCs(const AVTree& title, osContext& context);
void WriteChapters(const AVTree& pgc, osContext& context);

}  // namespace NetdiscXMLWriting

}  // namespace lumora
