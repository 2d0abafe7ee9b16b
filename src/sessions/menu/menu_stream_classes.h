// Registration of the menu stream classes: subpicture, highlight and subtitle subpicture.
#pragma once

namespace lumora {

/// Registers the subpicture (5) and highlight (6) classes for their session stream types.
void RegisterMenuStreamClasses();

}  // namespace lumora
