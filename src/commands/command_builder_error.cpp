/*
 * Prefixes a refusal reason with the shared command builder text and throws it through ThrowError.
 */
#include "commands/command_builder_error.h"

#include <string>

#include "runtime/errors.h"

namespace lumora {

void ThrowCommandBuilderError(std::string_view reason) {
    ThrowError(std::string(kCommandBuilderErrorPrefix) + std::string(reason));
}

}  // namespace lumora
