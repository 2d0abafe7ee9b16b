// Data packs read back by ffmpeg: a VOB of a navigation pack, MPEG-2 video packs and AC-3 packs,
// written through the block writer, with payloads cut so that every fill (none, stuffing of 1 to
// 7 bytes, padding packets) occurs. ffmpeg must demultiplex it without complaint and return both
// elementary streams byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "mux/data_pack.h"
#include "mux/data_packer.h"
#include "mux/dvd_block_io.h"
#include "mux/nav_pack.h"
#include "mux/pack_writers.h"
#include "mux/plan_packs.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;

// Runs a shell command; its exit status and what it wrote to standard error.
struct RunResult {
    // This is the raw value std::system returns. The tests accept only 0.
    int status;
    // The text the command wrote to stderr, read back from the error file.
    std::string errors;
};

RunResult RunTool(const std::string& command, const std::string& errorFile) {
    // The shell's 2> redirection overwrites errorFile on each call, so errors only ever holds the
    // latest command's stderr.
    const int status = std::system((command + " 2>" + errorFile).c_str());
    const std::vector<uint8_t> errors = ReadFileBytes(errorFile);
    return {status, std::string(errors.begin(), errors.end())};
}

// Cuts an elementary stream into data packs of one kind; pack i leaves i % 10 bytes unfilled, so
// the packs take stuffing, padding packets, or nothing.
void WriteStream(CDVDBlockIO& io, const std::vector<uint8_t>& es, CDataPack::Kind kind,
                 int64_t& scr, int64_t firstPTS) {
    size_t done = 0;
    // The loop ends once every byte of es is placed. The last pack takes only what remains, which
    // may leave a wider gap than i % 10.
    for (uint32_t i = 0; done < es.size(); ++i) {
        CDVDBlock block;
        io.GetNextBlock(block);
        CDataPack pack;
        pack.Bind(block.Data());
        DataPackFields& fields = pack.Fields();
        const bool first = done == 0;
        fields.scr = scr;
        fields.pts = firstPTS;
        // 3600 × 300 = 1,080,000 ticks, which is 40 ms at 27 MHz before the PTS.
        fields.dts = firstPTS - 3600 * 300;
        fields.timeStampFlag = first ? 1 : 0;
        fields.pstdFlag = first ? 1 : 0;
        // Only the first pack, whose time-stamp and P-STD flags are set, reserves the extra 10 + 3
        // bytes for video or 5 + 3 for AC-3 beyond the pack and private headers.
        const size_t headers = pack.Length() + CDataPack::PrivateHeaderSize(kind) +
                               (first ? (kind == CDataPack::kVideo ? 10 : 5) + 3 : 0);
        // For example, pack 3 leaves 3 bytes unfilled, pack 7 leaves 7 and pack 10 leaves none.
        // Across the packs of each stream, every gap from 0 to 9 occurs.
        const size_t room = kPackSize - headers - i % 10;
        const size_t size = std::min(room, es.size() - done);
        fields.payloadLength = static_cast<uint16_t>(size);
        // payloadLength is set before BuildHeader, so the header is built for this pack's actual
        // size.
        pack.BuildHeader(kind);
        if (kind == CDataPack::kAC3) {
            pack.WriteAudioPrivateHeader(1, 0);
        } else {
            pack.SetStreamId();
        }
        pack.CopyPayload(es.data() + done, static_cast<uint16_t>(size));
        block.Commit();
        done += size;
        // Integer division makes this 55,296,000 / 1260 = 43,885 ticks per pack. scr is passed by
        // reference, so the AC-3 packs continue after the last video pack's time.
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
    // Above 20,000 bytes each stream needs about ten packs or more, so every i % 10 gap is
    // exercised.
    ASSERT_GT(videoES.size(), 20'000u);
    ASSERT_GT(audioES.size(), 20'000u);

    {
        // The block writer lives in this scope and is closed at its end, so the VOB is complete
        // before ffmpeg reads it.
        CDVDBlockIO io(false);
        io.Open(vob);
        int64_t scr = 0;
        CDVDBlock block;
        io.GetNextBlock(block);
        CNavPack nav;
        nav.Bind(block.Data());
        // The navigation pack comes first at SCR 0. All video packs then follow, then all AC-3
        // packs, sharing one running SCR.
        nav.SetSCR(scr, 1, 0);
        block.Commit();
        // Both streams start at PTS 13,500,000 ticks, half a second at 27 MHz.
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
    // One ffmpeg run copies both streams out unchanged, so each can be compared byte for byte with
    // its source.
    ASSERT_EQ(RunTool("ffmpeg -v error -y -i " + vob + " -map 0:v -c copy -f mpeg2video " +
                          videoBack + " -map 0:a -c copy -f ac3 " + audioBack,
                      errors)
                  .status,
              0);
    EXPECT_TRUE(ReadFileBytes(videoBack) == videoES);
    EXPECT_TRUE(ReadFileBytes(audioBack) == audioES);
}

// LPCM packs of 16-bit stereo at 96 kHz: ffmpeg reads the format from their sub-headers and
// decodes the samples back.
TEST(CDataPackFFmpeg, LPCMPacksDecodeToTheSourceSamples) {
    TempFolder folder;
    const std::string source = folder.File("source.raw");
    const std::string vob = folder.File("VTS_01_1.VOB");
    const std::string errors = folder.File("errors.txt");
    ASSERT_EQ(RunTool("ffmpeg -v error -y -threads 1 -f lavfi -i "
                      "sine=frequency=1000:sample_rate=96000 -t 0.5 -ac 2 -f s16be " +
                          source,
                      errors)
                  .status,
              0);
    const std::vector<uint8_t> samples = ReadFileBytes(source);
    // Half a second of 96 kHz stereo 16-bit samples: 96000 × 2 channels × 2 bytes / 2 = 192,000
    // bytes.
    ASSERT_EQ(samples.size(), 96000u * 2 * 2 / 2);
    {
        CDVDBlockIO io(false);
        io.Open(vob);
        size_t done = 0;
        for (uint32_t i = 0; done < samples.size(); ++i) {
            CDVDBlock block;
            io.GetNextBlock(block);
            CDataPack pack;
            pack.Bind(block.Data());
            DataPackFields& fields = pack.Fields();
            // Each pack advances SCR and PTS by 3000 ticks. The PTS starts half a second in and
            // every pack carries one.
            fields.scr = int64_t{i} * 3000;
            fields.pts = 27'000'000 / 2 + int64_t{i} * 3000;
            fields.timeStampFlag = 1;
            fields.pstdFlag = i == 0 ? 1 : 0;
            // Whole stereo samples, and a gap of i % 10 bytes or more after them.
            const size_t room = kPackSize - pack.Length() - 5 - (i == 0 ? 3 : 0) - 7 - i % 10;
            // The room is rounded down to a multiple of 4, one 16-bit stereo sample pair. A room
            // of 2010 bytes therefore carries 2008.
            const size_t size = std::min(room / 4 * 4, samples.size() - done);
            fields.payloadLength = static_cast<uint16_t>(size);
            pack.BuildLPCMHeader();
            // The argument i % 20 cycles from 0 to 19 across the packs. The other header values
            // stay fixed.
            pack.WriteLPCMPrivateHeader(1, 0, false, false, static_cast<uint8_t>(i % 20), 16, 1,
                                        0x80, 1);
            pack.CopyPayload(samples.data() + done, static_cast<uint16_t>(size));
            block.Commit();
            done += size;
        }
        io.Close();
    }
    const std::string probe = folder.File("probe.txt");
    // ffprobe's one output line goes to the probe file. The expected text allows exactly one
    // stream, read as 96 kHz stereo.
    ASSERT_EQ(RunTool("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of "
                      "csv=p=0 " +
                          vob + " >" + probe,
                      errors)
                  .status,
              0);
    const std::vector<uint8_t> probed = ReadFileBytes(probe);
    EXPECT_EQ(std::string(probed.begin(), probed.end()), "pcm_dvd,96000,2\n");
    const std::string back = folder.File("back.raw");
    // Decoding back to s16be must reproduce the source samples exactly, not just their format.
    ASSERT_EQ(RunTool("ffmpeg -v error -y -i " + vob + " -map 0:a -f s16be " + back, errors).status,
              0);
    EXPECT_TRUE(ReadFileBytes(back) == samples);
}

// Serves one elementary stream from memory, in order.
class BytesSource : public PackPayloadSource {
  public:
    // Only a reference is kept, so the vector must outlive the source. In the test, es does.
    explicit BytesSource(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    int32_t ReadBytes(uint8_t* buffer, uint32_t count) override {
        // It returns -1 without copying when fewer than count bytes remain. Otherwise it copies
        // from the current position, advances it and returns 0.
        if (count > bytes_.size() - position_) return -1;
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer);
        position_ += count;
        return 0;
    }
    std::string Label() override { return "source.ac3"; }
    // Default LPCM values are returned, because this source only serves AC-3.
    LPCMHeaderValues LPCMValues() override { return {}; }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t position_ = 0;
};

// AC-3 frames planned into packs and filled by the data packer: ffmpeg returns the stream byte
// for byte and finds every planned time stamp among its frames' times.
TEST(CDataPackFFmpeg, PlannedAC3PacksKeepTheirBytesAndTimes) {
    TempFolder folder;
    const std::string audio = folder.File("source.ac3");
    const std::string vob = folder.File("VTS_01_1.VOB");
    const std::string errors = folder.File("errors.txt");
    ASSERT_EQ(
        RunTool("ffmpeg -v error -y -threads 1 -f lavfi -i sine=frequency=440:sample_rate=48000 "
                "-t 1 -ac 2 -c:a ac3 -b:a 192k -f ac3 " +
                    audio,
                errors)
            .status,
        0);
    const std::vector<uint8_t> es = ReadFileBytes(audio);
    constexpr uint32_t kFrameBytes = 768;  // 192 kbit/s at 48 kHz, 32 ms a frame
    ASSERT_EQ(es.size() % kFrameBytes, 0u);
    AudioAUList frames(PlanStreamType::kAC3);
    for (uint32_t i = 0; i < es.size() / kFrameBytes; ++i) {
        // Each frame is 768 bytes, and frame i is stamped at i × 42,336,000 in the list's units.
        frames.AddAU({kFrameBytes, i * int64_t{42336000}});
    }
    frames.SetStartTime(27'000'000 / 2);
    const testing::Leaves leaves({27'000'000 * 2});
    PackListMap map;
    PlanAC3Packs(map, nullptr, &frames, leaves.Begin(), 0);
    PackList& list = *FindPackList(map, {PlanStreamType::kAC3, 0});
    // The SCR table is sized to the pack count before the loop, so every SetSCR index below is in
    // range.
    list.SizeSCRTable(list.PackCount());
    std::vector<int64_t> planned;
    {
        CDVDBlockIO io(false);
        io.Open(vob);
        CDataPacker packer;
        BytesSource source(es);
        for (Pack pack = list.Begin(); !pack.AtEnd(); ++pack) {
            list.SetSCR(pack.Index(), pack.Index() * int64_t{2048 * 300 * 90 / 1260});
            // Dividing by 300 takes the 27 MHz PTS to 90 kHz, the unit in which ffprobe reports
            // packet times.
            if (pack.HasPTS()) planned.push_back(pack.PTS() / 300);
            CDVDBlock block;
            io.GetNextBlock(block);
            // The packer pulls each pack's payload from source in order, so the AC-3 bytes follow
            // the planned pack sequence.
            packer.Pack(pack, 0, block.Data(), &source);
            block.Commit();
        }
        io.Close();
    }

    const RunResult check =
        RunTool("ffmpeg -v error -err_detect explode -i " + vob + " -f null -", errors);
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.errors, "");
    const std::string back = folder.File("back.ac3");
    ASSERT_EQ(
        RunTool("ffmpeg -v error -y -i " + vob + " -map 0:a -c copy -f ac3 " + back, errors).status,
        0);
    EXPECT_TRUE(ReadFileBytes(back) == es);

    const std::string times = folder.File("pts.txt");
    ASSERT_EQ(RunTool("ffprobe -v error -show_entries packet=pts -of csv=p=0 " + vob + " >" + times,
                      errors)
                  .status,
              0);
    const std::vector<uint8_t> text = ReadFileBytes(times);
    std::istringstream lines(std::string(text.begin(), text.end()));
    std::vector<int64_t> found;
    for (std::string line; std::getline(lines, line);) {
        // Lines that are empty or read N/A carry no time and are skipped.
        if (!line.empty() && line != "N/A") found.push_back(std::stoll(line));
    }
    // ffmpeg's parser gives every frame its own packet; the stamped ones carry the plan's times.
    ASSERT_FALSE(planned.empty());
    // ffmpeg's parser gives each frame its own packet, so the count must equal the planned frames.
    // Each planned PTS must then appear among them.
    EXPECT_EQ(found.size(), frames.Size());
    for (int64_t pts : planned) {
        EXPECT_NE(std::find(found.begin(), found.end(), pts), found.end()) << pts;
    }
}

}  // namespace
}  // namespace lumora
