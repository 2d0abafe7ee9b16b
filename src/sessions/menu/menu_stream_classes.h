// Registration of the menu stream classes: subpicture, highlight and subtitle subpicture.
#pragma once

namespace lumora {

/// Registers the subpicture (5), highlight (6) and subtitle subpicture (8) classes for their
/// session stream types.
void RegisterMenuStreamClasses();

}  // namespace lumora
