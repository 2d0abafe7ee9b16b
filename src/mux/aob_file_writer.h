// Writes the packs of an audio title set into its numbered AOB files through one pack writer per
// stream of each audio object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mux/audio_zone_pack_writers.h"
#include "mux/dvd_block_io.h"
#include "planning/stream_key.h"

namespace lumora {

class ATSPlan;
class CAOBNode;

/// The MLP packs of an audio object in file order, as the reference walk reads them.
std::vector<MLPPackInfo> CollectMLPPacks(CAOBNode& aob);

/// The pack writer of one stream of an audio object: LPCM, MLP or real-time information; any
/// other kind raises "Illegal stream type in AOB.".
std::unique_ptr<PackWriter> MakeAOBPackWriter(CAOBNode& aob, const StreamKey& key, bool scrambled);

/// Sector headers of an audio title set's packs: the plain one for real-time information, the
/// scrambled one for every other stream.
struct AOBSectorHeaders {
    uint8_t plain[6] = {};
    uint8_t scrambled[6] = {};
};

/// Writes every pack of the set into "ATS_nn_k.AOB" files in the folder (ending in "/"),
/// `sectorsPerFile` packs per file (524272 on a disc), with the headers when given; `step` runs
/// after each pack and may raise to stop. A failed or stopped write removes the file being
/// written and raises; finished files stay.
void WriteAOBFiles(ATSPlan& set, uint32_t number, const std::string& folder, bool scrambled,
                   const AOBSectorHeaders* headers, const std::function<void()>& step,
                   uint32_t sectorsPerFile = kSectorsPerVOBFile);

}  // namespace lumora
