// Data packs read back by ffmpeg: a VOB of a navigation pack, MPEG-2 video packs and AC-3 packs,
// written through the block writer, with payloads cut so that every fill (none, stuffing of 1 to
// 7 bytes, padding packets) occurs. ffmpeg must demultiplex it without complaint and return both
// elementary streams byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mux/data_pack.h"
#include "mux/dvd_block_io.h"
#include "mux/nav_pack.h"
#include "mux/pack_writers.h"
#include "temp_folder.h"

namespace lumora {
namespace {

using test::ReadFileBytes;
using test::TempFolder;

// Runs a shell command; its exit status and what it wrote to standard error.
struct RunResult {
    int status;
    std::string errors;
};

RunResult RunTool(const std::string& command, const std::string& errorFile) {
    const int status = std::system((command + " 2>" + errorFile).c_str());
    const std::vector<uint8_t> errors = ReadFileBytes(errorFile);
    return {status, std::string(errors.begin(), errors.end())};
}

// Cuts an elementary stream into data packs of one kind; pack i leaves i % 10 bytes unfilled, so
// the packs take stuffing, padding packets, or nothing.
void WriteStream(CDVDBlockIO& io, const std::vector<uint8_t>& es, CDataPack::Kind kind,
                 int64_t& scr, int64_t firstPTS) {
    size_t done = 0;
    for (uint32_t i = 0; done < es.size(); ++i) {
        CDVDBlock block;
        io.GetNextBlock(block);
        CDataPack pack;
        pack.Bind(block.Data());
        DataPackFields& fields = pack.Fields();
        const bool first = done == 0;
        fields.scr = scr;
        fields.pts = firstPTS;
        fields.dts = firstPTS - 3600 * 300;
        fields.timeStampFlag = first ? 1 : 0;
        fields.pstdFlag = first ? 1 : 0;
        const size_t headers = pack.Length() + CDataPack::PrivateHeaderSize(kind) +
                               (first ? (kind == CDataPack::kVideo ? 10 : 5) + 3 : 0);
        const size_t room = kPackSize - headers - i % 10;
        const size_t size = std::min(room, es.size() - done);
        fields.payloadLength = static_cast<uint16_t>(size);
        pack.BuildHeader(kind);
        if (kind == CDataPack::kAC3) {
            pack.WriteAudioPrivateHeader(1, 0);
        } else {
            pack.SetStreamId();
        }
        pack.CopyPayload(es.data() + done, static_cast<uint16_t>(size));
        block.Commit();
        done += size;
        scr += 2048 * 300 * 90 / 1260;  // 10.08 Mbit/s, in 27 MHz ticks per pack
    }
}

TEST(CDataPackFFmpeg, DemultiplexesToTheSourceStreams) {
    TempFolder folder;
    const std::string video = folder.File("source.m2v");
    const std::string audio = folder.File("source.ac3");
    const std::string vob = folder.File("VTS_01_1.VOB");
    const std::string errors = folder.File("errors.txt");
    ASSERT_EQ(RunTool("ffmpeg -v error -y -threads 1 -f lavfi -i testsrc=size=720x576:rate=25 -t 1 "
                      "-c:v mpeg2video -b:v 4M -g 12 -bf 2 -f mpeg2video " +
                          video,
                      errors)
                  .status,
              0);
    ASSERT_EQ(
        RunTool("ffmpeg -v error -y -threads 1 -f lavfi -i sine=frequency=440:sample_rate=48000 "
                "-t 1 -ac 2 -c:a ac3 -b:a 192k -f ac3 " +
                    audio,
                errors)
            .status,
        0);
    const std::vector<uint8_t> videoES = ReadFileBytes(video);
    const std::vector<uint8_t> audioES = ReadFileBytes(audio);
    ASSERT_GT(videoES.size(), 20'000u);
    ASSERT_GT(audioES.size(), 20'000u);

    {
        CDVDBlockIO io(false);
        io.Open(vob);
        int64_t scr = 0;
        CDVDBlock block;
        io.GetNextBlock(block);
        CNavPack nav;
        nav.Bind(block.Data());
        nav.SetSCR(scr, 1, 0);
        block.Commit();
        WriteStream(io, videoES, CDataPack::kVideo, scr, 27'000'000 / 2);
        WriteStream(io, audioES, CDataPack::kAC3, scr, 27'000'000 / 2);
        io.Close();
    }

    const RunResult check =
        RunTool("ffmpeg -v error -err_detect explode -i " + vob + " -f null -", errors);
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.errors, "");

    const std::string videoBack = folder.File("back.m2v");
    const std::string audioBack = folder.File("back.ac3");
    ASSERT_EQ(RunTool("ffmpeg -v error -y -i " + vob + " -map 0:v -c copy -f mpeg2video " +
                          videoBack + " -map 0:a -c copy -f ac3 " + audioBack,
                      errors)
                  .status,
              0);
    EXPECT_TRUE(ReadFileBytes(videoBack) == videoES);
    EXPECT_TRUE(ReadFileBytes(audioBack) == audioES);
}

}  // namespace
}  // namespace lumora
