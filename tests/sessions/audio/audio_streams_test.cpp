/*
 * Tests how audio files are imported into a DVD session. Files made with ffmpeg, or built byte by
 * byte, are imported with an import-type number, and the DVDStream returned is checked through its
 * parameter manager, access units, reads, saved state and param-info classes. Each test starts
 * from a new audio.ses session file in the fixture folder, with the audio stream classes
 * registered first. Several cases check only return codes and must leave the session without a
 * stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "audio_test_frames.h"
#include "session_fixture.h"
#include "sessions/audio/audio_param_managers.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_types.h"
#include "sessions/param_info/stream_param_info.h"
#include "support/run_command.h"
#include "tree/avtree.h"

namespace lumora::testing {
namespace {

namespace code = session_code;

class AudioStreamTest : public SessionFolderTest {
  protected:
    void SetUp() override {
        SessionFolderTest::SetUp();
        RegisterAudioStreamClasses();
        ASSERT_EQ(session.Create(pathOf("audio.ses")), 0);
    }

    // Makes a file with ffmpeg from three seconds of a tone.
    std::string Make(const std::string& name, const std::string& arguments) {
        // Standard error is merged into the output and status receives the exit status. A failing
        // ffmpeg run is flagged, but the path is still returned.
        int status = 0;
        testing::RunCommand("ffmpeg -v error -y -f lavfi -i 'sine=frequency=440:duration=3' " +
                                arguments + " -threads 1 '" + pathOf(name) + "' 2>&1",
                            status);
        EXPECT_EQ(status, 0) << name;
        return pathOf(name);
    }
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        writeFile(name, std::string(bytes.begin(), bytes.end()));
        return pathOf(name);
    }
    // Imports one file and answers the stream made of it.
    int32_t ImportOne(const std::string& path, int32_t importType, DVDStream& stream) {
        // Only the first stream of the list is taken. On failure or an empty list, stream is left
        // as it was.
        std::vector<DVDStream> list;
        const int32_t result = session.Import(path, importType, list);
        if (result == 0 && !list.empty()) stream = list.front();
        return result;
    }
    static AudioStreamParamManager* Manager(DVDStream& stream) {
        return dynamic_cast<AudioStreamParamManager*>(stream.GetParamManager());
    }
    // The getter is called through a member pointer and must return 0. value starts at -1 so that
    // an out-parameter left unset shows up in the result.
    static int32_t Param(DVDStream& stream, int32_t (AudioStreamParamManager::*get)(int32_t&)) {
        int32_t value = -1;
        EXPECT_EQ((Manager(stream)->*get)(value), 0);
        return value;
    }

    DVDSession session;
};

TEST_F(AudioStreamTest, Ac3SurroundImportsItsParametersAndFrames) {
    const std::string path = Make("surround.ac3", "-ac 6 -ar 48000 -c:a ac3 -b:a 448k");
    const std::string bytes = readFile("surround.ac3");
    DVDStream stream;
    ASSERT_EQ(ImportOne(path, 4, stream), 0);
    EXPECT_EQ(stream.GetStreamType(), eAC3AudioStream);
    EXPECT_EQ(Param(stream, &AudioStreamParamManager::GetChannels), 6);
    EXPECT_EQ(Param(stream, &AudioStreamParamManager::GetSamplingRate), 0);
    EXPECT_EQ(Param(stream, &AudioStreamParamManager::GetBitsPerSample), 16);
    EXPECT_EQ(Param(stream, &AudioStreamParamManager::GetTimeCodeFormat), 0);
    // At 448 kbit/s each frame is 1792 bytes, and 1792 * 8 / 448000 = 0.032 s. Size and duration
    // therefore count whole frames only.
    const int64_t frames = static_cast<int64_t>(bytes.size() / 1792);
    EXPECT_EQ(stream.GetSize(false), frames * 1792);
    EXPECT_DOUBLE_EQ(stream.GetDuration(), frames * 0.032);
    EXPECT_EQ(stream.Get()->GetBitRate(), 448000);

    // 0.05 falls inside the second frame, which starts at 0.032, but the seek lands on the frame
    // starting at 0.064, at offset 2 * 1792.
    ASSERT_EQ(stream.SeekToTime(0.05), 0);
    const AUInfo* au = stream.GetCurrentAU();
    ASSERT_NE(au, nullptr);
    EXPECT_DOUBLE_EQ(au->startTime, 0.064);
    EXPECT_EQ(au->offset, 2u * 1792);
    EXPECT_EQ(au->size, 1792u);
    EXPECT_DOUBLE_EQ(au->duration, 0.032);
    std::vector<char> frame(1792 + 100);
    // The read offset is relative to the current access unit. Reading 100 bytes past its end
    // continues into the next frame of the file.
    ASSERT_EQ(stream.ReadAt(frame.data(), static_cast<uint32_t>(frame.size()), 0), 0);
    EXPECT_EQ(std::string(frame.begin(), frame.end()), bytes.substr(2 * 1792, frame.size()));

    // Seeking to the last frame succeeds, but stepping beyond it, or seeking a second past the
    // end, gives kEndOfStream.
    ASSERT_EQ(stream.SeekToTime((frames - 1) * 0.032), 0);
    EXPECT_EQ(stream.NextAU(), code::kEndOfStream);
    EXPECT_EQ(stream.SeekToTime(frames * 0.032 + 1.0), code::kEndOfStream);
}

TEST_F(AudioStreamTest, StreamFileKeepsWhatImportFound) {
    const std::string path = Make("a.ac3", "-ac 2 -ar 48000 -c:a ac3 -b:a 192k");
    DVDStream stream;
    ASSERT_EQ(ImportOne(path, 4, stream), 0);
    const int32_t id = stream.GetUniqueID();
    ASSERT_EQ(stream.Save(), 0);
    // The stream handle is replaced by an empty one after its own save and before the session is
    // saved and closed.
    stream = DVDStream();
    ASSERT_EQ(session.Save(), 0);
    session.Close();

    DVDSession reopened;
    ASSERT_EQ(reopened.Open(pathOf("audio.ses")), 0);
    DVDStream again;
    // The stream is found again by the unique ID saved before closing.
    ASSERT_EQ(reopened.OpenStream(id, again), 0);
    EXPECT_EQ(Param(again, &AudioStreamParamManager::GetChannels), 2);
    EXPECT_EQ(again.Get()->GetBitRate(), 192000);
    std::vector<std::string> files;
    ASSERT_EQ(again.Get()->CollectFiles(files), 0);
    // The file list is exactly the single source path given to Import.
    EXPECT_EQ(files, std::vector<std::string>{path});
}

TEST_F(AudioStreamTest, MpegAudioAt44kHzIsRefusedAndLeavesNoStream) {
    const std::string path = Make("cd.mp2", "-ac 2 -ar 44100 -c:a mp2 -b:a 192k");
    DVDStream stream;
    EXPECT_EQ(ImportOne(path, 3, stream), -19923);
    // The refusal must leave the session with no stream at all.
    EXPECT_EQ(session.GetStreamCount(), 0);
}

TEST_F(AudioStreamTest, DtsImportsTwoChannels) {
    const std::string path = Make("a.dts", "-ac 2 -ar 48000 -c:a dca -strict -2");
    DVDStream stream;
    ASSERT_EQ(ImportOne(path, 11, stream), 0);
    EXPECT_EQ(stream.GetStreamType(), eDTSAudioStream);
    EXPECT_EQ(Param(stream, &AudioStreamParamManager::GetChannels), 2);
    CStreamParamAudio info(&stream, 0);
    // period and channels are filled in by the constructor from the stream's parameters.
    EXPECT_EQ(info.period, 288000);
    EXPECT_EQ(info.channels, 2);
}

TEST_F(AudioStreamTest, ByteSwappedAc3ReadsAsTheNormalStream) {
    const auto normal = lumora::testing::Repeat(lumora::testing::Ac3Frame(30), 30);
    DVDStream a, b;
    ASSERT_EQ(ImportOne(WriteBytes("n.ac3", normal), 4, a), 0);
    ASSERT_EQ(ImportOne(WriteBytes("s.ac3", lumora::testing::SwapWords(normal)), 4, b), 0);
    ASSERT_EQ(a.SeekToTime(0.1), 0);
    ASSERT_EQ(b.SeekToTime(0.1), 0);
    // Odd and even offsets and counts, within a frame and across frames.
    for (const auto& [offset, count] :
         {std::pair{0, 10}, {1, 7}, {3, 2000}, {1790, 5}, {2, 3585}}) {
        std::vector<char> x(count), y(count);
        ASSERT_EQ(a.ReadAt(x.data(), count, offset), 0);
        ASSERT_EQ(b.ReadAt(y.data(), count, offset), 0) << offset << "+" << count;
        EXPECT_EQ(x, y) << offset << "+" << count;
    }
}

TEST_F(AudioStreamTest, TimeCodedAc3ReadsSkipTheRecords) {
    const auto frame = lumora::testing::Ac3Frame(30);
    // Time-code records are inserted among the 30 frames.
    const auto coded = lumora::testing::TimeCoded(frame, 30, 10.0, 3, false);
    DVDStream stream;
    ASSERT_EQ(ImportOne(WriteBytes("tc.ac3", coded), 4, stream), 0);
    EXPECT_EQ(Param(stream, &AudioStreamParamManager::GetTimeCodeFormat), 6);
    // The records are excluded from the size, which is 30 whole frames.
    EXPECT_EQ(stream.GetSize(false), 30 * 1792);
    ASSERT_EQ(stream.SeekToTime(0.0), 0);
    std::vector<char> two(2 * 1792);
    ASSERT_EQ(stream.ReadAt(two.data(), static_cast<uint32_t>(two.size()), 0), 0);
    const std::string expected = std::string(frame.begin(), frame.end());
    // Two consecutive frames read back without the records between them.
    EXPECT_EQ(std::string(two.begin(), two.end()), expected + expected);
}

TEST_F(AudioStreamTest, PcmImportRecordsFilesAndSetupAudioParsesThem) {
    DVDStream wav;
    ASSERT_EQ(ImportOne(WriteBytes("a.wav", std::vector<uint8_t>(100)), 10, wav), 0);
    EXPECT_NE(TreeOf(wav)->FindChild("WAVFile"), nullptr);
    // Importing the 100-byte file records WAVFile but stores no Duration.
    EXPECT_EQ(TreeOf(wav)->FindChild("Duration"), nullptr);

    // 44 header bytes, 1000 whole units of 960 bytes and 500 bytes of a last, partial unit.
    DVDStream pcm;
    ASSERT_EQ(
        ImportOne(WriteBytes("a.pcm", std::vector<uint8_t>(44 + 960 * 1000 + 500, 7)), 7, pcm), 0);
    // 96000 Hz * 24 bits * 2 channels / 8 = 576000 bytes/s, so a 960-byte unit lasts 1/600 s. 1000
    // whole units give 1000/600 s, and the trailing 500 bytes are left out of the size.
    ASSERT_EQ(pcm.SetupAudio(96000, 24, 2, 44, 19, 0.0), 0);
    AVTree* tree = TreeOf(pcm);
    EXPECT_EQ(tree->Get("fileOffset")->GetInt(), 44);
    EXPECT_DOUBLE_EQ(pcm.GetDuration(), 1000.0 / 600);
    EXPECT_EQ(pcm.GetSize(false), 960 * 1000);
    // The parameter code for 96 kHz is 1, whereas the 48 kHz AC3 file above reads 0.
    EXPECT_EQ(Param(pcm, &AudioStreamParamManager::GetSamplingRate), 1);
    EXPECT_EQ(Param(pcm, &AudioStreamParamManager::GetBitsPerSample), 24);
    EXPECT_EQ(Param(pcm, &AudioStreamParamManager::GetTimeCodeFormat), 19);
    ASSERT_EQ(pcm.SeekToTime(0.5), 0);
    // 0.5 s * 600 units per second = unit 300, at byte 300 * 960 counted after the header.
    EXPECT_EQ(pcm.GetCurrentAU()->offset, 300u * 960);

    CStreamParamPCM info(&pcm, 0);
    EXPECT_EQ(info.samplingRate, 1);
    EXPECT_EQ(info.bitsPerSample, 24);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.dynamicRangeControl, 128);
    EXPECT_EQ(info.period, 45000);
    std::unique_ptr<CStreamParamInfoBase> copy(info.Clone());
    // Clone keeps the PCM subclass and its fields.
    EXPECT_EQ(dynamic_cast<CStreamParamPCM&>(*copy).bitsPerSample, 24);
    try {
        // Building the compressed-audio info on a PCM stream must throw, with a message naming the
        // error code and the stream file.
        CStreamParamAudio wrong(&pcm, 0);
        FAIL() << "a PCM stream is not served by the compressed-audio class";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "AC3/MPEG Audio ParamManager error -19904 in file " +
                                                 pcm.GetStreamFilePath() + ".\n");
    }
}

TEST_F(AudioStreamTest, PcmRefusalsChangeOnlyWhatCameBefore) {
    DVDStream pcm;
    ASSERT_EQ(ImportOne(WriteBytes("b.pcm", std::vector<uint8_t>(3200)), 7, pcm), 0);
    EXPECT_EQ(pcm.SetupAudio(44100, 16, 2, 0, 0, 0.0), -19923);
    // The channel count is kept although the 44.1 kHz rate was refused, so what came before the
    // refusal stays stored.
    EXPECT_EQ(Param(pcm, &AudioStreamParamManager::GetChannels), 2);
    int32_t rate = 0;
    EXPECT_EQ(Manager(pcm)->GetSamplingRate(rate), code::kParamMissing);
    // Without a stored rate the stream is not guessed to be 48 kHz.
    EXPECT_EQ(pcm.Reparse(nullptr, nullptr), code::kParamMissing);
    // A second import into an existing stream with type 6 is refused with its own code.
    EXPECT_EQ(pcm.Import(WriteBytes("c.mov", std::vector<uint8_t>(10)), 6), -19006);
}

TEST_F(AudioStreamTest, ParamInfoPeriodsAndRefusals) {
    const std::string ac3 = Make("p.ac3", "-ac 2 -ar 48000 -c:a ac3 -b:a 192k");
    const std::string mp2 = Make("p.mp2", "-ac 2 -ar 48000 -c:a mp2 -b:a 256k");
    DVDStream a, m;
    ASSERT_EQ(ImportOne(ac3, 4, a), 0);
    ASSERT_EQ(ImportOne(mp2, 3, m), 0);
    EXPECT_EQ(CStreamParamAudio(&a, 0).period, 864000);
    EXPECT_EQ(CStreamParamAudio(&m, 0).period, 648000);
    // The base param-info class reports period 1 even for an AC3 stream.
    EXPECT_EQ(CStreamParamInfoBase(&a, 0).period, 1);
    // Without a stream, period stays 0 and GetParams throws.
    CStreamParamAudio empty(nullptr, 0);
    EXPECT_EQ(empty.period, 0);
    EXPECT_THROW(empty.GetParams(nullptr, 0), std::runtime_error);
    // The PCM class refuses a compressed-audio stream.
    EXPECT_THROW(CStreamParamPCM(&a, 0), std::runtime_error);
}

}  // namespace
}  // namespace lumora::testing
