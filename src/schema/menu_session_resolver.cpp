/*
 * Exposes three menu-session path resolvers, each passing the path unchanged to ResolveSchema of
 * one generated editor base: Menu, Button or Font.
 */
#include "schema/menu_session_resolver.h"

#include "schema/generated/menu_session_bases.h"

namespace lumora {

EditorBase* ResolveMenuElementPath(const std::string& path) {
    return MenuSession::MenuEditorBase::ResolveSchema(path);
}

EditorBase* ResolveButtonElementPath(const std::string& path) {
    return MenuSession::ButtonEditorBase::ResolveSchema(path);
}

EditorBase* ResolveLeafElementPath(const std::string& path) {
    return MenuSession::FontEditorBase::ResolveSchema(path);
}

}  // namespace lumora
