// The web-link description of a planned volume: the description tree filled from the script
// and the domains' video attributes, then written as XML.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "accessors/web_links/netdisc_plan_view.h"
#include "tree/multi_node.h"

namespace lumora {

/// Fills an empty tree with the description of the view's disc side. A script string the
/// document cannot carry (invalid UTF-8, a control character other than tab, line feed and
/// carriage return, a language byte above 0x7F) is refused with 'DVer' -1 naming the element
/// and the key, before anything is written.
void FillNetdiscXMLTree(const NetdiscPlanView& view, AVTree& tree);

/// Fills a description tree for the view and writes its document.
void WriteNetdiscDescription(const NetdiscPlanView& view, std::ostream& out);

/// Refuses (as FillNetdiscXMLTree does) text that an XML document cannot carry.
void RequireXMLText(std::string_view element, std::string_view key, std::string_view text);

/// Whole seconds as "HH:MM:SS", each part at least two digits (59.6 gives "00:01:00").
std::string FormatURLStartTime(double seconds);

}  // namespace lumora
