#include "mux/nav_walk_title.h"

#include <map>

#include "mux/pack_iterators.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "runtime/assertion.h"

namespace lumora {

namespace {

// The VOBUs of a VOB in cell order, with the index each has among them.
void AddVOBUs(const CVNode& vob, std::vector<NavWalkVOBU>& vobus,
              std::map<const ProgramStreamEntry*, uint32_t>& index) {
    for (const CCellNode& cell : vob.Cells()) {
        for (const CVobuNode& vobu : cell.VOBUs()) {
            index.emplace(&vobu, static_cast<uint32_t>(vobus.size()));
            vobus.push_back({vobu.StartTime(), vobu.PlayTime(), vobu.LBNumber()});
        }
    }
}

std::vector<PictureFacts> PicturesOf(const AUList& video) {
    std::vector<PictureFacts> pictures;
    pictures.reserve(video.Size());
    for (AUIterator au = video.Begin(); !au.AtEnd(); au.Next()) {
        pictures.push_back({static_cast<uint8_t>(au.PictureCodingType()),
                            static_cast<uint8_t>(au.PictureStructure())});
    }
    return pictures;
}

}  // namespace

NavWalkTitle MakeNavWalkTitle(const VOBSNode& vobs, std::vector<const CVNode*>* vobs_out) {
    NavWalkTitle title;
    std::map<const ProgramStream*, uint16_t> vob_numbers;
    std::map<const ProgramStreamEntry*, uint32_t> vobu_numbers;
    TitlePackIterator packs(vobs);
    title.packs.reserve(packs.Total());
    for (; !packs.AtEnd(); packs.Next()) {
        const Pack& pack = packs.CurrentPack();
        const ProgramStream* stream = pack.List().Stream();
        auto [known, added] =
            vob_numbers.emplace(stream, static_cast<uint16_t>(vob_numbers.size()));
        if (added) {
            const auto* vob = dynamic_cast<const CVNode*>(stream);
            LUMORA_REQUIRE(vob != nullptr);
            if (vobs_out != nullptr) vobs_out->push_back(vob);
            title.vobus.emplace_back();
            title.pictures.emplace_back();
            AddVOBUs(*vob, title.vobus.back(), vobu_numbers);
        }
        NavWalkPack facts;
        const PlanStreamType kind = pack.List().AUs().StreamType();
        facts.kind = static_cast<uint8_t>(kind);
        facts.vob = known->second;
        const auto vobu = vobu_numbers.find(pack.Entry());
        LUMORA_REQUIRE(vobu != vobu_numbers.end());
        facts.vobu = vobu->second;
        facts.stream = static_cast<uint8_t>(pack.Key().index);
        facts.time = pack.SCR();
        const AUIterator& au = pack.Cursor().Iterator();
        if (!au.AtEnd()) {
            facts.pts = au.PTS();
            facts.firstAU = static_cast<int32_t>(au.Index());
            facts.unitStart = au.PTS();
            facts.unitDuration = au.Duration();
        }
        if (kind == PlanStreamType::kVideo && pack.Index() == 0) {
            title.pictures[facts.vob] = PicturesOf(pack.List().AUs());
        }
        title.packs.push_back(facts);
    }
    return title;
}

}  // namespace lumora
