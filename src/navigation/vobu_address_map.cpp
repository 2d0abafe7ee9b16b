/*
 * Builds a VOBU address map by walking a VOB set in plan order: blocks, their VOBs, cells, then
 * VOBUs. Each VOBU contributes its first logical sector. When the caller asks for it and the set
 * has an angle block, the collected sectors are sorted ascending. The map is then sized to the
 * sector count, and each entry is attached, cleared and set.
 */
#include "navigation/vobu_address_map.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "planning/block_node.h"
#include "planning/cell_node.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "planning/vobu_node.h"
#include "records/vobu_admap.h"

namespace lumora {

void FillVOBUAddressMap(VOBU_ADMAP& map, const VOBSNode& vobs, bool ascendForAngles) {
    std::vector<std::uint32_t> sectors;
    bool angles = false;
    for (const CBlockNode& block : vobs.Blocks()) {
        // One angle block anywhere in the set is enough for the whole map to be sorted.
        angles = angles || block.BlockType() == CBlockNode::kAngles;
        for (const ref_ptr<CVNode>& vob : block.VOBs())
            for (const CCellNode& cell : vob->Cells())
                for (const CVobuNode& vobu : cell.VOBUs()) sectors.push_back(vobu.LBNumber());
    }
    // Sorting runs only when both conditions hold; otherwise the entries keep plan order.
    if (ascendForAngles && angles) std::sort(sectors.begin(), sectors.end());
    map.VOBU_AD.resize(sectors.size());
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        // Each new entry is attached to the map and cleared before its sector is set, so nothing
        // left over from an earlier fill remains.
        map.VOBU_AD[i].Attach(nullptr, &map);
        map.VOBU_AD[i].Clear();
        map.VOBU_AD[i].VOBU_SA.Set(sectors[i]);
    }
}

}  // namespace lumora
