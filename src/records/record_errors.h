// The errors the information records raise beyond the field engine's range errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumora {

/// Refuses a count, size or address that its field cannot hold, with a message for the author:
/// what names the value ("Programs in one program chain"), limit is the most the field allows.
[[noreturn]] void ThrowValueTooLarge(std::string_view what, std::uint64_t value,
                                     std::uint64_t limit);

/// Raises the internal error "<record> self-consistancy failure: <detail>".
[[noreturn]] void ThrowSelfConsistencyFailure(std::string_view record, std::string_view detail);

/// Raises the self-consistency failure "<pointers> search pointers for <elements> <what>" when a
/// table's search pointers and the elements they point to differ in number, as the table would
/// then point past its own elements.
void RequireSameCount(std::string_view record, std::size_t pointers, std::size_t elements,
                      std::string_view what);

}  // namespace lumora
