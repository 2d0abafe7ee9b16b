// The errors the information records raise beyond the field engine's range errors.
#pragma once

#include <cstdint>
#include <string_view>

namespace lumora {

/// Refuses a count, size or address that its field cannot hold, with a message for the author:
/// what names the value ("Programs in one program chain"), limit is the most the field allows.
[[noreturn]] void ThrowValueTooLarge(std::string_view what, std::uint64_t value,
                                     std::uint64_t limit);

/// Raises the internal error "<record> self-consistancy failure: <detail>".
[[noreturn]] void ThrowSelfConsistencyFailure(std::string_view record, std::string_view detail);

}  // namespace lumora
