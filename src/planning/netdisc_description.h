// The web-link description of a planned volume, an XML document of one disc side that a
// player reads beside the disc; the build itself does not write it.
#pragma once

#include <ostream>

namespace lumora {

class CVolumePlan;

/// Writes the web-link description of a plan on which planning has run (the domains' video
/// attributes are set). Refusals and write failures are coded errors (WriteNetdiscDescription).
void BuildNetdiscXMLTree(CVolumePlan& plan, std::ostream& out);

}  // namespace lumora
