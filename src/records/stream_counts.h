// The number-of-streams records of the title and menu domains.
#pragma once

#include <cstdint>

#include "records/record.h"

namespace lumora {

namespace record_detail {

/// A 2-byte stream count: reserved bits, then a count of Width bits that may not exceed Limit.
template <class D, int Width, std::uint32_t Limit>
class StreamCount : public Record<D, 2> {
  public:
    BSPAtom count;

    template <class V>
    void Declare(V& v) {
        v.Skip(16 - Width);
        v.Field(count, "count", Width);
    }

    /// Stores the number of streams, refusing more than the domain may hold.
    void SetCount(std::uint32_t n) { count.SetChecked(n, D::kWhat, Limit); }
};

}  // namespace record_detail

/// Number of audio streams of a title domain (0 to 8).
class VTS_AST_Ns : public record_detail::StreamCount<VTS_AST_Ns, 4, 8> {
    LUMORA_RECORD_VALUE(VTS_AST_Ns)
    static constexpr const char* kWhat = "Audio streams in a title set";
};

/// Number of audio streams of a menu domain (0 or 1).
class VTSM_AST_Ns : public record_detail::StreamCount<VTSM_AST_Ns, 4, 1> {
    LUMORA_RECORD_VALUE(VTSM_AST_Ns)
    static constexpr const char* kWhat = "Audio streams in a menu domain";
};

/// Number of subpicture streams of a title domain (0 to 32).
class VTS_SPST_Ns : public record_detail::StreamCount<VTS_SPST_Ns, 6, 32> {
    LUMORA_RECORD_VALUE(VTS_SPST_Ns)
    static constexpr const char* kWhat = "Subpicture streams in a title set";
};

/// Number of subpicture streams of a menu domain (0 or 1).
class VTSM_SPST_Ns : public record_detail::StreamCount<VTSM_SPST_Ns, 6, 1> {
    LUMORA_RECORD_VALUE(VTSM_SPST_Ns)
    static constexpr const char* kWhat = "Subpicture streams in a menu domain";
};

}  // namespace lumora
