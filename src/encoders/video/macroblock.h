// The coding decisions of one macroblock and the codes they use.
#pragma once

namespace lumora {

/// Macroblock type flags of the coded stream.
enum MacroblockFlags : int {
    kMbIntra = 1,
    kMbPattern = 2,
    kMbBackward = 4,
    kMbForward = 8,
    kMbQuant = 16,
};

/// motion_type values of frame pictures.
enum MotionType : int {
    kMotionField = 1,
    kMotionFrame = 2,
};

/// Picture coding types.
enum PictureType : int {
    kPictureI = 1,
    kPictureP = 2,
    kPictureB = 3,
};

/// The coding decisions of one macroblock.
struct MacroblockInfo {
    int mb_type = kMbIntra;
    int motion_type = kMotionFrame;
    int dct_type = 0;
    int mquant = 0;
    int cbp = 0;
    bool skipped = false;
    int MV[2][2][2] = {};  ///< [field][forward, backward][horizontal, vertical], half samples
    int mv_field_sel[2][2] = {};  ///< [field][forward, backward]
    int var = 0;                  ///< luma variance, or the cost of the chosen prediction
};

/// The f_codes of one picture (15 where a direction is unused).
struct PictureFCodes {
    int forward_hor = 15;
    int forward_vert = 15;
    int backward_hor = 15;
    int backward_vert = 15;
};

}  // namespace lumora
