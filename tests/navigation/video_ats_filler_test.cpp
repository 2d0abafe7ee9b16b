/*
 * Checks FillVideoTitleSetATSI, which derives an audio title set's information from a video title
 * set. The fixture builds a cleared VTSI and ATSI and sets the title VOBs start to 40; tests then
 * add stream attributes and title chains, and Fill runs the filler and writes the ATSI to bytes.
 * The bytes are read with audio_ifo helpers, with AudioTitleSet locating chains, programs and
 * cells. In these tests each video chain yields one audio chain for each available stream within
 * the stream count, and programs and cells follow the video chain's program map and cell table. A
 * first program that does not start at cell 1 is refused.
 */
#include "navigation/video_ats_filler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_ifo_reader.h"
#include "records/atsi.h"
#include "records/vtsi.h"

namespace lumora {
namespace {

using audio_ifo::AudioTitleSet;
using audio_ifo::Be;
using audio_ifo::Bits;

template <class Element, class Holder>
Element& AttachCleared(Element& element, Holder* holder) {
    element.Attach(nullptr, holder);
    element.Clear();
    return element;
}

template <class Element, class Holder>
void SizeCleared(std::vector<Element>& elements, size_t count, Holder* holder) {
    elements.resize(count);
    for (Element& element : elements) AttachCleared(element, holder);
}

struct Stream {
    uint32_t coding;    ///< video coding mode: 0 AC-3, 4 linear PCM
    uint32_t channels;  ///< less 1
};

class VideoATSFillerTest : public testing::Test {
  protected:
    VideoATSFillerTest() {
        vtsi_.Attach();
        vtsi_.Clear();
        atsi_.Attach();
        atsi_.Clear();
        // Title VOBs start at sector 40; the filler copies this into the audio set at byte 196.
        vtsi_.VTSI_MAT.VTSTT_VOBS_SA.Set(40);
    }

    void SetStreams(const std::vector<Stream>& streams) {
        VTS_ATRI& attributes = vtsi_.VTSI_MAT.VTS_ATRI;
        attributes.VTS_AST_Ns.count.Set(static_cast<uint32_t>(streams.size()));
        for (size_t i = 0; i < streams.size(); ++i) {
            attributes.VTS_AST_ATRT.streams[i].codingMode.Set(streams[i].coding);
            attributes.VTS_AST_ATRT.streams[i].channels.Set(streams[i].channels);
            // Quantization 2 and rate 1 are the same for every stream; only coding and channels
            // vary.
            attributes.VTS_AST_ATRT.streams[i].quantization.Set(2);
            attributes.VTS_AST_ATRT.streams[i].samplingFrequency.Set(1);
        }
    }

    // A title chain whose programs start at the given cells; each cell lasts one 30 fps second
    // and covers 10 sectors; the streams given are available.
    PGCI& AddChain(const std::vector<uint32_t>& entryCells, uint32_t cells,
                   uint32_t availableStreams) {
        VTS_PGCIT& table = vtsi_.VTS_PGCIT;
        table.PGCI.emplace_back();
        PGCI& chain = AttachCleared(table.PGCI.back(), &table);
        chain.PGC_GI.PGC_CNT.PGC_PG_Ns.Set(static_cast<uint32_t>(entryCells.size()));
        chain.PGC_GI.PGC_CNT.PGC_C_Ns.Set(cells);
        // The chain time is in BCD seconds, one second per cell, and frame rate code 3 is the 30
        // fps the cells use.
        chain.PGC_GI.PGC_PB_TM.seconds.SetBCD(cells);
        chain.PGC_GI.PGC_PB_TM.frameRate.Set(3);
        for (uint32_t j = 0; j < availableStreams; ++j)
            chain.PGC_GI.PGC_AST_CTLT[j].available.Set(1);
        chain.PGC_PGMAP.resize(1);
        PGC_PGMAP& map = AttachCleared(chain.PGC_PGMAP[0], &chain);
        SizeCleared(map.EN_CN, entryCells.size(), &map);
        for (size_t p = 0; p < entryCells.size(); ++p) map.EN_CN[p].cell.Set(entryCells[p]);
        chain.C_PBIT.resize(1);
        C_PBIT& playback = AttachCleared(chain.C_PBIT[0], &chain);
        SizeCleared(playback.C_PBI, cells, &playback);
        for (uint32_t c = 0; c < cells; ++c) {
            C_PBI& cell = playback.C_PBI[c];
            cell.C_PBTM.seconds.SetBCD(1);
            cell.C_PBTM.frameRate.Set(3);
            // Only the third cell is seamless, so a program starting there is not flagged.
            cell.C_CAT.seamlessPlayback.Set(c == 2 ? 1 : 0);
            // Cell c covers sectors 10 c to 10 c + 9.
            cell.C_FVOBU_SA.Set(10 * c);
            cell.C_LVOBU_EA.Set(10 * c + 9);
        }
        return chain;
    }

    std::vector<uint8_t> Fill() {
        FillVideoTitleSetATSI(vtsi_, atsi_);
        MemorySink sink;
        atsi_.Write(sink);
        return sink.Bytes();
    }

    VTSI vtsi_;
    ATSI atsi_;
};

TEST_F(VideoATSFillerTest, ASetWithoutAudioGetsOnlyItsManagementTable) {
    const std::vector<uint8_t> file = Fill();
    EXPECT_EQ(audio_ifo::Text(file, 0, 12), "DVDAUDIO-ATS");
    EXPECT_EQ(file[33], 0x11u);
    EXPECT_EQ(Be(file, 204, 4), 1u);
    EXPECT_EQ(Be(file, 196, 4), 40u);  // the title VOBs of the video title set
    EXPECT_EQ(Be(file, 28, 4), 1u);
    EXPECT_EQ(Be(file, 12, 4), 19u);
    // With no streams, the attribute area from byte 256 stays zero.
    for (size_t b = 256; b < 384; ++b) ASSERT_EQ(file[b], 0u) << b;
}

TEST_F(VideoATSFillerTest, StreamAttributesByCodingMode) {
    SetStreams({{4, 1}, {0, 5}});
    const std::vector<uint8_t> file = Fill();
    // Linear PCM, two channels: coding 0, quantization and rate copied, assignment 1.
    EXPECT_EQ(file[256], 0u);
    EXPECT_EQ(file[258], 0x20u);
    EXPECT_EQ(file[259], 0x10u);
    EXPECT_EQ(Bits(file, 260, 7, 5), 0u);
    EXPECT_EQ(Bits(file, 260, 4, 0), 1u);
    EXPECT_EQ(Bits(file, 261, 7, 5), 0u);
    EXPECT_EQ(Bits(file, 262, 7, 6), 3u);
    EXPECT_EQ(Bits(file, 262, 3, 0), 15u);
    // AC-3, six channels: coding 2, group 1 fields 15, assignment 31, its stream number.
    EXPECT_EQ(file[272], 2u);
    EXPECT_EQ(file[274], 0xF0u);
    EXPECT_EQ(file[275], 0xF0u);
    EXPECT_EQ(Bits(file, 276, 7, 5), 7u);
    EXPECT_EQ(Bits(file, 276, 4, 0), 31u);
    EXPECT_EQ(Bits(file, 277, 7, 5), 1u);
    EXPECT_EQ(Bits(file, 278, 3, 0), 5u);
}

TEST_F(VideoATSFillerTest, ProgramsAndCellsFollowTheVideoChain) {
    SetStreams({{4, 1}});
    AddChain({1, 3, 4}, 5, 2);
    const std::vector<uint8_t> file = Fill();
    const AudioTitleSet set(file);
    // One stream: one audio chain, even with a second stream marked available.
    ASSERT_EQ(set.chains.size(), 1u);
    const audio_ifo::Chain& c = set.chains[0];
    EXPECT_EQ(c.entry, 1u);
    EXPECT_EQ(c.title, 1u);
    EXPECT_EQ(c.programs, 3u);
    EXPECT_EQ(c.cells, 5u);
    EXPECT_EQ(c.cellTable, 76u);
    // Play time is in 90 kHz ticks: five one-second cells give 450000.
    EXPECT_EQ(c.playTime, 5u * 90000);
    // A program runs from its entry cell to the cell before the next entry, or to the last cell.
    // That gives cells 1 to 2, cell 3, and cells 4 to 5, so starts of 0, 2 and 3 s and lengths of
    // 2, 1 and 2 s.
    const uint32_t entries[] = {1, 3, 4}, starts[] = {0, 2, 3}, lengths[] = {2, 1, 2};
    // Programs 1 and 3 start on non-seamless cells, while program 2 starts on cell 3, the seamless
    // one.
    const uint32_t notSeamless[] = {1, 0, 1};
    for (uint32_t p = 0; p < 3; ++p) {
        const size_t program = set.Program(c, p);
        EXPECT_EQ(file[program + 4], entries[p]);
        EXPECT_EQ(Be(file, program + 6, 4), starts[p] * 90000);
        EXPECT_EQ(Be(file, program + 10, 4), lengths[p] * 90000);
        EXPECT_EQ(Bits(file, program, 7, 7), notSeamless[p]);
    }
    // Cells are numbered from 1 within each program, restarting at cells 3 and 4.
    const uint32_t numbers[] = {1, 2, 1, 1, 2};
    for (uint32_t k = 0; k < 5; ++k) {
        const size_t cell = set.Cell(c, k);
        EXPECT_EQ(file[cell], numbers[k]);
        EXPECT_EQ(Be(file, cell + 4, 4), 10 * k);
        EXPECT_EQ(Be(file, cell + 8, 4), 10 * k + 9);
    }
}

TEST_F(VideoATSFillerTest, TwoStreamsOfDifferentCodingGiveTwoChains) {
    SetStreams({{4, 1}, {0, 5}});
    AddChain({1}, 1, 2);
    AddChain({1}, 1, 1);
    const std::vector<uint8_t> file = Fill();
    const AudioTitleSet set(file);
    // The first video chain has two available streams and gives two audio chains; the second has
    // one and gives one.
    ASSERT_EQ(set.chains.size(), 3u);
    // Only the first audio chain of each title is marked as the entry. Codings 0 and 2 follow
    // linear PCM and AC-3, as in StreamAttributesByCodingMode.
    const uint32_t titles[] = {1, 1, 2}, entries[] = {1, 0, 1}, codings[] = {0, 2, 0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(set.chains[i].title, titles[i]);
        EXPECT_EQ(set.chains[i].entry, entries[i]);
        EXPECT_EQ(set.chains[i].coding, codings[i]);
    }
    EXPECT_EQ(Bits(file, set.Program(set.chains[1], 0), 5, 3), 1u);  // stream 1
}

TEST_F(VideoATSFillerTest, AFirstCellOutsideEveryProgramIsRefused) {
    SetStreams({{4, 1}});
    // The only program starts at cell 2, so cell 1 belongs to no program.
    AddChain({2}, 2, 1);
    try {
        Fill();
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "First program in a pgc doesn't point to the first cell???");
    }
}

}  // namespace
}  // namespace lumora
