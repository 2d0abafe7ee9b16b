// The component keys of a web-link event of a button action ("NetdiscEvent"), read and written
// with their defaults through the accessor key mechanism.
#pragma once

#include <cstdint>
#include <string>

#include "tree/accessor.h"

namespace lumora::NetdiscEventKeys {

/// "type": the kind of event, 0 by default.
extern const AccessorComponentKey<int32_t> kType;
/// "URL": the address the event opens; stored in capitals, looked up without regard to case.
extern const AccessorComponentKey<std::string> kURL;
/// "target": the window the address opens in.
extern const AccessorComponentKey<std::string> kTarget;
/// "script": a script the event runs.
extern const AccessorComponentKey<std::string> kScript;
/// "object": the object the event addresses.
extern const AccessorComponentKey<std::string> kObject;
/// "value": the value the event passes.
extern const AccessorComponentKey<std::string> kValue;

}  // namespace lumora::NetdiscEventKeys
