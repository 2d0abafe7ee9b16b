// The door from the authoring script into the menu-session schema: a session file's "menu".
#pragma once

#include <string>

namespace lumora {

class EditorBase;

/// The prototype of the menu-session element class at the path below a "Menu" element, or
/// null. No menu-session class has a prototype, so every path answers null.
EditorBase* ResolveMenuElementPath(const std::string& path);

}  // namespace lumora
