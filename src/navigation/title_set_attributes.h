// The video manager's title set attribute table: the one place where each title set's menu and
// title stream attributes are decided; the title set fillers copy them.
#pragma once

#include <cstdint>

namespace lumora {

class CVolumePlan;
class PGCArray;
class VideoAttributes;
class VTS_ATR;
class VTS_ATRT;
class VTSEditor;

/// Fills one title set's attributes: its category, the menu attributes, and the title video,
/// 8 audio and 32 subpicture entries, from the planned menu and title attributes and the
/// script's VTS element; assetCompliance (the script's "AssetCompliance") admits picture sizes
/// without a code. Failures are runtime errors with the quoted texts of the attribute codes.
void FillTitleSetAttributes(VTS_ATR& record, const VideoAttributes& menus,
                            const VideoAttributes& titles, VTSEditor& vts, const PGCArray& pgcs,
                            uint32_t assetCompliance);

/// Sizes the table to the plan's title sets and fills each one's search pointer (8 + 4n, then
/// 776 more per set) and attributes; title sets before a failing one stay filled.
void FillTitleSetAttributeTable(VTS_ATRT& table, CVolumePlan& plan);

}  // namespace lumora
