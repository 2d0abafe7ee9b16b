// What the script generator checks and resets in a project before it writes anything.
#pragma once

#include <memory>
#include <vector>

namespace lumora::MediaScript {

class Project;
class Timeline;

/// The timelines the generated script plays: the first-play timeline, then those of the menus'
/// buttons that link no menu, each once, in that order.
std::vector<std::shared_ptr<Timeline>> ReachedTimelines(const Project& project);

/// True when a reached timeline has an audio stream.
bool AnyTimelineAudio(const Project& project);

/// Refuses, with the code the generation would fail with later, a project it cannot turn into a
/// script: expired links, menus without background video, over 36 buttons or an unusable
/// subpicture, too many chapters, and timeline modes outside their values or whose target is
/// missing or not a menu of the project.
void CheckProjectForScript(const Project& project);

/// Forgets every identifier an earlier generation wrote into the project's objects.
void ClearScriptIdentifiers(const Project& project);

}  // namespace lumora::MediaScript
