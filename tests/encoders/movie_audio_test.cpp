/*
 * Uses the ffmpeg command-line tool to make small movies and sound files in a temporary folder,
 * converts their audio with MovieFileAudioToLpcm, and compares the result with ffmpeg's own decode
 * to 48 kHz big-endian 16-bit PCM, allowing one step per sample. A RecordingTickler checks that
 * progress starts at 0, ends at 1 and never goes back, and that a stop request ends the
 * conversion. The fault tests check error codes and that no output is left behind, that FFmpeg's
 * warnings go to debug output rather than standard error, and that a stream switching from stereo
 * to mono still sounds on both channels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "encoder_test_support.h"
#include "encoders/audio/audio_errors.h"
#include "encoders/audio/movie_audio_errors.h"
#include "encoders/audio/movie_audio_to_lpcm.h"
#include "runtime/debug_output.h"

namespace lumora::testing {
namespace {

// Discards the tool's output and returns the std::system status, which is 0 on success.
int RunTool(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// Reads the whole file; a missing file gives an empty vector.
std::vector<uint8_t> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// Records the reports and asks to stop once the fraction passes stop_at.
class RecordingTickler : public TickleImplBase {
  public:
    explicit RecordingTickler(double stop_at = 2.0) : stop_at_(stop_at) {}
    void Finish() override {}
    // With > a report exactly equal to stop_at does not stop; the default of 2.0 never stops,
    // since reports reach at most 1.0.
    void Tickle(double fraction) override {
        reports.push_back(fraction);
        if (fraction > stop_at_) SetCancelled(true);
    }
    std::vector<double> reports;

  private:
    double stop_at_;
};

struct MovieCase {
    const char* name;
    const char* make;  // ffmpeg arguments after the inputs, before the output
    const char* file;
    int channels;
};

class MovieAudio : public ::testing::TestWithParam<MovieCase> {};

// A picture and a sound of 2.5 s: a chord on the left, a different one on the right.
const char kInputs[] =
    "-f lavfi -i testsrc=size=64x48:rate=10:duration=2.5 "
    "-f lavfi -i "
    "\"aevalsrc=0.4*sin(2*PI*440*t)+0.1*sin(2*PI*3000*t)|0.3*sin(2*PI*660*t):s=44100:d=2.5\"";

TEST_P(MovieAudio, ConvertsToLpcmEqualToFfmpegsOwnDecode) {
    const MovieCase& c = GetParam();
    TempFolder folder;
    const auto movie = folder / c.file;
    ASSERT_EQ(RunTool(std::string("ffmpeg -v error -y ") + kInputs + " " + c.make +
                      " -threads 1 '" + movie.string() + "'"),
              0);
    // -vn drops the picture; s16be writes raw interleaved big-endian 16-bit samples, the same
    // layout the converter writes.
    ASSERT_EQ(RunTool("ffmpeg -v error -y -i '" + movie.string() + "' -vn -ar 48000 -f s16be '" +
                      (folder / "expected.raw").string() + "'"),
              0);
    RecordingTickler tickler;
    int channels = 0;
    ASSERT_EQ(MovieFileAudioToLpcm(movie.string(), (folder / "out.lpcm").string(),
                                   ProgressRange(&tickler), &channels),
              0);
    EXPECT_EQ(channels, c.channels);
    const auto ours = Read(folder / "out.lpcm");
    const auto expected = Read(folder / "expected.raw");
    // Bytes per frame: two per channel.
    const size_t frame = 2u * c.channels;
    // Pairs of frames only: an odd last frame stays behind.
    const size_t expected_frames = expected.size() / frame / 2 * 2;
    // For example, 480004 expected stereo bytes are 120001 frames, rounded down to 120000, so our
    // file must hold 480000 bytes.
    ASSERT_EQ(ours.size(), expected_frames * frame);
    int worst = 0;
    // Each pair of bytes is one big-endian 16-bit sample, read as signed from both files.
    for (size_t i = 0; i + 1 < ours.size(); i += 2) {
        const int a = static_cast<int16_t>((ours[i] << 8) | ours[i + 1]);
        const int b = static_cast<int16_t>((expected[i] << 8) | expected[i + 1]);
        worst = std::max(worst, std::abs(a - b));
    }
    EXPECT_LE(worst, 1);
    ASSERT_FALSE(tickler.reports.empty());
    EXPECT_EQ(tickler.reports.front(), 0.0);
    EXPECT_EQ(tickler.reports.back(), 1.0);
    // Progress must never go backwards.
    EXPECT_TRUE(std::is_sorted(tickler.reports.begin(), tickler.reports.end()));
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Files, MovieAudio,
    ::testing::Values(MovieCase{"mov_aac", "-c:v mpeg4 -c:a aac -b:a 128k", "aac.mov", 2},
                      MovieCase{"mov_pcm", "-c:v mpeg4 -c:a pcm_s16be", "pcm.mov", 2},
                      MovieCase{"mov_mono", "-c:v mpeg4 -c:a pcm_s16le -ac 1", "mono.mov", 1},
                      MovieCase{"mp4_aac", "-c:v mpeg4 -c:a aac -ar 48000", "aac.mp4", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MovieAudioFaults, FilesWithoutUsableSoundGiveCodesAndNoOutput) {
    TempFolder folder;
    // Video only, so there is no sound stream.
    ASSERT_EQ(RunTool("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -c:v "
                      "mpeg4 -threads 1 '" +
                      (folder / "silent.mov").string() + "'"),
              0);
    // Six channels is more than the converter accepts.
    ASSERT_EQ(RunTool("ffmpeg -v error -y -f lavfi -i "
                      "\"aevalsrc=sin(440*t)|sin(441*t)|sin(442*t)|sin(443*t)|sin(444*t)|sin(445*t)"
                      ":d=1\" -c:a pcm_s16le '" +
                      (folder / "six.mov").string() + "'"),
              0);
    std::ofstream(folder / "garbage.mov") << "not a movie at all";
    // A WAV whose header claims 1,895,873,408 samples a second.
    std::ofstream(folder / "rate.wav", std::ios::binary)
        << std::string(
               "RIFF\x2c\x10\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0"
               "\x80\xbb\x00\x71\x00\x06\x01\xc4\x04\0\x10\0data\0\x10\0\0",
               44)
        << std::string(4096, '\0');
    // missing.mov is never created, so it fails to open just like the text file does.
    const struct {
        const char* file;
        int code;
    } cases[] = {{"silent.mov", kMovieNoSound},
                 {"six.mov", kMovieTooManyChannels},
                 {"garbage.mov", kMovieOpenFailed},
                 {"rate.wav", kMovieDecodeFailed},
                 {"missing.mov", kMovieOpenFailed}};
    for (const auto& c : cases) {
        const auto out = folder / (std::string(c.file) + ".lpcm");
        EXPECT_EQ(MovieFileAudioToLpcm((folder / c.file).string(), out.string(), ProgressRange()),
                  c.code)
            << c.file;
        // Every failure must leave no output file.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.file;
    }
}

TEST(MovieAudioFaults, StopRequestEndsWithMinusTwoAndRemovesTheOutput) {
    TempFolder folder;
    const auto movie = folder / "long.mov";
    // Twenty seconds of sound leaves plenty of reports before the stop at 0.2.
    ASSERT_EQ(
        RunTool(
            "ffmpeg -v error -y -f lavfi -i "
            "\"aevalsrc=0.3*sin(2*PI*440*t)|0.3*sin(2*PI*550*t):s=48000:d=20\" -c:a pcm_s16le '" +
            movie.string() + "'"),
        0);
    RecordingTickler tickler(0.2);
    const auto out = folder / "out.lpcm";
    EXPECT_EQ(MovieFileAudioToLpcm(movie.string(), out.string(), ProgressRange(&tickler)),
              kEncoderCancelled);
    EXPECT_FALSE(std::filesystem::exists(out));
    // The report before the last is below 0.5, and the last report is still 1.0 after a stop.
    EXPECT_LT(tickler.reports[tickler.reports.size() - 2], 0.5);  // it stopped early
    EXPECT_EQ(tickler.reports.back(), 1.0);
}

// A sound file cut short by whole frames still converts; FFmpeg's complaints about it are the
// library's diagnostics, never text on the host's standard error.
TEST(MovieAudioFaults, FFmpegsWarningsReachOnlyTheDebugOutput) {
    TempFolder folder;
    const auto whole = folder / "whole.wav";
    ASSERT_EQ(RunTool("ffmpeg -v error -y -threads 1 -f lavfi -i "
                      "\"aevalsrc=0.3*sin(2*PI*440*t)|0.3*sin(2*PI*550*t):s=48000:d=1\" "
                      "-c:a pcm_s16le '" +
                      whole.string() + "'"),
              0);
    const auto bytes = Read(whole);
    const auto cut = folder / "cut.wav";
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size() - 1000));
    // The variable is unset so that debug output does not go to standard error; the old value is
    // put back at the end.
    const char* variable = std::getenv("LUMORA_DEBUG");
    const std::string saved = variable != nullptr ? variable : "";
    unsetenv("LUMORA_DEBUG");

    ::testing::internal::CaptureStderr();
    // Without a capture in place, the warnings must still not appear on standard error.
    EXPECT_EQ(MovieFileAudioToLpcm(cut.string(), (folder / "quiet.lpcm").string(), ProgressRange()),
              0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // With a capture in place, FFmpeg's lines appear with the "FFmpeg: " prefix in the debug text.
    DebugOutputCapture debug;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MovieFileAudioToLpcm(cut.string(), (folder / "told.lpcm").string(), ProgressRange()),
              0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(debug.Text().find("FFmpeg: [wav @ "), std::string::npos) << debug.Text();
    EXPECT_NE(debug.Text().find("Packet corrupt"), std::string::npos) << debug.Text();
    // Unset was already done, so only a former value needs putting back.
    if (variable != nullptr) setenv("LUMORA_DEBUG", saved.c_str(), 1);
}

// An MPEG audio stream that turns from stereo to mono mid-stream (found by the movie audio fuzz
// harness): the resampler set up for two channels read the mono frames' missing second channel.
// The mono part now converts too, on both output channels.
TEST(MovieAudioFaults, StereoToMonoMidStream) {
    TempFolder folder;
    // Makes a 0.2 s stereo MP2 file and a 0.2 s mono one, both at 48 kHz.
    for (const char* channels : {"2", "1"}) {
        ASSERT_EQ(RunTool(std::string("ffmpeg -v error -y -threads 1 -f lavfi -i "
                                      "\"sine=frequency=440:duration=0.2\" -ac ") +
                          channels + " -ar 48000 -c:a mp2 -b:a 192k -threads 1 -f mp2 '" +
                          (folder / (std::string(channels) + ".mp2")).string() + "'"),
                  0);
    }
    std::vector<uint8_t> bytes = Read(folder / "2.mp2");
    const std::vector<uint8_t> mono = Read(folder / "1.mp2");
    // Appending the mono file's bytes gives one stream whose frames switch from two channels to
    // one.
    bytes.insert(bytes.end(), mono.begin(), mono.end());
    const auto movie = folder / "stereo_to_mono.mp2";
    std::ofstream(movie, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const auto out = folder / "out.lpcm";
    int channels = 0;
    ASSERT_EQ(MovieFileAudioToLpcm(movie.string(), out.string(), ProgressRange(), &channels), 0);
    // The channel count reported is that of the stream's start.
    EXPECT_EQ(channels, 2);
    const std::vector<uint8_t> lpcm = Read(out);
    const size_t frameBytes = 4;  // two 16-bit channels
    // The full stream is 0.4 s long; the bounds of 18240 to 24000 frames (72960 to 96000 bytes)
    // allow for codec delay and padding.
    EXPECT_GE(lpcm.size(), static_cast<size_t>(0.38 * 48000) * frameBytes);
    EXPECT_LE(lpcm.size(), static_cast<size_t>(0.5 * 48000) * frameBytes);
    // The tone of the mono part sounds on both channels.
    uint32_t loudest[2] = {};
    // The scan starts three quarters of the way through the output, well inside the mono part.
    for (size_t at = lpcm.size() / 2 + lpcm.size() / 4; at + frameBytes <= lpcm.size();
         at += frameBytes) {
        for (size_t channel = 0; channel < 2; ++channel) {
            const auto sample =
                static_cast<int16_t>(lpcm[at + 2 * channel] << 8 | lpcm[at + 2 * channel + 1]);
            loudest[channel] = std::max<uint32_t>(loudest[channel], std::abs(sample));
        }
    }
    // A peak above 1000 on each channel shows the tone sounds on both, not just one.
    EXPECT_GT(loudest[0], 1000u);
    EXPECT_GT(loudest[1], 1000u);
}

}  // namespace
}  // namespace lumora::testing
