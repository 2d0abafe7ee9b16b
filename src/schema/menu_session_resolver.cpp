#include "schema/menu_session_resolver.h"

namespace lumora {

EditorBase* ResolveMenuElementPath(const std::string&) { return nullptr; }

}  // namespace lumora
