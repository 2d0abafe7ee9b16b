// Writes seed inputs that only the engine's own writers make, for scripts/fuzz.sh:
//   fuzz_seeds OUT MEDIA...
// OUT/ifo gets fresh DVD-Audio information files, OUT/subpicture coded subpicture units in the
// subpicture harness's form, and OUT/sessions and OUT/script the session and stream files of a
// session that imports each MEDIA file (name.m2v as video, .mp2 as MPEG audio, .ac3 as AC-3).
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/paths/file_location.h"
#include "fuzz_support.h"
#include "records/amgi.h"
#include "records/asvsi.h"
#include "records/atsi.h"
#include "records/sappt.h"
#include "runtime/pixmap.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/video/video_stream_classes.h"
#include "subpicture_codec/subpicture_rle.h"

namespace {

namespace fs = std::filesystem;
using lumora::Byte;

// The prefix holds the harness's header bytes, written raw before the text; trunc replaces any
// earlier seed of the same name.
void WriteFile(const fs::path& path, const std::vector<Byte>& prefix, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(prefix.data()),
              static_cast<std::streamsize>(prefix.size()));
    out << text;
}

// Reads the whole file in binary mode, so any bytes after the text, such as appended header data,
// are kept.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Requiring N == 13 accepts only a 12-character literal plus its terminator; each of the 12 atoms
// gets one character, and the terminator is never stored.
template <size_t N>
void Identify(std::array<lumora::BSPAtom, 12>& field, const char (&text)[N]) {
    static_assert(N == 13);
    for (size_t i = 0; i < 12; ++i) field[i].Set(static_cast<uint8_t>(text[i]));
}

// Lays the record out from offset 0, writes it into memory, then saves those bytes with no text
// after them.
template <class R>
void WriteRecord(R& record, const fs::path& path) {
    record.Layout(0, nullptr);
    lumora::MemorySink sink;
    record.Write(sink, false);
    WriteFile(path, sink.Bytes(), "");
}

// Each record is attached and cleared before its identifier is set, so every seed is a blank
// record of one kind. The identifiers are the ones the information-record harness compares with
// its input's first twelve bytes.
void WriteInformationFiles(const fs::path& folder) {
    lumora::AMGI manager;
    manager.Attach();
    manager.Clear();
    Identify(manager.AMGI_MAT.AMG_ID, "DVDAUDIO-AMG");
    WriteRecord(manager, folder / "audio_manager.ifo");
    lumora::ATSI titleSet;
    titleSet.Attach();
    titleSet.Clear();
    Identify(titleSet.ATSI_MAT.ATS_ID, "DVDAUDIO-ATS");
    WriteRecord(titleSet, folder / "audio_title_set.ifo");
    lumora::ASVSI stills;
    stills.Attach();
    stills.Clear();
    Identify(stills.ASVUI.identifier, "DVDAUDIOASVS");
    WriteRecord(stills, folder / "audio_stills.ifo");
    lumora::SAPPT pointers;
    pointers.Attach();
    pointers.Clear();
    Identify(pointers.SAPPTI.identifier, "DVDAUDIOSAPP");
    WriteRecord(pointers, folder / "audio_play_pointers.ifo");
}

// A unit of a picture of stripes and a square: mode byte 0, the picture's size, then the unit.
void WriteSubpictureUnit(const fs::path& path, uint32_t width, uint32_t height) {
    // Pixels inside the open rectangle between the quarter and half marks get index 3; all others
    // cycle 0..2 by x / 3 + y, giving diagonal stripes three columns wide. At 32 by 8 the square
    // covers x 9..15 on row 3 only.
    lumora::WinPIPixmap picture(width, height, 8);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const bool square = x > width / 4 && x < width / 2 && y > height / 4 && y < height / 2;
            picture.SetIndex(static_cast<int16_t>(y), static_cast<int16_t>(x),
                             square ? 3 : static_cast<uint8_t>((x / 3 + y) % 3));
        }
    }
    // The coder fills part of this 64 KiB buffer and reports the bytes used in count, which
    // decides how much follows the header.
    std::vector<Byte> coded(64 * 1024);
    int32_t count = 0;
    std::vector<int32_t> lineOffsets;
    lumora::EncodeSubpictureRLE(picture, coded, count, lineOffsets);
    // The unit size counts the unit header as well as the coded bytes.
    const uint32_t unitSize = lumora::kUnitHeaderBytes + static_cast<uint32_t>(count);
    // Mode 0, then width - 1 and height - 1 as two bytes each, high byte first, then the unit size
    // twice in the same form. At 90 by 21 the sizes are stored as 0, 89 and 0, 20.
    std::vector<Byte> bytes{0,
                            static_cast<Byte>((width - 1) >> 8),
                            static_cast<Byte>(width - 1),
                            static_cast<Byte>((height - 1) >> 8),
                            static_cast<Byte>(height - 1),
                            static_cast<Byte>(unitSize >> 8),
                            static_cast<Byte>(unitSize),
                            static_cast<Byte>(unitSize >> 8),
                            static_cast<Byte>(unitSize)};
    bytes.insert(bytes.end(), coded.begin(), coded.begin() + count);
    WriteFile(path, bytes, "");
}

// The session harness's index of a stream type (types 1..10).
Byte StreamTypeIndex(int32_t type) {
    // Maps stream types 1..10 onto 0..9.
    return static_cast<Byte>(type - 1);
}

// Replaces the value of the first "key = value;" in the text after the anchor.
std::string Replaced(std::string text, const std::string& key, const std::string& value,
                     const std::string& anchor = "") {
    // With no anchor the search starts at 0, because finding an empty string answers 0. A missing
    // anchor makes both finds answer npos, so the text comes back unchanged.
    const size_t at = text.find(key + " = ", text.find(anchor));
    if (at == std::string::npos) return text;
    // Skips the key and the three characters " = "; the value runs to the next semicolon, or to
    // the end of the text when none follows.
    const size_t start = at + key.size() + 3;
    return text.replace(start, text.find(';', start) - start, value);
}

// The date the engine reads of the session harness's media file.
int32_t MediaDate(const fs::path& folder) {
    // An empty scratch file gets kMediaTime as both access and modification time, and FileSpec
    // reads it back, so the result is the date in the engine's own form.
    const fs::path path = folder / "dated";
    WriteFile(path, {}, "");
    const struct timespec times[2] = {{lumora::fuzz::kMediaTime, 0}, {lumora::fuzz::kMediaTime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    const int32_t date = lumora::FileSpec(path.string()).ModifiedDate();
    fs::remove(path);
    return date;
}

// The session harness's third form: a video stream file that describes the harness's media file
// (so that its stored headers are used) and whose header data file is "s_1.dat" beside it.
void WriteWithHeaderData(const fs::path& seed, std::string text, const fs::path& data) {
    // The two Path keys are told apart by the RawFile and ParamDataFile anchors found before each
    // of them.
    text = Replaced(text, "AssetModDate", std::to_string(MediaDate(seed.parent_path())));
    text = Replaced(text, "AssetSize", std::to_string(lumora::fuzz::kMediaBytes) + "ULL");
    text = Replaced(text, "Path", "\"./a.m2v\"", "RawFile");
    text = Replaced(text, "Path", "\"./s_1.dat\"", "ParamDataFile");
    // Mode 2, then the text length as two bytes, high byte first; the header data file's bytes
    // follow the text directly, and the length marks where the text ends.
    const std::vector<Byte> head{2, static_cast<Byte>(text.size() >> 8),
                                 static_cast<Byte>(text.size())};
    WriteFile(seed, head, text + ReadFile(data));
}

void WriteSessionFiles(const fs::path& out, const std::vector<std::string>& media) {
    const fs::path work = out / "session_work";
    fs::create_directories(work);
    std::vector<std::pair<std::string, int32_t>> imports;
    {
        lumora::DVDSession session;
        if (session.Create((work / "seed.ses").string()) != 0) return;
        for (const std::string& file : media) {
            const std::string extension = fs::path(file).extension().string();
            // Only .m2v, .mp2 and .ac3 map to an import type (2, 3, 4); any other media file is
            // skipped.
            const int32_t importType = extension == ".m2v"   ? 2
                                       : extension == ".mp2" ? 3
                                       : extension == ".ac3" ? 4
                                                             : 0;
            if (importType == 0) continue;
            // Imports a copy inside the work folder, which is removed at the end, so the given
            // media files are only read.
            const fs::path copy = work / fs::path(file).filename();
            fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
            std::vector<lumora::DVDStream> list;
            // A failed import or an empty stream list skips the file; only the first stream of
            // each import is reparsed and recorded.
            if (session.Import(copy.string(), importType, list) != 0 || list.empty()) continue;
            list.front().Reparse(nullptr, nullptr);
            imports.emplace_back(list.front().GetStreamFilePath(), list.front().GetStreamType());
        }
        session.Save();
    }
    const std::string sessionText = ReadFile(work / "seed.ses");
    // The session harness seed gets mode byte 0 before the text, and the script seed gets the bare
    // text.
    WriteFile(out / "sessions" / "seed.ses", {0}, sessionText);
    WriteFile(out / "script" / "seed.ses", {}, sessionText);
    int index = 0;
    for (const auto& [path, type] : imports) {
        const std::string name = "stream" + std::to_string(index++) + ".str";
        const std::string text = ReadFile(path);
        // Stream seeds carry mode 1 and the type index. Each .dat file in the stream file's folder
        // also yields a third-form seed named after the stream plus .dat.
        WriteFile(out / "sessions" / name, {1, StreamTypeIndex(type)}, text);
        WriteFile(out / "script" / name, {}, text);
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            if (entry.path().extension() == ".dat")
                WriteWithHeaderData(out / "sessions" / (name + ".dat"), text, entry.path());
        }
    }
    fs::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
    // Without OUT the tool prints its usage and answers 2. With no MEDIA it still writes the
    // information, subpicture and session seeds.
    if (argc < 2) {
        std::fputs("usage: fuzz_seeds OUT MEDIA...\n", stderr);
        return 2;
    }
    const fs::path out = argv[1];
    for (const char* folder : {"ifo", "subpicture", "sessions", "script"})
        fs::create_directories(out / folder);
    // Stream classes are registered before any session is created or imported into.
    lumora::RegisterVideoStreamClasses();
    lumora::RegisterAudioStreamClasses();
    WriteInformationFiles(out / "ifo");
    WriteSubpictureUnit(out / "subpicture" / "unit_32x8", 32, 8);
    WriteSubpictureUnit(out / "subpicture" / "unit_90x21", 90, 21);
    WriteSessionFiles(out, std::vector<std::string>(argv + 2, argv + argc));
    return 0;
}
