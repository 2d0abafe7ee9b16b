#pragma once

#include <cstdint>

namespace lumora {

class BASE_SERVER;

/// Makes a new server of the given server type, or null.
using ServerCreator = BASE_SERVER* (*)(int32_t serverType);

/// Process-wide table of server creators by server type (0 to 7).
class ServerRegistry {
  public:
    /// Stores the creator at the index and answers the index; throws std::out_of_range
    /// ("indexing Servers") for an index outside 0 to 7.
    static int32_t Register(int32_t index, ServerCreator creator);
    /// A new server from the creator at the index, or null for an empty slot or a bad index.
    static BASE_SERVER* Create(int32_t index);
};

}  // namespace lumora
