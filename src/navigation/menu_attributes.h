// The menu video, audio and subpicture attributes of the video manager and of each title set.
#pragma once

namespace lumora {

class StreamAttributesEditor;
class VideoAttributes;
class VTSM_AST_ATR;
class VTSM_AST_Ns;
class VTSM_SPST_ATR;
class VTSM_SPST_Ns;
class VTSM_V_ATR;

/// The menu attribute fields of one management table, bound to their storage.
struct MenuAttributeFields {
    VTSM_V_ATR& video;
    VTSM_AST_Ns& audioCount;
    VTSM_AST_ATR& audio;
    VTSM_SPST_Ns& subpictureCount;
    VTSM_SPST_ATR& subpicture;
};

/// Fills the fields from the menu domain's planned attributes and the script's
/// "MenuStreamAttributes"; line21Field1/2 tell whether a menu chain carries closed captions for
/// that field. A format other than PAL or NTSC fails with "Unsupported video format.", a size
/// without a resolution code with "Illegal picture resolution.", and a linear PCM depth other
/// than 16, 20 or 24 bits is refused.
void FillMenuAttributes(const MenuAttributeFields& fields, const VideoAttributes& domain,
                        StreamAttributesEditor& script, bool line21Field1, bool line21Field2);

}  // namespace lumora
