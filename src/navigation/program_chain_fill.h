// How the information fillers hand one program chain to the program chain filler.
#pragma once

#include <functional>

namespace lumora {

class PGCI;
class PGCNode;

/// The program chain domains the program chain filler knows.
enum class PGCDomainKind : int { kVideoManager = 1, kTitleSet = 2, kAudioManager = 3 };

/// Fills one program chain record from its plan node; ntsc selects 30-frame time codes. The
/// navigation run binds it to the program chain filler.
using PGCFillFunction =
    std::function<void(PGCI& record, PGCNode& node, bool ntsc, PGCDomainKind domain)>;

}  // namespace lumora
