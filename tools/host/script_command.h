// The host's "script" command: a project from the command line, written as an authoring script.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lumora::host {

/// The operands "script" takes, as the usage shows them.
inline constexpr const char* kScriptOperands =
    "[--pal] SCRIPT [--menu BACKGROUND.ses[,PICTURE.bmp]]... "
    "[--timeline VIDEO.ses[,AUDIO.ses]]... [--button MENU:LEFT,TOP,RIGHT,BOTTOM:TARGET]... "
    "[--first-play TARGET]  (TARGET: tN timeline N, mN menu N)";

/// Builds the project the operands describe and calls LM_CreateLM on it; answers the exit
/// status. Every input is checked first, each problem told in one line with its fix.
int RunScriptCommand(const std::vector<std::string>& operands, std::FILE* out, std::FILE* err);

}  // namespace lumora::host
