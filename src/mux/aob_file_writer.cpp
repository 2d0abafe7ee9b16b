/*
 * Writes the packs of an audio title set into AOB files. WriteAOBFiles walks every pack in order
 * and builds a table of pack writers for each AOB, one writer per stream key, rebuilding it
 * whenever the pack's stream changes. Each pack is formatted by its writer, copied into a block,
 * optionally given a six-byte header, and committed. MLP writers receive a reference tracker built
 * from CollectMLPPacks' list of that AOB's MLP packs.
 */
#include "mux/aob_file_writer.h"

#include <cstring>
#include <map>

#include "mux/ats_pack_iterator.h"
#include "mux/audio_zone_files.h"
#include "mux/dvd_block_io.h"
#include "mux/pack_iterators.h"
#include "mux/pack_list.h"
#include "mux/pack_writers.h"
#include "planning/aob_node.h"
#include "planning/ats_plan.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

bool IsMLP(PlanStreamType kind) {
    return kind == PlanStreamType::kMLP48 || kind == PlanStreamType::kMLP441;
}

int64_t PackTime(const Pack& pack) {
    return pack.HasPTS() ? pack.PTS() : pack.SCR();
}

// The time of the access unit of the pack's last access-unit data chunk; the pack's own time
// when it holds none.
int64_t LastUnitTime(const Pack& pack) {
    int64_t time = PackTime(pack);
    const ChunkIterator end = pack.ChunkEnd();
    for (ChunkIterator chunk = pack.ChunkBegin(); !(chunk == end); ++chunk) {
        if (chunk.Kind() == ChunkKind::kAUData) time = chunk.PTS();
    }
    return time;
}

using WriterTable = std::map<StreamKey, std::unique_ptr<PackWriter>, StreamKeyLess>;

}  // namespace

std::vector<MLPPackInfo> CollectMLPPacks(CAOBNode& aob) {
    std::vector<MLPPackInfo> packs;
    int64_t position = 0;
    // position counts every pack of the AOB, not only MLP packs, so it is the pack's index in the
    // AOB's full pack order.
    for (VOBPackIterator it(aob.PackLists()); !it.AtEnd(); it.Next(), ++position) {
        const Pack& pack = it.CurrentPack();
        if (!IsMLP(pack.Key().kind)) continue;
        MLPPackInfo info;
        info.isMLP = true;
        info.hasTimeStamp = pack.HasPTS();
        info.time = PackTime(pack);
        info.position = position;
        // A pack is last when its index is the final one of its own list; only then is
        // lastUnitTime filled.
        info.lastOfStream = pack.Index() + 1 == pack.List().PackCount();
        if (info.lastOfStream) info.lastUnitTime = LastUnitTime(pack);
        packs.push_back(info);
    }
    return packs;
}

std::unique_ptr<PackWriter> MakeAOBPackWriter(CAOBNode& aob, const StreamKey& key, bool scrambled) {
    switch (key.kind) {
        case PlanStreamType::kAPCM48:
        case PlanStreamType::kAPCM441:
            return std::make_unique<AOAudioPackWriter>(aob, scrambled);
        case PlanStreamType::kMLP48:
        case PlanStreamType::kMLP441: {
            // The shared vector is captured by the lambda, which keeps it alive for as long as the
            // tracker holds the lambda.
            auto packs = std::make_shared<std::vector<MLPPackInfo>>(CollectMLPPacks(aob));
            MLPReferenceTracker tracker(
                packs->size(), [packs](size_t i) { return (*packs)[i]; }, aob.FirstLBN());
            return std::make_unique<MLPPackWriter>(aob, scrambled, std::move(tracker));
        }
        case PlanStreamType::kRTI:
            return std::make_unique<RTIPackWriter>();
        // Any stream kind other than PCM, MLP or RTI is refused.
        default:
            ThrowError("Illegal stream type in AOB.");
    }
}

void WriteAOBFiles(ATSPlan& set, uint32_t number, const std::string& folder, bool scrambled,
                   const AOBSectorHeaders* headers, const std::function<void()>& step,
                   uint32_t sectorsPerFile) {
    ATSPackIterator packs(set);
    // An empty set opens no file at all.
    if (packs.AtEnd()) return;
    CDVDBlockIO io(headers != nullptr, sectorsPerFile);
    io.Open(folder + AOBFileName(number, 1));
    WriterTable writers;
    const ProgramStream* current = nullptr;
    for (; !packs.AtEnd(); packs.Next()) {
        Pack& pack = packs.CurrentPack();
        // Clearing the table discards the previous AOB's writers, so writer state never carries
        // from one AOB to the next.
        if (pack.List().Stream() != current) {
            current = pack.List().Stream();
            writers.clear();
            auto* aob = dynamic_cast<CAOBNode*>(pack.List().Stream());
            if (aob == nullptr) ThrowError("Illegal stream type in AOB.");
            for (auto& entry : aob->PackLists()) {
                writers.emplace(entry.first, MakeAOBPackWriter(*aob, entry.first, scrambled));
            }
        }
        // A pack whose key has no writer in its AOB's lists is refused.
        auto found = writers.find(pack.Key());
        if (found == writers.end()) ThrowError("Illegal stream type in AOB.");
        PackWriter& writer = *found->second;
        writer.Write(pack, packs.Count());
        CDVDBlock block;
        io.GetNextBlock(block);
        std::memcpy(block.Data(), writer.PackBuffer(), kPackSize);
        if (headers != nullptr) {
            // RTI packs take the plain header and all other packs the scrambled one; only six
            // header bytes are copied.
            const bool plain = pack.Key().kind == PlanStreamType::kRTI;
            std::memcpy(block.Header(), plain ? headers->plain : headers->scrambled, 6);
        }
        block.Commit();
        if (step) step();
    }
    io.Close();
}

}  // namespace lumora
