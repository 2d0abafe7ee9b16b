// Names of the 25 user operations a program chain can prohibit, as the authoring script
// spells them; index n is user operation n of the DVD-Video format.
#pragma once

#include <array>

namespace lumora {

inline constexpr std::array<const char*, 25> kUserOperationNames = {
    "TimePlay_TimeSearch",
    "PTTPlay_PTTSearch",
    "TitlePlay",
    "Stop",
    "reserved",
    "TimeSearch_PTTSearch",
    "PrevPGSearch_TopPGSearch",
    "NextPGSearch",
    "ForwardScan",
    "BackwardScan",
    "MenuCallTitle",
    "MenuCallRoot",
    "MenuCallSubPicture",
    "MenuCallAudio",
    "MenuCallAngle",
    "MenuCallPTT",
    "Resume",
    "ButtonSelect_Activate",
    "StillOff",
    "Pause",
    "AudioStreamChange",
    "SubPictureStreamChange",
    "AngleChange",
    "KaraokeAudioPresentationModeChange",
    "VideoPresentationModeChange",
};

}  // namespace lumora
