// The black background video that generated scripts use where a menu or title has no picture.
#pragma once

#include <cstdint>
#include <vector>

namespace lumora {

/// File name of the NTSC black video.
inline constexpr const char* kBlackVideoNTSC = "black_720x480.m2v";
/// File name of the PAL black video.
inline constexpr const char* kBlackVideoPAL = "black_720x576.m2v";

/// An MPEG-2 video elementary stream of one black, intra-coded, 4:3 picture: 720x480 at
/// 30000/1001 frames per second for NTSC, else 720x576 at 25, with a loaded intra matrix.
std::vector<uint8_t> MakeBlackVideo(bool ntsc);

}  // namespace lumora
