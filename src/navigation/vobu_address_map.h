// The VOBU address maps of the video manager's and the title sets' VOBs.
#pragma once

namespace lumora {

class VOBSNode;
class VOBU_ADMAP;

/// Sizes the map to the set's VOBUs and stores each VOBU's first sector (from the start of the
/// VOBs) in plan order: blocks, their VOBs, cells, VOBUs. With ascendForAngles set and an angle
/// block in the set, the entries are sorted by sector, as the interleaved angles put later VOBUs
/// of one angle before earlier ones of the next. An empty VOB reference is refused.
void FillVOBUAddressMap(VOBU_ADMAP& map, const VOBSNode& vobs, bool ascendForAngles);

}  // namespace lumora
