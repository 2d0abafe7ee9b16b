/*
 * Builds the messages for the records' two kinds of refusal. A value too large for its field goes
 * through the runtime's ThrowError, and an internal inconsistency throws InexplicableValueError
 * with code -101. RequireSameCount is the count check that raises the second kind.
 */
#include "records/record_errors.h"

#include <string>

#include "runtime/errors.h"

namespace lumora {

void ThrowValueTooLarge(std::string_view what, std::uint64_t value, std::uint64_t limit) {
    ThrowError(std::string(what) + ": " + std::to_string(value) +
               " is more than the DVD format allows (at most " + std::to_string(limit) +
               "). Reduce it.");
}

void ThrowSelfConsistencyFailure(std::string_view record, std::string_view detail) {
    throw InexplicableValueError(
        std::string(record) + " self-consistancy failure: " + std::string(detail), -101);
}

// Example: 3 pointers for 4 elements gives the detail "3 search pointers for 4 <what>".
void RequireSameCount(std::string_view record, std::size_t pointers, std::size_t elements,
                      std::string_view what) {
    if (pointers != elements)
        ThrowSelfConsistencyFailure(record, std::to_string(pointers) + " search pointers for " +
                                                std::to_string(elements) + " " + std::string(what));
}

}  // namespace lumora
