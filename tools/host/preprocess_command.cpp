/*
 * Turns each media operand into the library's session file. The LM_* preprocessing call is chosen
 * by the file's extension and, for MPEG video, by its picture count. AVI files and bitmaps take
 * two steps: an intermediate .m2v is encoded beside the source, then that file is preprocessed.
 * The intermediate is removed when the second step fails or a stop arrives. Every problem is told
 * on err as one line naming the operand as typed, with a remedy, and the first failing file ends
 * the run.
 */
#include "host/preprocess_command.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "host/bitmap_file.h"
#include "host/call_report.h"
#include "host/progress_bar.h"
#include "host/stop_request.h"
#include "lumora/lumora.h"

namespace lumora::host {
namespace {

// Codes the exports answer that a person can act on.
constexpr int32_t kStopped = -2;
constexpr int32_t kNotOneStream = -19016;
constexpr int32_t kStillTooLarge = -19022;

// What the transcoder makes of an AVI file: NTSC MPEG-2, full size, 4:3, 6 Mbit/s.
constexpr uint32_t kAviBitRate = 6000000;

// Only the path's characters are lowered, so suffixes must be given in lower case; "CLIP.M2V"
// matches ".m2v".
bool EndsWith(const std::string& path, const std::string& suffix) {
    if (path.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

// True when the MPEG video file holds exactly one picture start code.
bool HoldsOnePicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    int pictures = 0;
    uint32_t window = 0xFFFFFFFF;
    // The window holds the last four bytes read. It starts as all ones, so no code can be found
    // before four real bytes have been read. Scanning stops at the second picture. A file that
    // cannot be opened counts no pictures, so it is taken as video.
    for (std::istreambuf_iterator<char> it(in), end; it != end && pictures < 2; ++it) {
        window = (window << 8) | static_cast<unsigned char>(*it);
        if (window == 0x00000100) ++pictures;
    }
    return pictures == 1;
}

// One line naming the file, what went wrong and what to do; exit 1 (130 for a stop).
int Refuse(std::FILE* err, const std::string& path, const std::string& what) {
    std::fprintf(err, "lumora: %s: %s\n", path.c_str(), what.c_str());
    return kExitFailed;
}

// A stop and the two known codes get their own messages. Any other nonzero result names the call
// and its code, then adds fix.
int Explain(std::FILE* err, const std::string& path, const char* call, int32_t result,
            const std::string& fix) {
    if (result == 0) return kExitDone;
    if (result == kStopped) {
        std::fprintf(err, "lumora: %s: stopped; nothing was left behind\n", path.c_str());
        return kExitStopped;
    }
    if (result == kNotOneStream) {
        return Refuse(err, path, "does not hold exactly one stream; give a single-stream file");
    }
    if (result == kStillTooLarge) {
        return Refuse(err, path, "is too detailed for a 224 KB menu still; simplify the picture");
    }
    return Refuse(err, path,
                  std::string(call) + " failed with code " + std::to_string(result) + "; " + fix);
}

// The unlink result is ignored, so a file that is already gone is not an error.
void Remove(const std::string& path) {
    ::unlink(path.c_str());
}

// Runs a call with the host's progress bar and stop request; its result is told by Explain.
int32_t WithProgress(const std::function<int32_t(LM_ProgressProc, void*)>& work) {
    // Unlike CallWithProgress, this neither clears the stop request nor reports, leaving the
    // result to Explain.
    ProgressBar bar = ProgressBar::OnStandardError();
    const int32_t result = work(ProgressBar::Callback, &bar);
    bar.Finish();
    return result;
}

// A second step that turns an intermediate file into its session file; the intermediate goes
// when the step does not finish.
int PreprocessMade(std::FILE* err, const std::string& source, const std::string& made, bool still) {
    const int32_t result =
        still ? LM_PreprocessM2VStill(made.c_str()) : WithProgress([&](LM_ProgressProc p, void* u) {
            return LM_PreprocessM2V(made.c_str(), p, u);
        });
    // A step that finished while Ctrl-C was pressed still counts as stopped. Both the made +
    // ".ses" output and the intermediate are removed.
    if (result == 0 && StopRequested()) {
        Remove(made + ".ses");
        Remove(made);
        return Explain(err, source, "", kStopped, "");
    }
    // After a failure only the intermediate is removed; after success it stays beside its session
    // file.
    if (result != 0) Remove(made);
    return Explain(err, source, still ? "LM_PreprocessM2VStill" : "LM_PreprocessM2V", result,
                   "the encoded stream could not be read back");
}

int PreprocessBitmap(std::FILE* err, const std::string& shown, const std::string& path) {
    std::string why;
    const std::vector<uint8_t> bytes = ReadPackedBitmap(path, why);
    if (bytes.empty()) return Refuse(err, shown, why + "; give a .bmp file");
    LM_Bitmap* bitmap = LM_NewBitmap(bytes.data());
    if (bitmap == nullptr) {
        return Refuse(err, shown, "is not a bitmap the library reads; save it as a 24-bit .bmp");
    }
    // A bitmap of PAL height becomes a PAL still, any other an NTSC one.
    const bool pal = bytes.size() >= 12 && (bytes[8] | bytes[9] << 8) == 576;
    const std::string still = path + ".m2v";
    const int32_t result = LM_StillEncode(bitmap, still.c_str(), pal ? 0 : 1);
    LM_DisposeBitmap(bitmap);
    // A -1 answer is told as a wrong picture size.
    if (result == -1) {
        return Refuse(err, shown,
                      "a menu picture must be 720x480 (NTSC) or 720x576 (PAL); resize it");
    }
    if (result != 0) return Explain(err, shown, "LM_StillEncode", result, "check the bitmap");
    // A stop during encoding drops the still before the second step begins.
    if (StopRequested()) {
        Remove(still);
        return Explain(err, shown, "", kStopped, "");
    }
    return PreprocessMade(err, shown, still, true);
}

int PreprocessOne(std::FILE* err, const std::string& operand) {
    // Readability is checked before the kind, since KindOfFile reads MPEG files.
    if (::access(operand.c_str(), R_OK) != 0) {
        return Refuse(err, operand, "cannot be read; check the path and its permissions");
    }
    // The library is given absolute paths; every message names the operand as typed.
    const std::string path = std::filesystem::absolute(operand).string();
    const std::string& shown = operand;
    switch (KindOfFile(path)) {
        case MediaKind::Video:
            return Explain(err, shown, "LM_PreprocessM2V",
                           WithProgress([&](LM_ProgressProc p, void* u) {
                               return LM_PreprocessM2V(path.c_str(), p, u);
                           }),
                           "give an MPEG-2 video elementary stream");
        case MediaKind::Still:
            return Explain(err, shown, "LM_PreprocessM2VStill", LM_PreprocessM2VStill(path.c_str()),
                           "give a one-picture MPEG-2 still");
        case MediaKind::Wav:
            return Explain(err, shown, "LM_PreprocessWAV", LM_PreprocessWAV(path.c_str()),
                           "give a 48 kHz 16-bit WAV file");
        case MediaKind::MovieSound: {
            const std::string audio = path + ".lpcm";
            return Explain(err, shown, "LM_PreprocessQTFileAudio",
                           WithProgress([&](LM_ProgressProc p, void* u) {
                               return LM_PreprocessQTFileAudio(path.c_str(), audio.c_str(), p, u);
                           }),
                           "give a movie with a sound track");
        }
        case MediaKind::AviVideo: {
            // For clip.avi, the intermediate is the absolute path of clip.avi with .m2v appended.
            // It then goes through the same second step as a video file.
            const std::string video = path + ".m2v";
            const int32_t result = WithProgress([&](LM_ProgressProc p, void* u) {
                return LM_EncodeAVIFile(path.c_str(), video.c_str(), kAviBitRate, 1, 1, 720, 480, 1,
                                        p, u, 0, 1);
            });
            if (result != 0) {
                return Explain(err, shown, "LM_EncodeAVIFile", result,
                               "give an AVI file with a video track");
            }
            return PreprocessMade(err, shown, video, false);
        }
        case MediaKind::Bitmap:
            return PreprocessBitmap(err, shown, path);
        case MediaKind::Unknown:
            break;
    }
    return Refuse(err, shown,
                  "is of no kind preprocessing takes; give .m2v, .wav, .mov, .avi or .bmp");
}

}  // namespace

MediaKind KindOfFile(const std::string& path) {
    if (EndsWith(path, ".m2v") || EndsWith(path, ".mpv")) {
        // .m2v and .mpv files are read to count their pictures: one picture makes a still, and
        // none or several make a video.
        return HoldsOnePicture(path) ? MediaKind::Still : MediaKind::Video;
    }
    if (EndsWith(path, ".wav")) return MediaKind::Wav;
    if (EndsWith(path, ".mov")) return MediaKind::MovieSound;
    if (EndsWith(path, ".avi")) return MediaKind::AviVideo;
    if (EndsWith(path, ".bmp")) return MediaKind::Bitmap;
    return MediaKind::Unknown;
}

int Preprocess(const std::vector<std::string>& operands, std::FILE* out, std::FILE* err) {
    const int init = ReportCall("LM_Init", LM_Init(), err);
    if (init != kExitDone) return init;
    // A Ctrl-C pressed before this point is dropped. One pressed later stops the run before the
    // next file.
    ClearStop();
    for (const std::string& path : operands) {
        if (StopRequested()) return Explain(err, path, "", kStopped, "");
        const int status = PreprocessOne(err, path);
        // Files already preprocessed keep their session files when a later one fails.
        if (status != kExitDone) return status;
        std::fprintf(out, "%s: preprocessed\n", path.c_str());
    }
    return kExitDone;
}

}  // namespace lumora::host
