// The check that no link of a project's graph names an object the host has disposed.
#pragma once

#include <cstdint>
#include <string>

namespace lumora::MediaScript {

class Project;

/// 'DVer' code of a project whose graph links an object that was disposed.
inline constexpr int32_t kExpiredLinkError = -19031;

/// Describes the first link, walking from the project through every menu, button and timeline
/// it reaches, whose object was disposed; empty when every link is live or unset.
std::string FindExpiredLink(const Project& project);

/// Raises 'DVer' kExpiredLinkError with the description when the project has an expired link.
void CheckNoExpiredLinks(const Project& project);

}  // namespace lumora::MediaScript
