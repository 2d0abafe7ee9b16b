// The domains a program chain can belong to, as codes.
#pragma once

#include <cstdint>

namespace lumora {

/// The domain of a program chain, from its "domain" text ("FP", "VMGM", "VTSM", "VTS", "AMGM").
enum DomainCode : int32_t {
    kDomainFirstPlay = 1,
    kDomainVMGMenu = 2,
    kDomainVTSMenu = 3,
    kDomainTitle = 4,
    kDomainVTSTitle = kDomainTitle,
    /// Any other text, the empty one included.
    kDomainOther = 5,
    kDomainAMGMenu = 6,
};

}  // namespace lumora
