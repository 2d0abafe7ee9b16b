/*
 * Turns the title's pack iterator into NavWalkPack records on demand. The walk's NavWalkPacks
 * calls MakePack through a lambda holding this, and each call reads the current pack, adds its VOB
 * the first time that VOB's stream appears, and steps the iterator once. A pack's VOBU must be
 * among the VOBUs AddVOB recorded for its VOB.
 */
#include "mux/nav_walk_title.h"

#include "planning/program_stream.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "runtime/assertion.h"

namespace lumora {

namespace {

// One record per access unit in list order, with coding type and structure each cut to a byte.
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

PlannedNavWalkTitle::PlannedNavWalkTitle(const VOBSNode& vobs) : packs_(vobs) {
    title_.packs = NavWalkPacks([this](NavWalkPack& facts) { return MakePack(facts); });
}

// The VOBUs of a VOB in cell order, with the index each has among them, and its pack count:
// the packs of its streams' pack lists, the packs the title's iterator steps through.
void PlannedNavWalkTitle::AddVOB(const CVNode& vob) {
    vobs_.push_back(&vob);
    made_.push_back(0);
    std::vector<NavWalkVOBU>& vobus = title_.vobus.emplace_back();
    title_.pictures.emplace_back();
    title_.packCounts.push_back(vob.ProgramStream::PackCount());
    for (const CCellNode& cell : vob.Cells()) {
        for (const CVobuNode& vobu : cell.VOBUs()) {
            // The node's address is the key MakePack finds through the pack's entry; the number is
            // the VOBU's position across all of the VOB's cells.
            vobuNumbers_.emplace(&vobu, static_cast<uint32_t>(vobus.size()));
            vobus.push_back({vobu.StartTime(), vobu.PlayTime(), vobu.LBNumber()});
        }
    }
}

bool PlannedNavWalkTitle::MakePack(NavWalkPack& facts) {
    if (packs_.AtEnd()) return false;
    const Pack& pack = packs_.CurrentPack();
    const ProgramStream* stream = pack.List().Stream();
    // The size before insertion becomes the new number, and emplace keeps an existing entry, so
    // the first VOB seen gets 0 and the second 1.
    auto [known, added] = vobNumbers_.emplace(stream, static_cast<uint16_t>(vobNumbers_.size()));
    if (added) {
        const auto* vob = dynamic_cast<const CVNode*>(stream);
        LUMORA_REQUIRE(vob != nullptr);
        AddVOB(*vob);
    }
    facts = {};
    const PlanStreamType kind = pack.List().AUs().StreamType();
    facts.kind = static_cast<uint8_t>(kind);
    facts.vob = known->second;
    // A VOB's walk stops after its counted packs: one more would be missed.
    LUMORA_REQUIRE(++made_[facts.vob] <= title_.packCounts[facts.vob]);
    const auto vobu = vobuNumbers_.find(pack.Entry());
    LUMORA_REQUIRE(vobu != vobuNumbers_.end());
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
    // Gathered once per VOB, at the first pack of its video list.
    if (kind == PlanStreamType::kVideo && pack.Index() == 0) {
        title_.pictures[facts.vob] = PicturesOf(pack.List().AUs());
    }
    packs_.Next();
    return true;
}

}  // namespace lumora
