/*
 * Defines the keys of a web-link event: an integer type defaulting to 0, and URL, target, script,
 * object and value strings defaulting to empty.
 */
#include "accessors/web_links/netdisc_event_keys.h"

namespace lumora::NetdiscEventKeys {

const AccessorComponentKey<int32_t> kType("type", 0);
const AccessorComponentKey<std::string> kURL("URL", "");
const AccessorComponentKey<std::string> kTarget("target", "");
const AccessorComponentKey<std::string> kScript("script", "");
const AccessorComponentKey<std::string> kObject("object", "");
const AccessorComponentKey<std::string> kValue("value", "");

}  // namespace lumora::NetdiscEventKeys
