// The preprocessing and encoding exports on media made by ffmpeg, judged by ffprobe and by
// reading the session files back.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "api/media_preprocessing.h"
#include "build/stop_exceptions.h"
#include "encoders/still/still_bitmap.h"
#include "lumora/lumora.h"
#include "runtime/errors.h"
#include "sessions/audio/audio_param_managers.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Answers stop at the report of the given number (1 is the first); counts every report.
struct StopAt {
    // Zero, the default, never equals a report number, so a StopAt left at zero only counts
    // reports; the stopped runs below take their stop number from such a count.
    int at = 0;
    int reports = 0;
    static char Callback(float, void* user) {
        auto* self = static_cast<StopAt*>(user);
        // The count goes up before the compare, so with at = 3 the first two reports answer 0 (go
        // on) and the third answers 1 (stop).
        return ++self->reports == self->at ? 1 : 0;
    }
};

class PreprocessingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(LM_Init(), 0);
        // mkdtemp replaces the trailing XXXXXX in place, which is why the writable buffer of
        // pattern is passed and pattern is then taken as the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "lumora-prep-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown; every
        // test's media, session files and leftovers live under root_ and go with it.
        fs::remove_all(root_, ignored);
    }

    // Makes a media file with ffmpeg (one thread, so the bytes are the same everywhere).
    std::string Make(const std::string& name, const std::string& arguments) {
        const std::string path = Path(name);
        // -y lets ffmpeg replace an existing file, -nostdin keeps it off the terminal, the single
        // quotes guard the path in the shell, and 2>&1 sends its errors into the pipe that Run
        // drains.
        const std::string command =
            "ffmpeg -v error -nostdin -y " + arguments + " -threads 1 '" + path + "' 2>&1";
        // EXPECT rather than ASSERT, so the path is still returned and a failed make shows up in
        // the test's own checks on the file.
        EXPECT_EQ(Run(command), 0) << command;
        return path;
    }
    std::string Path(const std::string& name) const { return (root_ / name).string(); }

    // The command's exit status; its standard output in *out.
    static int Run(const std::string& command, std::string* out = nullptr) {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        std::string text;
        char buffer[4096];
        // The whole output is read before pclose, so a child that writes a lot never blocks on a
        // full pipe while the parent waits.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        // pclose gives the wait status, so 0 means a normal exit with code 0; -1 from above means
        // the command could not be started.
        const int status = ::pclose(pipe);
        if (out) *out = text;
        return status;
    }

    // The names of the files in the folder, sorted.
    std::vector<std::string> Files() const {
        // Names are sorted so a listing can be compared with a fixed list; subfolders appear by
        // name, their contents do not.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Probe(const std::string& path, const std::string& entries) {
        // -count_frames makes ffprobe decode the first video stream so nb_read_frames is filled
        // in, and nw=1:nk=1 prints bare values one per line, such as 720\n480\n25/1\n; the status
        // is not checked, so a failed probe shows up as text that does not match.
        std::string out;
        Run("ffprobe -v error -count_frames -select_streams v:0 -show_entries " + entries +
                " -of default=nw=1:nk=1 '" + path + "'",
            &out);
        return out;
    }

    std::string Video(const std::string& name, int frames) {
        // An NTSC-sized MPEG-2 elementary stream at 30000/1001 with a group of pictures every 6
        // frames, so 12 frames make two groups.
        return Make(name, "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -frames:v " +
                              std::to_string(frames) + " -c:v mpeg2video -g 6 -f mpeg2video");
    }

    fs::path root_;
};

TEST_F(PreprocessingTest, VideoAndStillGetOneStreamSessionFilesBesideThem) {
    const std::string clip = Video("clip.m2v", 12);
    // A successful preprocess writes its session beside the media as the media path plus .ses,
    // which is what Open reads back.
    ASSERT_EQ(LM_PreprocessM2V(clip.c_str(), nullptr, nullptr), 0);
    DVDSession session;
    ASSERT_EQ(session.Open(clip + ".ses"), 0);
    EXPECT_EQ(session.GetStreamCount(), 1u);

    const std::string still = Make(
        "menu.m2v", "-f lavfi -i testsrc=size=720x480 -frames:v 1 -c:v mpeg2video -f mpeg2video");
    // A still ends with the sequence end code, which ffmpeg's raw muxer leaves out.
    std::ofstream(still, std::ios::app | std::ios::binary).write("\0\0\1\xb7", 4);
    EXPECT_EQ(LM_PreprocessM2VStill(still.c_str()), 0);
    EXPECT_TRUE(fs::exists(still + ".ses"));
}

TEST_F(PreprocessingTest, FailuresLeaveNoSessionFileAndKeepTheMedia) {
    const std::string clip = Video("clip.m2v", 3);
    // An import that makes no stream at all is not one stream.
    try {
        MediaScript::ImportIntoSession(clip, clip + ".ses", 5, nullptr, nullptr);
        ADD_FAILURE() << "no stream was accepted";
    } catch (const BR_X& error) {
        // Only this code passes; another BR_X code fails the expectation and any other exception
        // type fails the test.
        EXPECT_EQ(error.GetCode(), MediaScript::kNotOneStream);
    }
    // Only the clip is left, so the failed import wrote no session file and kept the media.
    EXPECT_EQ(Files(), std::vector<std::string>{"clip.m2v"});

    std::ofstream(Path("noise.m2v")) << "not a video stream at all";
    // Bytes that are not MPEG-2 video and a truncated RIFF give negative answers; the exact code
    // is not pinned, only that the listing below shows no .ses beside either.
    EXPECT_LT(LM_PreprocessM2V(Path("noise.m2v").c_str(), nullptr, nullptr), 0);
    std::ofstream(Path("noise.wav")) << "RIFF but not much else";
    EXPECT_LT(LM_PreprocessWAV(Path("noise.wav").c_str()), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"clip.m2v", "noise.m2v", "noise.wav"}));
    EXPECT_EQ(LM_PreprocessM2V(nullptr, nullptr, nullptr), -1);
    // A media file named like a session file is never overwritten by its session.
    fs::copy_file(clip, Path("clip.ses"));
    EXPECT_EQ(LM_PreprocessM2V(Path("clip.ses").c_str(), nullptr, nullptr), -1);
    // A size equal to the clip's shows the file was neither replaced by session data nor
    // truncated.
    EXPECT_EQ(fs::file_size(Path("clip.ses")), fs::file_size(clip));
}

// Works in another current folder for its lifetime.
class CurrentFolder {
  public:
    // The previous folder is saved before the change, so the destructor puts it back even when an
    // ASSERT inside the scope returns early; the current folder is process-wide, so relative paths
    // given to the exports resolve here.
    explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(previous_); }

  private:
    fs::path previous_;
};

TEST_F(PreprocessingTest, RelativePathsAreReadFromTheCurrentFolderAndNoSourceIsOverwritten) {
    const std::string clip = Video("clip.m2v", 12);
    const std::string movie =
        Make("tone.mov",
             "-f lavfi -i testsrc=size=352x240 -f lavfi "
             "-i sine=duration=0.2 -frames:v 2 -ar 48000 -c:v mpeg4 -c:a pcm_s16le");
    const auto size = fs::file_size(movie);
    {
        CurrentFolder here(root_);
        // A bare relative name resolves against root_, and its session lands beside it, as checked
        // after the scope.
        EXPECT_EQ(LM_PreprocessM2V("clip.m2v", nullptr, nullptr), 0);
        // tone.mov and ./tone.mov are the same file, so an export whose output is its own source
        // must answer -1.
        EXPECT_EQ(LM_PreprocessQTFileAudio("tone.mov", "./tone.mov", nullptr, nullptr), -1);
        // Up one folder and back into root_ is a third spelling of the same movie, which must be
        // refused as well.
        const std::string again = "../" + root_.filename().string() + "/tone.mov";
        EXPECT_EQ(LM_EncodeQuicktimeMovie("tone.mov", again.c_str(), 4000000, 1, 1, 352, 240, 1,
                                          nullptr, nullptr, 0, 1),
                  -1);
    }
    EXPECT_TRUE(fs::exists(clip + ".ses"));
    // The unchanged size shows that neither refused export wrote into the source.
    EXPECT_EQ(fs::file_size(movie), size);
}

TEST_F(PreprocessingTest, WavBecomesLinearPcmInItsSession) {
    const std::string wav = Make(
        "tone.wav", "-f lavfi -i sine=frequency=440:duration=0.5 -ar 48000 -ac 2 -c:a pcm_s16le");
    ASSERT_EQ(LM_PreprocessWAV(wav.c_str()), 0);
    DVDSession session;
    ASSERT_EQ(session.Open(wav + ".ses"), 0);
    EXPECT_EQ(session.GetStreamCount(), 1u);
}

TEST_F(PreprocessingTest, MovieSoundRecordsItsChannelsAndDecodesToTheSourceSamples) {
    const std::string movie = Make("mono.mov",
                                   "-f lavfi -i sine=frequency=440:duration=0.5 -ar 48000 -ac 1 "
                                   "-c:a pcm_s16le");
    const std::string audio = Path("mono.lpcm");
    using Export = int32_t (*)(const char*, const char*, LM_ProgressProc, void*);
    // The braces give both exports one pointer type so a single list holds them; both write the
    // same audio path, so the bytes compared after the loop are those of the second export.
    for (Export run : {Export{LM_PreprocessQTFileAudio}, Export{LM_PreprocessQTMovieAudio}}) {
        ASSERT_EQ(run(movie.c_str(), audio.c_str(), nullptr, nullptr), 0);
        DVDSession session;
        ASSERT_EQ(session.Open(audio + ".ses"), 0);
        DVDStream stream;
        ASSERT_EQ(session.OpenStream(session.StreamInfoBegin().GetUniqueID(), stream), 0);
        // dynamic_cast gives null when the stream's parameters are not PCM, which the next
        // assertion turns into a failure.
        auto* params = dynamic_cast<PCMAudioParamManager*>(stream.GetParamManager());
        ASSERT_NE(params, nullptr);
        int32_t channels = 0;
        EXPECT_EQ(params->GetChannels(channels), 0);
        EXPECT_EQ(channels, 1);
    }
    std::string expected;
    // ffmpeg decodes the same movie to raw 16-bit big-endian samples at 48000 Hz on stdout; the
    // written LPCM must match these bytes exactly.
    ASSERT_EQ(Run("ffmpeg -v error -nostdin -i '" + movie + "' -f s16be -ar 48000 -", &expected),
              0);
    std::ifstream in(audio, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(written.size(), expected.size());
    // EXPECT_TRUE on the comparison keeps gtest from printing both sample buffers when they
    // differ.
    EXPECT_TRUE(written == expected) << "the LPCM differs from ffmpeg's samples";
}

TEST_F(PreprocessingTest, StillEncodeTakesDvdSizesOnly) {
    const auto bitmap = [](int width, int height) {
        // A 40-byte DIB info header followed by width * height * 3 pixel bytes with no row
        // padding; the first three 32-bit fields are header size, width and height.
        std::vector<uint8_t> dib(40 + static_cast<size_t>(width) * height * 3);
        const int32_t header[] = {40, width, height};
        std::memcpy(dib.data(), header, sizeof header);
        // One colour plane and 24 bits per pixel; every other header field stays zero.
        dib[12] = 1;
        dib[14] = 24;
        // The i * 7 % 251 pattern varies the pixels so the encoder gets a picture that is not
        // flat.
        for (size_t i = 40; i < dib.size(); ++i) dib[i] = static_cast<uint8_t>(i * 7 % 251);
        return dib;
    };
    struct Case {
        int width, height, ntsc;
        int32_t result;
        const char* probe;  // width, height, frame rate
    };
    // NTSC and PAL frame sizes encode at their DVD frame rates; 640x480 must give -1 and no file.
    for (const Case& c : {Case{720, 480, 1, 0, "720\n480\n30000/1001\n"},
                          Case{720, 576, 0, 0, "720\n576\n25/1\n"}, Case{640, 480, 1, -1, ""}}) {
        // 720 by 480 gives the key 720480, which labels the trace and names the output, so no two
        // cases share a path.
        SCOPED_TRACE(c.width * 1000 + c.height);
        const std::vector<uint8_t> dib = bitmap(c.width, c.height);
        LM_Bitmap* handle = LM_NewBitmap(dib.data());
        ASSERT_NE(handle, nullptr);
        const std::string path = Path("still" + std::to_string(c.width * 1000 + c.height) + ".m2v");
        EXPECT_EQ(LM_StillEncode(handle, path.c_str(), c.ntsc), c.result);
        LM_DisposeBitmap(handle);
        if (c.result != 0) {
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        EXPECT_LT(fs::file_size(path), 229376u);
        EXPECT_EQ(Probe(path, "stream=width,height,r_frame_rate"), c.probe);
        EXPECT_EQ(LM_StillEncode(handle, path.c_str(), c.ntsc), -1);  // disposed handle
    }
}

// A grey picture of the size.
class GreyBitmap : public StillBitmap {
  public:
    GreyBitmap(int width, int height) : width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Every row is the same mid grey, 128 in each of R, G and B, whatever the row index; width_ *
    // 3 bytes are filled.
    void ReadRowRgb(int, uint8_t* rgb) const override { std::memset(rgb, 128, width_ * 3); }

  private:
    int width_, height_;
};

// Answers stop to the report of the fraction given.
class StopAtFraction : public MediaScript::Progress {
  public:
    explicit StopAtFraction(float fraction) : fraction_(fraction) {}
    void SetStatus(std::string_view, float) override {}
    // Stop is answered only for a report exactly equal to fraction_, so a stop happens only if the
    // encoder reports that exact float.
    bool Report(float fraction) override { return fraction == fraction_; }

  private:
    float fraction_;
};

TEST_F(PreprocessingTest, AStillStoppedBeforeOrAfterEncodingLeavesNoFile) {
    const std::string path = Path("still.m2v");
    // The test takes 0.66 and 1.0 as reports before and after encoding; a stop at either must
    // throw CancelException and leave no output file.
    for (float at : {0.66f, 1.0f}) {
        StopAtFraction progress(at);
        EXPECT_THROW(MediaScript::StillEncode(GreyBitmap(720, 480), path, 1, 1, 1, &progress, 0),
                     CancelException);
        EXPECT_FALSE(fs::exists(path)) << at;
    }
    // 2.0 is not expected among the reports, so this run goes to the end and writes the file
    // probed below.
    StopAtFraction never(2.0f);
    MediaScript::StillEncode(GreyBitmap(352, 288), path, 0, 1, 1, &never, 0);
    EXPECT_EQ(Probe(path, "stream=width,height,r_frame_rate"), "352\n288\n25/1\n");
}

TEST_F(PreprocessingTest, TranscodedMoviesKeepEveryPictureAndPreprocess) {
    const std::string avi = Make("clip.avi",
                                 "-f lavfi -i testsrc=size=320x240:rate=25 -frames:v 5 "
                                 "-c:v mpeg4 -pix_fmt yuv420p");
    const std::string mov =
        Make("clip.mov", "-f lavfi -i testsrc=size=720x576:rate=25 -frames:v 4 -c:v mjpeg");
    struct Case {
        const char* name;
        std::function<int32_t(const char*)> run;
        std::string source;
    };
    const Case cases[] = {
        {"avi",
         [&](const char* out) {
             return LM_EncodeAVIFile(avi.c_str(), out, 6000000, 1, 1, 720, 480, 1, nullptr, nullptr,
                                     0, 1);
         },
         avi},
        {"mov",
         [&](const char* out) {
             return LM_EncodeQuicktimeMovie(mov.c_str(), out, 8000000, 0, 1, 720, 576, 2, nullptr,
                                            nullptr, 0, 1);
         },
         mov},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = Path(std::string(c.name) + ".m2v");
        ASSERT_EQ(c.run(out.c_str()), 0);
        // ffprobe counts the decoded pictures of both files; equal counts are taken as every
        // picture kept through the transcode.
        EXPECT_EQ(Probe(out, "stream=nb_read_frames"), Probe(c.source, "stream=nb_read_frames"));
        EXPECT_EQ(LM_PreprocessM2V(out.c_str(), nullptr, nullptr), 0);
    }
    const std::string refused = Path("refused.m2v");
    // A 640x480 output and an absent input are both refused with -1, and neither leaves
    // refused.m2v behind.
    EXPECT_EQ(LM_EncodeAVIFile(avi.c_str(), refused.c_str(), 6000000, 1, 1, 640, 480, 1, nullptr,
                               nullptr, 0, 1),
              -1);
    EXPECT_EQ(LM_EncodeAVIFile(Path("absent.avi").c_str(), refused.c_str(), 6000000, 1, 1, 720, 480,
                               1, nullptr, nullptr, 0, 1),
              -1);
    EXPECT_FALSE(fs::exists(refused));
}

TEST_F(PreprocessingTest, AStopReturnsMinusTwoAndLeavesNothing) {
    const std::string clip = Video("clip.m2v", 24);
    const std::string movie = Make("sound.mov",
                                   "-f lavfi -i sine=frequency=440:duration=2 -ar 48000 -ac 2 "
                                   "-c:a pcm_s16le");
    const std::string avi = Make("pictures.avi",
                                 "-f lavfi -i testsrc=size=352x240:rate=30000/1001 -frames:v 4 "
                                 "-c:v mpeg4");
    const std::string audio = Path("sound.lpcm");
    const std::string video = Path("pictures.m2v");
    // The folder once all sources exist; every stopped run must leave exactly this listing.
    const std::vector<std::string> sources = Files();
    struct Case {
        const char* name;
        std::function<int32_t(LM_ProgressProc, void*)> run;
    };
    const Case cases[] = {
        {"m2v", [&](LM_ProgressProc p, void* u) { return LM_PreprocessM2V(clip.c_str(), p, u); }},
        {"qt file",
         [&](LM_ProgressProc p, void* u) {
             return LM_PreprocessQTFileAudio(movie.c_str(), audio.c_str(), p, u);
         }},
        {"qt movie",
         [&](LM_ProgressProc p, void* u) {
             return LM_PreprocessQTMovieAudio(movie.c_str(), audio.c_str(), p, u);
         }},
        {"avi",
         [&](LM_ProgressProc p, void* u) {
             return LM_EncodeAVIFile(avi.c_str(), video.c_str(), 4000000, 1, 1, 352, 240, 1, p, u,
                                     0, 1);
         }},
        {"movie",
         [&](LM_ProgressProc p, void* u) {
             return LM_EncodeQuicktimeMovie(avi.c_str(), video.c_str(), 4000000, 1, 1, 352, 240, 1,
                                            p, u, 0, 1);
         }},
    };
    for (const Case& c : cases) {
        StopAt counted;
        // A StopAt of zero never stops, so this first run finishes and tells how many reports a
        // full run makes.
        ASSERT_EQ(c.run(StopAt::Callback, &counted), 0) << c.name;
        ASSERT_GE(counted.reports, 3) << c.name;
        // What the finished run made goes before the stopped runs.
        for (const std::string& made : Files()) {
            if (std::find(sources.begin(), sources.end(), made) == sources.end()) {
                // remove_all also clears folders a run may make, so each stopped run starts from
                // the sources alone.
                fs::remove_all(root_ / made);
            }
        }
        // With 10 reports the stops land on reports 1 and 5; with 3, both land on report 1.
        for (int at : {1, counted.reports / 2}) {
            SCOPED_TRACE(std::string(c.name) + " stopped at report " + std::to_string(at));
            StopAt stop{at};
            // -2 is the stop answer; the listing must equal the snapshot, so a stopped run leaves
            // neither its output nor a session file.
            EXPECT_EQ(c.run(StopAt::Callback, &stop), -2);
            EXPECT_EQ(Files(), sources);
        }
    }
}

}  // namespace
}  // namespace lumora
