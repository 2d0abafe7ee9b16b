// The operands of the host's "author" command and the row of buttons its menu gets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora::host {

/// The operands "author" takes, as the usage shows them.
inline constexpr const char* kAuthorOperands =
    "--menu BACKGROUND.bmp --highlight HIGHLIGHT.bmp (--title VIDEO.m2v [--audio SOUND.wav])... "
    "--out DIR";

/// The most titles one menu row holds (the most buttons a menu takes).
inline constexpr std::size_t kMostTitles = 36;

/// One title of the disc: its MPEG-2 video and, when given, its WAV sound.
struct AuthorTitle {
    std::string video;
    std::string audio;
};

/// What "author" was asked to make.
struct AuthorArguments {
    std::string menu;
    std::string highlight;
    std::vector<AuthorTitle> titles;
    std::string out;
};

/// Reads the operands: each option once except --title, each --audio after the --title it
/// belongs to. Raises UsageError naming what is missing or misplaced.
AuthorArguments ParseAuthorArguments(const std::vector<std::string>& operands);

/// A button's edges in picture pixels, the right and bottom ones inside the button.
struct ButtonBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

/// The boxes of count buttons side by side on one row in the lower part of a 720-wide picture
/// of the height, from left to right, with equal widths and gaps.
std::vector<ButtonBox> ButtonRow(std::size_t count, int32_t height);

}  // namespace lumora::host
