// Registration of the editor prototypes of the authoring script's element classes.
#pragma once

namespace lumora {

/// Registers the prototype editors of 24 element classes and 15 child arrays, replacing (and
/// deleting) any registered before. Called once at start-up, before a script is opened.
void RegisterEditorPrototypes();

}  // namespace lumora
