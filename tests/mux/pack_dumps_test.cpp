/*
 * Checks the labelled text dumps of a navigation pack and of an AC3 audio pack. One zeroed pack
 * buffer is first bound to a CNavPack, filled with search words and two subpicture sync values,
 * and its dump is searched for particular lines. The same buffer is then rebound as a CDataPack,
 * given a stream number, a PTS and a payload length, and after building its headers the whole
 * audio dump is compared verbatim.
 */
#include "mux/pack_dumps.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "mux/data_pack.h"
#include "mux/nav_pack.h"
#include "mux/pack_writers.h"

namespace lumora {
namespace {

TEST(PackDumps, LabelledFieldsOfANavigationPackAndAnAudioPack) {
    std::array<uint8_t, kPackSize> pack{};
    CNavPack nav;
    nav.Bind(pack.data());
    std::array<uint32_t, kSearchWords> words{};
    // Every search word gets the same value, so each forward and backward line shows the same
    // bytes.
    words.fill(0x3FFFFFFF);
    nav.SetSearchInfo(words);
    // The two sync values are printed differently in the expected text: one as a hex number and
    // one as dotted bytes.
    nav.SetSubpictureSync(0, 0x7FFFFFFF);
    nav.SetSubpictureSync(1, 0x80000028);
    std::ostringstream navDump;
    DumpNavPack(navDump, pack.data());
    const std::string navText = navDump.str();
    EXPECT_NE(navText.find("------FWDI           Vid 3f.ff.ff.ff\n"), std::string::npos);
    EXPECT_NE(navText.find("------BWDI           15 3f.ff.ff.ff\n"), std::string::npos);
    EXPECT_NE(navText.find("--------0x7FFFFFFF\n--------80.00.00.28\n"), std::string::npos);
    EXPECT_NE(navText.find("----P2 P-STD          bf.e0.02\n"), std::string::npos);

    // Rebinding the same buffer means the audio headers overwrite the navigation bytes, so only
    // the fields written next shape the dump.
    CDataPack audio;
    audio.Bind(pack.data());
    audio.Fields().streamNumber = 3;
    audio.Fields().timeStampFlag = 1;
    // The expected PTS bytes 21.00.05.bf.21 are the same ones SetPTS writes for 27,000,000 in the
    // pack writer test.
    audio.Fields().pts = 27'000'000;
    audio.Fields().payloadLength = 2048 - 28 - 4 - 5;
    // The AC3 header is built from the fields set above before the private header is written into
    // it.
    audio.BuildAC3Header();
    audio.WriteAudioPrivateHeader(1, 0);
    std::ostringstream audioDump;
    DumpAudioPack(audioDump, pack.data());
    EXPECT_EQ(audioDump.str(),
              "Audio Pack Header\n"
              "----pack_start_code   00.00.01.ba\n"
              "----scr               0x0\n"
              "----scr extension     0x0\n"
              "----mux&stuff         01.89.c3.f8\n"
              "--Packet Header\n"
              "----packet_start_code 00.00.01\n"
              "----streamID          bd\n"
              "----PESLen            07.ec\n"
              "----PES               81.80.0a\n"
              "----PTS               21.00.05.bf.21\n"
              "----Stuffing          ff.ff.ff.ff.ff\n"
              "----AC3Private        83.01.00.01\n");
}

}  // namespace
}  // namespace lumora
