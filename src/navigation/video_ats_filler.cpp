/*
 * Derives an audio title set information record from a video title set that is already filled and
 * laid out. Title audio stream attributes are translated into audio entries first. Their coding
 * modes then decide whether each video program chain yields one or two audio chains. Each
 * available stream becomes an audio chain that copies the video chain's cell sectors and play
 * times, and the chains are placed back to back after the search pointers. The record's own layout
 * is computed last, once its size is known.
 */
#include "navigation/video_ats_filler.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "navigation/play_time_ticks.h"
#include "navigation/record_elements.h"
#include "records/atsi.h"
#include "records/block_rounding.h"
#include "records/record_errors.h"
#include "records/vtsi.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr char kIdentifier[] = "DVDAUDIO-ATS";
constexpr uint32_t kVersion = 0x11;
// Indexed by the stream's channel field masked to 3 bits.
constexpr std::array<uint32_t, 8> kAssignmentOfChannels = {0, 1, 2, 3, 6, 12, 17, 23};

// Translates a title audio coding mode into the audio entry's coding mode. For example, 2 gives 3
// and 6 gives 5, while 4 and any unlisted value give 0.
uint32_t CodingModeOfVideoStream(uint32_t videoCoding) {
    switch (videoCoding) {
        case 0:
            return 2;
        case 2:
            return 3;
        case 3:
            return 4;
        case 4:
            return 0;
        case 6:
            return 5;
        case 7:
            return 6;
        default:
            return 0;
    }
}

bool HasMoreThanThreeChannels(const VTS_AST_ATR& stream) {
    return stream.channels.Get() > 2;
}

void FillAttributes(const VTS_ATRI& video, ATSI_MAT& mat, uint32_t streams) {
    for (uint32_t i = 0; i < streams; ++i) {
        const VTS_AST_ATR& stream = video.VTS_AST_ATRT.streams[i];
        AOTT_AOB_ATR& entry = mat.AOTT_AOB_ATR[i];
        entry.field6b.Set(stream.channels.Get());
        const uint32_t coding = CodingModeOfVideoStream(stream.codingMode.Get());
        entry.codingMode.Set(coding);
        if (stream.codingMode.Get() == 4) entry.field6b.Set(15);
        // Coding modes above 1 get fixed values. Modes 0 and 1 take the channel assignment,
        // quantization and sampling frequency from the video stream.
        if (coding > 1) {
            entry.channelAssignment.Set(31);
            entry.field4a.Set(7);
            entry.quantization1.Set(15);
            entry.samplingFrequency1.Set(15);
        } else {
            entry.field4a.Set(0);
            entry.channelAssignment.Set(kAssignmentOfChannels[stream.channels.Get() & 7]);
            entry.quantization1.Set(stream.quantization.Get());
            entry.samplingFrequency1.Set(stream.samplingFrequency.Get());
        }
        entry.quantization2.Set(0);
        entry.samplingFrequency2.Set(0);
        entry.field5.Set(i);
        entry.field6a.Set(coding == 3 || coding == 4 ? 0 : 3);
    }
}

// Audio program chains a video chain gives: one when the first two streams share coding mode and
// channel class, else two; never more than the title set has streams.
uint32_t StreamsPerChain(const VTS_ATRI& video, const ATSI_MAT& mat, uint32_t streams) {
    // With no stream, no audio chains are made; with one stream, each video chain gives one audio
    // chain.
    if (streams < 2) return streams;
    const bool sameCoding =
        mat.AOTT_AOB_ATR[0].codingMode.Get() == mat.AOTT_AOB_ATR[1].codingMode.Get();
    const bool sameClass = HasMoreThanThreeChannels(video.VTS_AST_ATRT.streams[0]) ==
                           HasMoreThanThreeChannels(video.VTS_AST_ATRT.streams[1]);
    return sameCoding && sameClass ? 1 : 2;
}

// Fills one audio program chain of stream j from a video program chain; answers its size.
uint32_t FillChain(const PGCI& video, uint32_t stream, ATS_PGC& pgc) {
    // The counts come from the chain's header. The first program map and the first cell playback
    // table must hold at least that many entries, and an absent table counts as empty.
    const uint32_t programs = video.PGC_GI.PGC_CNT.PGC_PG_Ns.Get();
    const uint32_t cells = video.PGC_GI.PGC_CNT.PGC_C_Ns.Get();
    const std::vector<EN_CN> empty;
    const auto& entries = video.PGC_PGMAP.empty() ? empty : video.PGC_PGMAP.front().EN_CN;
    const std::vector<C_PBI> noCells;
    const auto& playback = video.C_PBIT.empty() ? noCells : video.C_PBIT.front().C_PBI;
    if (entries.size() < programs || playback.size() < cells) {
        ThrowError(
            "Internal error: a title program chain has fewer program or cell entries than "
            "it counts.");
    }

    pgc.ATS_PGC_GI.ATS_PGC_CNT.programs.Set(programs);
    pgc.ATS_PGC_GI.ATS_PGC_CNT.cells.Set(cells);
    // Play times here are the ticks divided by 300.
    pgc.ATS_PGC_GI.playbackTime.Set(
        static_cast<uint32_t>(PlayTimeTicks(video.PGC_GI.PGC_PB_TM) / 300));
    pgc.ATS_PGC_GI.programsStart.Set(16);
    // Programs start after the 16-byte header and take 20 bytes each, and cells take 12 bytes
    // each. So 3 programs and 5 cells put the cells at 76 and give a size of 136.
    pgc.ATS_PGC_GI.cellsStart.Set(16 + 20 * programs);
    SizeAndClear(pgc.ATS_PGIT.ATS_PGI, programs, &pgc);
    SizeAndClear(pgc.ATS_C_PBIT.ATS_C_PBI, cells, &pgc);

    int64_t accumulated = 0;
    uint32_t program = 0;
    uint32_t inProgram = 0;
    // Cells are walked in order. A cell named as the next program's entry cell opens that program
    // and restarts the cell numbering, so entries at cells 1 and 3 number the cells 1, 2 and then
    // 1 again.
    for (uint32_t k = 1; k <= cells; ++k) {
        const C_PBI& cell = playback[k - 1];
        if (program < programs && entries[program].cell.Get() == k) {
            ATS_PGI& entry = pgc.ATS_PGIT.ATS_PGI[program];
            entry.ATS_PG_CNT.discontinuity1.Set(cell.C_CAT.seamlessPlayback.Get() == 0 ? 1 : 0);
            entry.ATS_PG_CNT.discontinuity2.Set(cell.C_CAT.stcDiscontinuity.Get());
            entry.ATS_PG_CNT.field0a.Set(stream);
            entry.ATS_PG_CNT.field1b.Set(1);
            entry.entryCell.Set(k);
            entry.start.Set(static_cast<uint32_t>(accumulated / 300));
            ++program;
            inProgram = 0;
        } else if (program == 0) {
            ThrowError("First program in a pgc doesn't point to the first cell???");
        }
        ATS_C_PBI& entry = pgc.ATS_C_PBIT.ATS_C_PBI[k - 1];
        entry.cellNumber.Set(++inProgram);
        entry.firstSector.Set(cell.C_FVOBU_SA.Get());
        entry.lastSector.Set(cell.C_LVOBU_EA.Get());
        accumulated += PlayTimeTicks(cell.C_PBTM);
        ATS_PGI& current = pgc.ATS_PGIT.ATS_PGI[program - 1];
        // After each cell, the current program's length is the running total minus its start, so
        // the last cell of a program leaves its final length.
        current.length.Set(static_cast<uint32_t>(accumulated / 300 - current.start.Get()));
    }
    return 16 + 20 * programs + 12 * cells;
}

}  // namespace

void FillVideoTitleSetATSI(const VTSI& vtsi, ATSI& atsi) {
    const VTS_ATRI& video = vtsi.VTSI_MAT.VTS_ATRI;
    ATSI_MAT& mat = atsi.ATSI_MAT;
    for (size_t i = 0; i < mat.ATS_ID.size(); ++i)
        mat.ATS_ID[i].Set(static_cast<uint8_t>(kIdentifier[i]));
    mat.VERN.version.Set(kVersion);
    mat.ATS_PGCIT_SA.Set(1);

    const uint32_t streams = std::min<uint32_t>(video.VTS_AST_Ns.count.Get(), 8);
    FillAttributes(video, mat, streams);

    const uint32_t perChain = StreamsPerChain(video, mat, streams);
    const auto& chains = vtsi.VTS_PGCIT.PGCI;
    uint32_t count = 0;
    // The first pass counts the audio chains so that the pointer and chain arrays can be sized
    // before any offsets are set.
    for (const PGCI& chain : chains) {
        for (uint32_t j = 0; j < perChain; ++j)
            count += chain.PGC_GI.PGC_AST_CTLT[j].available.Get();
    }
    ATS_PGCIT& table = atsi.ATS_PGCIT;
    SizeAndClear(table.ATS_PGCI_SRP, count, &table);
    SizeAndClear(table.ATS_PGC, count, &table);
    // The first chain sits after the 8-byte table header and 8 bytes per pointer; each filled
    // chain then advances the offset by its size.
    uint64_t start = 8 + 8 * uint64_t{count};
    uint32_t next = 0;
    for (uint32_t n = 1; n <= chains.size(); ++n) {
        const PGCI& chain = chains[n - 1];
        for (uint32_t j = 0; j < perChain; ++j) {
            if (chain.PGC_GI.PGC_AST_CTLT[j].available.Get() == 0) continue;
            ATS_PGCI_SRP& pointer = table.ATS_PGCI_SRP[next];
            // The first audio chain made from a video chain carries the entry flag.
            pointer.ATS_PGC_CAT.entry.Set(j == 0 ? 1 : 0);
            // titleNumber is the 1-based position of the video chain, counting chains that add no
            // audio chain.
            pointer.ATS_PGC_CAT.titleNumber.SetChecked(n,
                                                       "Title program chains of a video title set");
            pointer.ATS_PGC_CAT.channelClass.Set(
                HasMoreThanThreeChannels(video.VTS_AST_ATRT.streams[j]) ? 1 : 0);
            pointer.ATS_PGC_CAT.codingMode.Set(mat.AOTT_AOB_ATR[j].codingMode.Get());
            // Offsets are 32-bit, so a table past that size is refused before the pointer is
            // written.
            if (start > 0xFFFFFFFFu)
                ThrowValueTooLarge("Bytes of the audio PGC table", start, 0xFFFFFFFFu);
            pointer.ATS_PGC_SA.Set(static_cast<uint32_t>(start));
            start += FillChain(chain, j, table.ATS_PGC[next]);
            ++next;
        }
    }
    // The end address is the last byte, one before the next free offset.
    table.ATS_PGCITI.ATS_PGCIT_EA.Set(static_cast<uint32_t>(start - 1));

    // The layout gives the record's size, and its last sector sets the information end address.
    // The audio objects start where the video title set's title VOBs start.
    const uint32_t b = LastSectorOfSize(atsi.Layout(0, nullptr));
    mat.ATSI_EA.Set(b);
    mat.ATST_AOBS_SA.Set(vtsi.VTSI_MAT.VTSTT_VOBS_SA.Get());
    mat.ATS_EA.Set(2 * b + 17);
    mat.ATSI_MAT_EA.Set(2047);
}

}  // namespace lumora
