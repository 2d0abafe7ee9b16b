/*
 * Writes the audio still video set's packs into one file by walking them in file order with
 * ATSPackIterator and handing each pack to the pack writer of its stream. The writers and their
 * sector headers sit in a table keyed by stream, and the table is rebuilt each time the walk
 * enters a new still. Each writer's pack buffer is copied into the next block of a CDVDBlockIO,
 * with the stream's header when asked, and committed before the step callback runs.
 */
#include "mux/asvs_file_writer.h"

#include <cstring>
#include <map>

#include "mux/ats_pack_iterator.h"
#include "mux/dvd_block_io.h"
#include "mux/hli_pack_writer.h"
#include "mux/pack_list.h"
#include "mux/pack_writers.h"
#include "mux/still_session_stream.h"
#include "planning/asvs_plan.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

// One stream's writer with its sector header. The entry also owns the payload source the writer
// reads, so the source lives as long as the writer that uses it.
struct StillStreamWriter {
    StillPackWriterEntry entry;
    SectorHeader header{};
};

using StillWriterTable = std::map<StreamKey, StillStreamWriter, StreamKeyLess>;

[[noreturn]] void RefuseStream() {
    ThrowError("Illegal stream type in ASV.");
}

// Clearing first drops the previous still's writers and sources. Only keys of the still's pack
// lists get an entry, so a pack with any other key is refused in WriteASVSFile.
void FillTable(StillWriterTable& table, CASVNode& still, const ASVSPlan& set) {
    table.clear();
    const bool scrambled = set.CSS() != 0;
    for (auto& list : still.PackLists()) {
        StillStreamWriter& writer = table[list.first];
        writer.entry = MakeASVPackWriter(still, list.first, scrambled);
        writer.header = StillSectorHeader(set, list.first);
    }
}

}  // namespace

StillPackWriterEntry MakeASVPackWriter(CASVNode& still, const StreamKey& key, bool scrambled) {
    StillPackWriterEntry entry;
    switch (key.kind) {
        case PlanStreamType::kHLI:
            entry.writer = std::make_unique<HLIPackWriter>(still);
            break;
        case PlanStreamType::kVideo:
            entry.source = std::make_unique<StillStreamPayloadSource>(still, key, "still video");
            entry.writer = std::make_unique<VideoPackWriter>(*entry.source, scrambled);
            break;
        case PlanStreamType::kSPU:
            entry.source = std::make_unique<StillStreamPayloadSource>(still, key, "sub picture");
            entry.writer = std::make_unique<SPUPackWriter>(
                *entry.source, static_cast<uint8_t>(key.index), scrambled);
            break;
        case PlanStreamType::kProgramEnd:
            entry.writer = std::make_unique<ProgramEndPackWriter>();
            break;
        default:
            RefuseStream();
    }
    return entry;
}

SectorHeader StillSectorHeader(const ASVSPlan& set, const StreamKey& key) {
    SectorHeader header{};
    SectorHeaders::InitAOBSectorHeader(header.data(), set.IsCopyrighted(), set.Copyrights(),
                                       set.CSS(), kAudioStillVideoCode);
    const bool presentation =
        key.kind == PlanStreamType::kVideo || key.kind == PlanStreamType::kSPU;
    // Only material the pack writers scramble is marked so: a clear sector marked scrambled would
    // be scrambled a second time by the encrypter.
    if (presentation && set.CSS() != 0) header[0] |= kHeaderScrambled;
    return header;
}

void WriteASVSFile(ASVSPlan& set, const std::string& path, bool sectorHeaders,
                   const std::function<void()>& step) {
    ATSPackIterator packs(set);
    CDVDBlockIO io(sectorHeaders, kSectorsPerVOBFile);
    io.Open(path);
    StillWriterTable writers;
    const ProgramStream* current = nullptr;
    for (; !packs.AtEnd(); packs.Next()) {
        Pack& pack = packs.CurrentPack();
        // A still's packs come in one run, so a change of stream pointer marks the start of a new
        // still, and only then is the table rebuilt.
        if (pack.List().Stream() != current) {
            current = pack.List().Stream();
            // Only stills are accepted; any other program stream stops the write with the ASV
            // error.
            auto* still = dynamic_cast<CASVNode*>(pack.List().Stream());
            if (still == nullptr) RefuseStream();
            FillTable(writers, *still, set);
        }
        const auto found = writers.find(pack.Key());
        if (found == writers.end()) RefuseStream();
        PackWriter& writer = *found->second.entry.writer;
        writer.Write(pack, packs.Count());
        CDVDBlock block;
        io.GetNextBlock(block);
        // The pack buffer is copied out before the next Write, which may reuse it.
        std::memcpy(block.Data(), writer.PackBuffer(), kPackSize);
        if (sectorHeaders) {
            std::memcpy(block.Header(), found->second.header.data(), kSectorHeaderSize);
        }
        block.Commit();
        // step runs only after the pack is committed; if it raises, the loop is left before Close.
        if (step) step();
    }
    io.Close();
}

}  // namespace lumora
