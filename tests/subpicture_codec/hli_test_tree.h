// Highlight parameter trees as the highlight accessor makes them, for the highlight tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "tree/multi_node.h"

namespace lumora::testing {

/// A tree with the accessor's defaults: one group, no buttons, the default colour schemes.
AVTree DefaultHighlightParams();

/// Appends a button with the accessor's defaults, then the given integer keys, to "buttonsN".
AVTree* AddButton(AVTree& params, int group,
                  std::initializer_list<std::pair<const char*, std::int32_t>> keys = {});

}  // namespace lumora::testing
