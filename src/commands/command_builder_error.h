// The one error form of command building and compiling.
#pragma once

#include <string_view>

namespace lumora {

/// The text that begins every command building error.
inline constexpr std::string_view kCommandBuilderErrorPrefix = "Command Builder error : ";

/// Throws std::runtime_error with "Command Builder error : " followed by the reason.
[[noreturn]] void ThrowCommandBuilderError(std::string_view reason);

}  // namespace lumora
