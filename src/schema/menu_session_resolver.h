// The resolvers of the menu-session schema under the names the script's other parts call.
#pragma once

#include <string>

namespace lumora {

class EditorBase;

/// The prototype of the menu-session class at the path below a "Menu" element (a session
/// file's "menu"), or null; no menu-session class gets a prototype, so every answer is null.
EditorBase* ResolveMenuElementPath(const std::string& path);
/// The same below a "Button" element of a menu.
EditorBase* ResolveButtonElementPath(const std::string& path);
/// The resolver of a leaf class, "Font": its prototype for the empty path, null otherwise.
EditorBase* ResolveLeafElementPath(const std::string& path);

}  // namespace lumora
