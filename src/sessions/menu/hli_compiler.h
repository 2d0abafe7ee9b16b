// Compiles the navigation commands of a menu's buttons into a highlight record.
#pragma once

namespace lumora {

class ButtonActionEditorArray;
class PGCEditor;

/// The size of the highlight record CHLICompiler rewrites.
inline constexpr unsigned kHLIRecordSize = 694;

/// Compiles the first command of button action j in the program chain's context and stores its
/// word in button j of every button group of the 694-byte highlight record in `inBuffer`, which
/// is rewritten in place; answers 0. Counts that would put a button past the 36 button records
/// raise 'DVer' kSubpictureTableOverflow before anything is compiled; a missing action or command
/// and a command that cannot be compiled raise their errors before anything is written.
int CHLICompiler(unsigned char* inBuffer, PGCEditor& pgc, ButtonActionEditorArray& actions);

}  // namespace lumora
