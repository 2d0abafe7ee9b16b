// Writes the packs of the audio still video set into "AUDIO_SV.VOB" through one pack writer per
// stream of each still.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "mux/audio_zone_pack_writers.h"
#include "mux/data_packer.h"
#include "mux/sector_headers.h"
#include "planning/stream_key.h"

namespace lumora {

class ASVSPlan;
class CASVNode;

/// The pack writer of one stream of a still and the payload source it reads (none for the
/// streams that carry no session data).
struct StillPackWriterEntry {
    std::unique_ptr<PackPayloadSource> source;
    std::unique_ptr<PackWriter> writer;
};

/// The pack writer of one stream of a still: highlight, video, subpicture or program end, the
/// video and subpictures read from the still's session streams through its volume's session
/// bank; any other kind raises "Illegal stream type in ASV.".
StillPackWriterEntry MakeASVPackWriter(CASVNode& still, const StreamKey& key, bool scrambled);

/// The sector header of a still stream's packs: the set's protection values with the still set's
/// code, the scrambled bit on the video and subpicture packs of a set with css.
SectorHeader StillSectorHeader(const ASVSPlan& set, const StreamKey& key);

/// Writes every pack of the set into the file, with sector headers when asked; `step` runs after
/// each pack and may raise to stop. A failed or stopped write removes the file.
void WriteASVSFile(ASVSPlan& set, const std::string& path, bool sectorHeaders,
                   const std::function<void()>& step);

}  // namespace lumora
