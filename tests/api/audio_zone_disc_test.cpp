// A disc with a DVD-Audio zone, built by "lumora build" from a script that "lumora author" wrote
// and this test extended: an LPCM title set (a 16-bit 48 kHz object of two tracks and a 24-bit
// 96 kHz object with real-time information), an MLP title set (16-bit 44.1 kHz and 24-bit
// 96 kHz objects) and the video title set offered to audio players, their sources made by sox
// and ffmpeg; a third build adds a still set. Readers that share no code with the engine judge
// it: the information files read by byte offset, every pack parsed from the program-stream
// layout, the forward decoder model, ffmpeg and ffprobe, and libdvdread on the video folder,
// which must not change with the zone.
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mux/audio_zone_pack_parser.h"
#include "mux/pstd_checker.h"
#include "navigation/audio_ifo_reader.h"
#include "support/run_command.h"
#include "support/session_media.h"
#include "tree/avtree.h"
#include "tree/text_parser.h"
#include "tree/text_writer.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using audio_ifo::Be;
using audio_ifo::Bits;
using testing::ParseAudioZonePack;
using testing::RunCommand;

constexpr size_t kSector = 2048;
constexpr int64_t kTicks90k = 90000;

/// A track of an audio object and the play times of its index points, in seconds.
struct TrackSpec {
    std::string name;
    std::vector<double> cells;
    std::string isrc;
    std::string upc;
};

/// An audio object of the zone: the title set it belongs to, its coding, whether it carries
/// real-time information, its tracks and the one program chain (a title of its own) that plays
/// them.
struct ObjectSpec {
    std::string name;
    int set;
    bool mlp;
    int bits;
    int rate;
    bool rti;
    std::vector<TrackSpec> tracks;
    std::string chain;
    int group;
    int title;

    double Seconds() const {
        double total = 0;
        for (const TrackSpec& track : tracks)
            for (double cell : track.cells) total += cell;
        return total;
    }
    /// Access units per second: 1200 in the 48 kHz family, 1102.5 in the 44.1 kHz one.
    double UnitsPerSecond() const { return rate % 48000 == 0 ? 1200.0 : 1102.5; }
    /// Samples of one channel in one access unit.
    int UnitSamples() const { return static_cast<int>(rate / UnitsPerSecond()); }
    /// Bytes of one LPCM access unit of two channels.
    int FrameBytes() const { return UnitSamples() * 2 * bits / 8; }
};

const std::vector<ObjectSpec>& Objects() {
    static const std::vector<ObjectSpec> objects = {
        {"aob16",
         1,
         false,
         16,
         48000,
         false,
         {{"t16a", {1.0}, "AAB120034567", "1234567890128"}, {"t16b", {0.5, 0.5}, "", ""}},
         "p16",
         1,
         1},
        {"aob24", 1, false, 24, 96000, true, {{"t24", {1.0}, "", ""}}, "p24", 1, 2},
        {"aobmlp", 2, true, 16, 44100, false, {{"tmlp", {0.8, 2.0}, "", ""}}, "pmlp", 2, 1},
        {"aobmlp96", 2, true, 24, 96000, false, {{"tmlp96", {1.0}, "", ""}}, "pmlp96", 2, 2},
    };
    return objects;
}

// Codes of the audio attribute fields: word length and sampling frequency.
int WordLengthCode(int bits) {
    return bits == 16 ? 0 : bits == 20 ? 1 : bits == 24 ? 2 : 15;
}
int RateCode(int rate) {
    switch (rate) {
        case 48000:
            return 0;
        case 96000:
            return 1;
        case 192000:
            return 2;
        case 44100:
            return 8;
        case 88200:
            return 9;
        case 176400:
            return 10;
    }
    return 15;
}

// The 32 bytes a track's packs carry round and round: the UPC/EAN digits packed decimal after a
// presence bit, then the ISRC's five characters as table codes and seven digits.
std::vector<uint8_t> RecordingCodes(const TrackSpec& track) {
    std::vector<uint8_t> ring(32, 0);
    const auto digit = [](char c) { return static_cast<uint8_t>(c - '0'); };
    if (!track.upc.empty()) {
        ring[0] = static_cast<uint8_t>(0x80 | digit(track.upc[0]));
        for (int k = 1; k <= 6; ++k)
            ring[k] =
                static_cast<uint8_t>(digit(track.upc[2 * k - 1]) << 4 | digit(track.upc[2 * k]));
    }
    if (!track.isrc.empty()) {
        ring[0] |= 0x40;
        const std::string table = "0123456789       ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        for (int k = 0; k < 5; ++k) ring[7 + k] = static_cast<uint8_t>(table.find(track.isrc[k]));
        for (int k = 0; k < 3; ++k)
            ring[12 + k] = static_cast<uint8_t>(digit(track.isrc[5 + 2 * k]) << 4 |
                                                digit(track.isrc[6 + 2 * k]));
        ring[15] = static_cast<uint8_t>(digit(track.isrc[11]) << 4);
    }
    return ring;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string Shell(const std::string& command, int& status) {
    return RunCommand(command + " 2>&1 </dev/null", status);
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t Sectors(const fs::path& path) {
    return static_cast<size_t>(fs::file_size(path) / kSector);
}

std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The sources: sox writes each object's tone as a WAV (two sines, one per channel, no dither);
// ffmpeg turns the LPCM ones into the big-endian samples the objects read and encodes the MLP
// one. The video title and its menu come from ffmpeg as in the other disc tests.
void MakeMedia(const fs::path& media) {
    fs::create_directories(media);
    const std::string ffmpeg = "ffmpeg -v error -nostdin -y -threads 1 ";
    const std::string boxes =
        ",drawbox=x=40:y=360:w=312:h=60:t=fill:color=white,drawbox=x=368:y=360:w=312:h=60:"
        "t=fill:color=white";
    std::vector<std::string> commands = {
        ffmpeg + "-f lavfi -i color=c=0x1c2a48:size=720x480" + boxes +
            " -frames:v 1 -pix_fmt bgr24 " + Quoted(media / "menu.bmp"),
        ffmpeg + "-f lavfi -i color=c=black:size=720x480" + boxes + " -frames:v 1 -pix_fmt pal8 " +
            Quoted(media / "highlight.bmp"),
        ffmpeg +
            "-f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=2 -c:v mpeg2video -b:v 4M "
            "-maxrate 8M -bufsize 1835k -g 12 -bf 2 -flags +cgop -sc_threshold 1000000000 "
            "-aspect 4:3 -f mpeg2video " +
            Quoted(media / "clip.m2v"),
        "printf '\\000\\000\\001\\267' >>" + Quoted(media / "clip.m2v"),
        ffmpeg +
            "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 -ac 2 -c:a pcm_s16le " +
            Quoted(media / "clip.wav"),
    };
    for (const ObjectSpec& object : Objects()) {
        const fs::path wav = media / (object.name + ".wav");
        commands.push_back("sox -D -n -r " + std::to_string(object.rate) + " -b " +
                           std::to_string(object.bits) + " -c 2 " + Quoted(wav) + " synth " +
                           std::to_string(object.Seconds()) + " sine 440 sine 660 gain -3");
        if (object.mlp) {
            commands.push_back(
                ffmpeg + "-i " + Quoted(wav) + (object.bits > 16 ? " -sample_fmt s32" : "") +
                " -c:a mlp -strict experimental -f mlp " + Quoted(media / (object.name + ".mlp")));
        } else {
            commands.push_back(ffmpeg + "-i " + Quoted(wav) + " -f s" +
                               std::to_string(object.bits) + "be " +
                               Quoted(media / (object.name + ".pcm")));
        }
    }
    commands.push_back(ffmpeg +
                       "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -frames:v 1 "
                       "-c:v mpeg2video -aspect 4:3 -f mpeg2video " +
                       Quoted(media / "still.m2v"));
    commands.push_back("printf '\\000\\000\\001\\267' >>" + Quoted(media / "still.m2v"));
    for (const std::string& command : commands) {
        int status = -1;
        const std::string said = Shell(command, status);
        ASSERT_EQ(status, 0) << command << "\n" << said;
    }
}

// Imports the still into a session file of its own, marked progressive as the still encoder
// marks its pictures (an import leaves the mark off).
testing::SessionMedia ImportStill(const fs::path& media) {
    testing::SessionMedia still;
    still.m2v = (media / "still.m2v").string();
    still.ses = (media / "still.ses").string();
    testing::ImportSessionMedia(still);
    DVDSession session;
    EXPECT_EQ(session.Open(still.ses), 0);
    DVDStream picture;
    EXPECT_EQ(session.OpenStream(still.id, picture), 0);
    EXPECT_EQ(picture.GetParamManager()->SetDefaultValue("ProgressiveSequence", 1), 0);
    EXPECT_EQ(session.Save(), 0);
    picture.Close();
    EXPECT_EQ(session.Close(), 0);
    return still;
}

fs::path SourceOf(const fs::path& media, const ObjectSpec& object) {
    return media / (object.name + (object.mlp ? ".mlp" : ".pcm"));
}

// The registry entry of the script's session file whose path ends so (its file reference holds
// the path); null when no entry matches.
AVTree* SessionEntryEndingWith(const AVTree* root, const std::string& ending) {
    const AVTree* registry = AsTree(root->FindChild("sessionFiles"));
    for (size_t i = 0; registry != nullptr && i < registry->Count(); ++i) {
        AVTree* entry = AsTree(registry->GetChild(i));
        const AVTree* file = AsTree(entry->FindChild("SessionFileRef"));
        const AVTreeNode* path = file != nullptr ? file->FindChild("Path") : nullptr;
        if (path == nullptr || !path->GetString().ends_with(ending)) continue;
        return entry;
    }
    return nullptr;
}

// The play pointers' base sector the still build names instead of the estimate.
constexpr int kPlayPointerBase = 1000;

// Adds a still set of one unit holding the imported still, shown with the subpicture and the
// highlight that "author" made for its menu, and a base sector for the play pointers.
void AddStillSet(AVTree* root, const testing::SessionMedia& still) {
    const AVTree* subpicture = SessionEntryEndingWith(root, "/SPU_srp1.ses");
    const AVTree* highlight = SessionEntryEndingWith(root, "/HLI_srp1.ses");
    ASSERT_NE(subpicture, nullptr);
    ASSERT_NE(highlight, nullptr);
    root->GetOrAddTree("sessionFiles")->AddTree("sfStill")->SetString("MacPath", still.ses);
    AVTree* zone = root->GetOrAddTree("AudioZone");
    zone->SetInt("SAMGBaseSector", kPlayPointerBase);
    AVTree* unit = zone->AddTree("ASVS")->AddArray("ASVU")->AddTree("unit1");
    unit->SetInt("displayMode", 3);
    AVTreeArray* streams = unit->AddArray("ASV")->AddTree("still1")->AddArray("stream");
    const std::pair<std::string, int32_t> entries[] = {
        {"sfStill", still.id}, {subpicture->Name(), 1}, {highlight->Name(), 1}};
    for (const auto& [key, id] : entries) {
        AVTree* stream = streams->AddTree("s_" + key);
        stream->SetString("sfReference", key);
        stream->SetString("streamFilePath", key == "sfStill" ? still.m2v : "");
        stream->SetInt("streamID", id);
        stream->SetString("decodeType", "NONE");
    }
}

// The volume keys of the zone and the manager's.
constexpr int kVolumes = 2;
constexpr int kVolumeNumber = 2;
constexpr int kDiskSide = 1;
constexpr const char* kProvider = "LUMORA PROVIDER";
constexpr int kHGRInfo = 2345;
constexpr uint8_t kDynamicRange = 0x64;

// Adds the audio zone of Objects() to a script root.
void AddAudioZone(AVTree* root, const fs::path& media) {
    AVTree* zone = root->GetOrAddTree("AudioZone");
    zone->SetInt("NumberOfVolumes", kVolumes);
    zone->SetInt("VolumeNumber", kVolumeNumber);
    zone->SetInt("DiskSide", kDiskSide);
    zone->SetString("PVR_ID", kProvider);
    root->GetOrAddTree("AMG")->SetInt("HGR_INF", kHGRInfo);
    // The video title set's sound is offered to audio players too.
    AsTree(AsArray(root->FindChild("VTS"))->GetChild(0))->SetBool("IsATS", true);
    AVTreeArray* sets = zone->AddArray("ATSS");
    std::map<int, AVTree*> byNumber;
    for (const ObjectSpec& object : Objects()) {
        AVTree*& set = byNumber[object.set];
        if (set == nullptr) {
            set = sets->AddTree("ats" + std::to_string(object.set));
            set->AddArray("AOBS");
            set->AddArray("PGCS");
        }
        AVTree* aob = AsArray(set->FindChild("AOBS"))->AddTree(object.name);
        aob->SetInt("ChannelAssignment", 1);
        aob->SetInt("Q1", object.bits);
        aob->SetInt("SR1", object.rate);
        aob->SetInt("Q2", object.bits);
        aob->SetInt("SR2", object.rate);
        aob->SetInt("DRC", kDynamicRange);
        aob->SetString("SourceFile", SourceOf(media, object).string());
        if (object.mlp) aob->SetBool("IsPacked", true);
        if (object.rti) aob->AddTree("RTTSource");
        AVTreeArray* tracks = aob->AddArray("PGS");
        AVTree* chain = AsArray(set->FindChild("PGCS"))->AddTree(object.chain);
        chain->SetInt("TitleNumber", object.title);
        chain->SetInt("TitleGroup", object.group);
        AVTreeArray* programs = chain->AddArray("PGS");
        for (const TrackSpec& spec : object.tracks) {
            AVTree* track = tracks->AddTree(spec.name);
            if (!spec.isrc.empty()) track->SetString("ISRC", spec.isrc);
            if (!spec.upc.empty()) track->SetString("UPC_EAN", spec.upc);
            AVTreeArray* cells = track->AddArray("CELLS");
            for (size_t i = 0; i < spec.cells.size(); ++i)
                cells->AddTree(spec.name + "_c" + std::to_string(i + 1))
                    ->SetDouble("PlayTime", spec.cells[i]);
            AVTree* program = programs->AddTree("pg_" + spec.name);
            program->SetString("pgReference", spec.name);
            program->SetString("asvuReference", "");
            program->SetInt("displayTiming", 0);
            program->SetInt("displayOrder", 0);
        }
    }
}

/// The volumes, built once per test program: the authored script as it is, the same script
/// with the audio zone, and with the zone and a still set.
struct Built {
    fs::path media;
    fs::path plain;          ///< DVDVolume without the zone
    fs::path zone;           ///< DVDVolume with it
    fs::path stills;         ///< DVDVolume with the zone and the still set; empty when it failed
    std::string stillsSaid;  ///< what that build said
};

class AudioZoneDiscTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "lumora-audio-zone-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = new fs::path(pattern);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(*root_, ignored);
        delete root_;
        root_ = nullptr;
        delete built_;
        built_ = nullptr;
    }

    // The volumes, or null after a failure (already reported).
    static const Built* Volumes() {
        if (built_ != nullptr) return built_->zone.empty() ? nullptr : built_;
        built_ = new Built;
        const fs::path media = *root_ / "media";
        MakeMedia(media);
        if (::testing::Test::HasFatalFailure()) return nullptr;
        int status = -1;
        const fs::path authored = *root_ / "authored";
        std::string said =
            Shell(std::string(LUMORA_TOOL) + " author --menu " + Quoted(media / "menu.bmp") +
                      " --highlight " + Quoted(media / "highlight.bmp") + " --title " +
                      Quoted(media / "clip.m2v") + " --audio " + Quoted(media / "clip.wav") +
                      " --out " + Quoted(authored),
                  status);
        EXPECT_EQ(status, 0) << said;
        if (status != 0) return nullptr;
        std::ifstream in(authored / "author.lmscript");
        AVTreeNodeRef script(ParseAVTree(in));
        EXPECT_NE(script.AsTree(), nullptr);
        if (script.AsTree() == nullptr) return nullptr;
        std::ofstream(authored / "plain.lmscript") << *script.AsTree();
        AddAudioZone(script.AsTree(), media);
        std::ofstream(authored / "zone.lmscript") << *script.AsTree();
        const testing::SessionMedia still = ImportStill(media);
        if (::testing::Test::HasFailure()) return nullptr;
        AddStillSet(script.AsTree(), still);
        std::ofstream(authored / "stills.lmscript") << *script.AsTree();
        const auto build = [&](const std::string& name) {
            said = Shell(std::string(LUMORA_TOOL) + " build " +
                             Quoted(authored / (name + ".lmscript")) + " " + Quoted(*root_ / name),
                         status);
            return status == 0;
        };
        for (const char* name : {"plain", "zone"}) {
            EXPECT_TRUE(build(name)) << name << "\n" << said;
            if (status != 0) return nullptr;
        }
        if (build("stills")) {
            built_->stills = *root_ / "stills" / "DVDVolume";
        } else {
            std::ifstream log(*root_ / "stills" / "build.log");
            built_->stillsSaid = said + std::string(std::istreambuf_iterator<char>(log), {});
        }
        built_->media = media;
        built_->plain = *root_ / "plain" / "DVDVolume";
        built_->zone = *root_ / "zone" / "DVDVolume";
        return built_;
    }

    static fs::path* root_;
    static Built* built_;
};

fs::path* AudioZoneDiscTest::root_ = nullptr;
Built* AudioZoneDiscTest::built_ = nullptr;

/// One cell of an audio title set as its information file places it.
struct CellRange {
    uint32_t index, type, first, last;
};

/// One program (track) of a chain: its counts, times and cells.
struct ProgramInfo {
    uint32_t count;  ///< continuity bits, coding index and the track's flags
    uint32_t firstCell, start, playTime, leadIn;
    std::vector<CellRange> cells;
};

/// An audio title set as the folder holds it: information file, backup and the packs of its AOB
/// files one after the other, with the chains read from the information file.
struct TitleSetFiles {
    TitleSetFiles(const fs::path& audio, int number) {
        const std::string stem = "ATS_" + TwoDigits(number) + "_";
        ifo = ReadBytes(audio / (stem + "0.IFO"));
        bup = ReadBytes(audio / (stem + "0.BUP"));
        for (int k = 1; fs::exists(audio / (stem + std::to_string(k) + ".AOB")); ++k) {
            const std::vector<uint8_t> aob = ReadBytes(audio / (stem + std::to_string(k) + ".AOB"));
            packs.insert(packs.end(), aob.begin(), aob.end());
            ++aobFiles;
        }
        if (ifo.size() < kSector) return;
        const audio_ifo::AudioTitleSet reader(ifo);
        chains = reader.chains;
        for (const audio_ifo::Chain& chain : chains) {
            std::vector<ProgramInfo> list;
            for (uint32_t p = 0; p < chain.programs; ++p) {
                const size_t at = reader.Program(chain, p);
                list.push_back({static_cast<uint32_t>(Be(ifo, at, 4)),
                                ifo.at(at + 4),
                                static_cast<uint32_t>(Be(ifo, at + 6, 4)),
                                static_cast<uint32_t>(Be(ifo, at + 10, 4)),
                                static_cast<uint32_t>(Be(ifo, at + 14, 4)),
                                {}});
            }
            for (uint32_t c = 0; c < chain.cells; ++c) {
                const size_t at = reader.Cell(chain, c);
                const CellRange cell{ifo.at(at), Bits(ifo, at + 1, 7, 6),
                                     static_cast<uint32_t>(Be(ifo, at + 4, 4)),
                                     static_cast<uint32_t>(Be(ifo, at + 8, 4))};
                // A cell belongs to the last program whose first cell is at or before it.
                for (size_t p = list.size(); p-- > 0;) {
                    if (list[p].firstCell <= c + 1) {
                        list[p].cells.push_back(cell);
                        break;
                    }
                }
            }
            programs.push_back(list);
        }
    }
    size_t PackCount() const { return packs.size() / kSector; }
    const uint8_t* Pack(size_t n) const { return packs.data() + n * kSector; }

    std::vector<uint8_t> ifo, bup, packs;
    int aobFiles = 0;
    std::vector<audio_ifo::Chain> chains;
    std::vector<std::vector<ProgramInfo>> programs;  ///< per chain
};

// The objects of one title set, in script order (one chain each).
std::vector<const ObjectSpec*> ObjectsOfSet(int set) {
    std::vector<const ObjectSpec*> list;
    for (const ObjectSpec& object : Objects())
        if (object.set == set) list.push_back(&object);
    return list;
}

// The number of title sets of the zone.
int SetCount() {
    int count = 0;
    for (const ObjectSpec& object : Objects()) count = std::max(count, object.set);
    return count;
}

// Every entry below the volume folder and the folders among them, as the play pointer base
// counts them.
size_t EntriesAndFolders(const fs::path& volume) {
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(volume))
        count += entry.is_directory() ? 2 : 1;
    return count;
}

// The audio folder holds the manager, the play pointers and each title set's information file,
// objects and backup; every backup equals its file; the play pointer file is eight equal
// copies of one 16,384-byte table.
TEST_F(AudioZoneDiscTest, TheAudioFolderHoldsEveryFileOfTheZone) {
    const Built* built = Volumes();
    ASSERT_NE(built, nullptr);
    const fs::path audio = built->zone / "AUDIO_TS";
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(audio))
        names.insert(entry.path().filename().string());
    std::set<std::string> expected = {"AUDIO_PP.IFO", "AUDIO_TS.IFO", "AUDIO_TS.BUP"};
    for (int set = 1; set <= SetCount(); ++set)
        for (const char* file : {"_0.IFO", "_0.BUP", "_1.AOB"})
            expected.insert("ATS_" + TwoDigits(set) + file);
    // The video title set's audio title set is numbered after the others.
    expected.insert({"ATS_03_0.IFO", "ATS_03_0.BUP"});
    EXPECT_EQ(names, expected);

    for (const char* stem : {"AUDIO_TS", "ATS_01_0", "ATS_02_0", "ATS_03_0"}) {
        const std::vector<uint8_t> ifo = ReadBytes(audio / (std::string(stem) + ".IFO"));
        EXPECT_FALSE(ifo.empty()) << stem;
        EXPECT_EQ(ifo.size() % kSector, 0u) << stem;
        EXPECT_TRUE(ifo == ReadBytes(audio / (std::string(stem) + ".BUP"))) << stem;
    }
    const std::vector<uint8_t> pointers = ReadBytes(audio / "AUDIO_PP.IFO");
    ASSERT_EQ(pointers.size(), 8u * 16384);
    for (size_t copy = 1; copy < 8; ++copy)
        EXPECT_TRUE(std::equal(pointers.begin(), pointers.begin() + 16384,
                               pointers.begin() + static_cast<std::ptrdiff_t>(copy * 16384)))
            << "copy " << copy;
}

// Each title set's information file against the script and the folder: identifier, coding of
// each object, one title chain per object with its tracks and index points, sectors that tile
// the objects, and the addresses of the file, objects and backup.
TEST_F(AudioZoneDiscTest, TitleSetInformationMatchesTheScriptAndTheFolder) {
    const Built* built = Volumes();
    ASSERT_NE(built, nullptr);
    for (int number = 1; number <= SetCount(); ++number) {
        SCOPED_TRACE("title set " + std::to_string(number));
        const TitleSetFiles set(built->zone / "AUDIO_TS", number);
        ASSERT_GE(set.ifo.size(), 2 * kSector);
        const std::vector<uint8_t>& ifo = set.ifo;
        EXPECT_EQ(audio_ifo::Text(ifo, 0, 12), "DVDAUDIO-ATS");
        EXPECT_EQ(ifo[33], 0x11);
        const size_t ifoSectors = ifo.size() / kSector;
        EXPECT_EQ(Be(ifo, 28, 4) + 1, ifoSectors);
        EXPECT_EQ(Be(ifo, 196, 4), ifoSectors);
        EXPECT_EQ(Be(ifo, 12, 4) + 1, 2 * ifoSectors + set.PackCount() + 16);
        EXPECT_EQ(Be(ifo, 204, 4), 1u);

        const std::vector<const ObjectSpec*> objects = ObjectsOfSet(number);
        ASSERT_EQ(set.chains.size(), objects.size());
        uint32_t nextSector = 0;
        for (size_t i = 0; i < objects.size(); ++i) {
            const ObjectSpec& object = *objects[i];
            SCOPED_TRACE(object.name);
            // The coding table holds one entry per coding, in the order of first use.
            const size_t attribute = 256 + 16 * i;
            EXPECT_EQ(ifo[attribute], object.mlp ? 1 : 0);
            EXPECT_EQ(ifo[attribute + 2], WordLengthCode(object.bits) << 4 | 0x0F);
            EXPECT_EQ(ifo[attribute + 3], RateCode(object.rate) << 4 | 0x0F);
            EXPECT_EQ(Bits(ifo, attribute + 4, 4, 0), 1u);

            const audio_ifo::Chain& chain = set.chains[i];
            EXPECT_EQ(chain.entry, 1u);
            EXPECT_EQ(chain.title, static_cast<uint32_t>(i + 1));
            EXPECT_EQ(chain.blockMode, 0u);
            EXPECT_EQ(chain.multichannel, 0u);
            EXPECT_EQ(chain.coding, object.mlp ? 1u : 0u);
            ASSERT_EQ(chain.programs, object.tracks.size());
            EXPECT_EQ(chain.programTable, 16u);
            EXPECT_EQ(chain.cellTable, 16u + 20 * chain.programs);
            EXPECT_EQ(chain.stillTable, 0u);
            uint32_t chainTime = 0, cellNumber = 1;
            for (size_t t = 0; t < object.tracks.size(); ++t) {
                const TrackSpec& track = object.tracks[t];
                const ProgramInfo& program = set.programs[i][t];
                EXPECT_EQ(program.firstCell, cellNumber);
                // The first program of a chain starts apart on the disc and in time; the next
                // of the same object follows it in both. Bits 29-27 name the coding entry.
                EXPECT_EQ(program.count >> 30, t == 0 ? 3u : 0u);
                EXPECT_EQ(program.count >> 27 & 7, i);
                EXPECT_EQ(program.count & 0xFFFF, object.rti ? 1u : 0u) << "real-time information";
                if (t > 0) {
                    const ProgramInfo& before = set.programs[i][t - 1];
                    EXPECT_EQ(program.start, before.start + before.playTime);
                }
                EXPECT_EQ(program.leadIn, 0u);
                double seconds = 0;
                for (double cell : track.cells) seconds += cell;
                // The cells last whole access units: 1/1200 s, or 40 samples at 44.1 kHz.
                EXPECT_EQ(program.playTime, static_cast<uint32_t>(seconds * kTicks90k + 0.5));
                chainTime += program.playTime;
                ASSERT_EQ(program.cells.size(), track.cells.size());
                for (size_t c = 0; c < program.cells.size(); ++c) {
                    const CellRange& cell = program.cells[c];
                    EXPECT_EQ(cell.index, c + 1);
                    EXPECT_EQ(cell.type, object.rti ? 1u : 0u);
                    EXPECT_EQ(cell.first, nextSector) << "cell " << c + 1;
                    EXPECT_LE(cell.first, cell.last);
                    nextSector = cell.last + 1;
                    ++cellNumber;
                }
            }
            EXPECT_EQ(chain.playTime, chainTime);
        }
        // The cells of the chains tile every pack of the objects.
        EXPECT_EQ(nextSector, set.PackCount());
    }
}

/// The sizes of the access units of an MLP stream, each from the length in its first two bytes
/// (12 bits of 16-bit words).
std::vector<int64_t> MLPUnitSizes(const std::vector<uint8_t>& stream) {
    std::vector<int64_t> sizes;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const int64_t bytes = ((stream[at] & 0x0F) << 8 | stream[at + 1]) * 2;
        if (bytes < 4) break;
        sizes.push_back(bytes);
        at += static_cast<size_t>(bytes);
    }
    return sizes;
}

/// What the walk over one object's packs found.
struct ObjectPacks {
    std::vector<uint8_t> payload;
    std::map<uint32_t, int64_t> ptsAt;  ///< PTS of each stamped pack, by its sector in the set
    std::vector<testing::pstd::Pack> model;
    int64_t firstDecode = 0;  ///< decode time of the first unit, 90 kHz
    int realTimePacks = 0;
    /// MLP packs: sector, whether stamped, PTS and the forward and backward reference bytes.
    struct Reference {
        uint32_t sector;
        bool stamped;
        int64_t pts;
        uint8_t forward, backward;
    };
    std::vector<Reference> references;
    std::vector<std::string> faults;
};

// Walks the packs of one object: every pack parses; SCRs start at 0 and grow; each audio pack
// carries its track's recording-code byte under a ring number that restarts with the track
// (MLP packs: zeros, one ring over the object); a stamped pack points at the first access unit
// that begins in it and stamps that unit's time.
ObjectPacks WalkObject(const TitleSetFiles& set, size_t chainIndex, const ObjectSpec& object,
                       const std::vector<int64_t>& unitStarts) {
    ObjectPacks out;
    const auto fault = [&out](uint32_t sector, const std::string& text) {
        out.faults.push_back("sector " + std::to_string(sector) + ": " + text);
    };
    const std::vector<ProgramInfo>& programs = set.programs[chainIndex];
    const uint32_t first = programs.front().cells.front().first;
    const uint32_t last = programs.back().cells.back().last;
    const uint8_t subStream = object.mlp ? 0xA1 : 0xA0;
    const size_t fixed = object.mlp ? 10 : 14;
    int64_t lastSCR = -1;
    int64_t firstPTS = -1;
    size_t program = 0;
    int ring = 0;
    int rti = 0x8000;
    std::vector<uint8_t> codes = RecordingCodes(object.tracks[0]);
    for (uint32_t sector = first; sector <= last && sector < set.PackCount(); ++sector) {
        const uint8_t* bytes = set.Pack(sector);
        const testing::ParsedAudioZonePack pack = ParseAudioZonePack(bytes);
        if (!pack.error.empty()) {
            fault(sector, pack.error);
            continue;
        }
        if (sector == first && pack.scr != 0) fault(sector, "first SCR not 0");
        if (pack.scr <= lastSCR) fault(sector, "SCR does not grow");
        lastSCR = pack.scr;
        if (object.rti && pack.streamId == 0xBD && pack.subStream == 0x48) {
            // Real-time information: 48 00 00 length 00, then 16-bit values low byte first,
            // counting on from 8000 across packs and back to 8000 after 83FF.
            const uint8_t* header = bytes + pack.payloadOffset - 5 - pack.privateStuffing;
            if (header[1] != 0 || header[2] != 0 || header[4] != 0)
                fault(sector, "real-time information header");
            const uint8_t* body = bytes + pack.payloadOffset;
            for (int b = 0; b + 1 < pack.payloadSize; b += 2) {
                if ((body[b] | body[b + 1] << 8) != rti) {
                    fault(sector, "real-time information value at " + std::to_string(b));
                    break;
                }
                rti = rti == 0x83FF ? 0x8000 : rti + 1;
            }
            out.model.push_back({pack.scr, 2, pack.payloadSize, pack.payloadOffset});
            ++out.realTimePacks;
            continue;
        }
        if (pack.streamId != 0xBD || pack.subStream != subStream) {
            fault(sector, "stream " + std::to_string(pack.subStream));
            continue;
        }
        if (pack.privateStuffing > 7 || (pack.paddingSize > 0 && pack.privateStuffing > 0))
            fault(sector, "stuffing where padding belongs or the reverse");
        if ((sector == first) != (pack.systemHeaderLength != 0))
            fault(sector, "system header only in the first pack");
        const uint8_t* header = bytes + pack.payloadOffset - fixed - pack.privateStuffing;
        // The track of a pack is the one whose cells hold it; a new track restarts the ring.
        if (!object.mlp && program + 1 < programs.size() &&
            sector >= programs[program + 1].cells.front().first) {
            ++program;
            ring = 0;
            codes = RecordingCodes(object.tracks[program]);
        }
        if (header[1] != ring % 32 || header[2] != (object.mlp ? 0 : codes[ring % 32]))
            fault(sector,
                  "ring byte " + std::to_string(header[1]) + " " + std::to_string(header[2]));
        ++ring;
        if (!object.mlp) {
            // No down-mix table; the coding of one channel group; stereo; the dynamic range.
            const uint8_t expected[] = {
                0x10,
                static_cast<uint8_t>(WordLengthCode(object.bits) << 4 | 0xF),
                static_cast<uint8_t>(RateCode(object.rate) << 4 | 0xF),
                0x00,
                0x01,
                kDynamicRange,
                0x00,
                0x00};
            if (!std::equal(expected, expected + 8, header + 6)) fault(sector, "LPCM coding bytes");
        } else if (header[8] != 0 || header[9] != 0) {
            fault(sector, "MLP header bytes 8-9");
        }
        const int64_t at = static_cast<int64_t>(out.payload.size());
        if (pack.hasPTS) {
            const auto unit = std::lower_bound(unitStarts.begin(), unitStarts.end(), at);
            if (unit == unitStarts.end() || *unit >= at + pack.payloadSize) {
                fault(sector, "stamped pack without the start of a unit");
            } else {
                const int64_t pointer = *unit - at + pack.payloadOffset - (header - bytes) - 5;
                if (pack.firstAUPointer != pointer)
                    fault(sector, "first unit pointer " + std::to_string(pack.firstAUPointer) +
                                      ", unit at " + std::to_string(pointer));
                const int64_t k = unit - unitStarts.begin();
                if (firstPTS < 0) {
                    if (k != 0) fault(sector, "the first stamp is not the first unit's");
                    firstPTS = pack.pts;
                    out.firstDecode = pack.hasDTS ? pack.dts : pack.pts;
                }
                // Units last 75 ticks, or at 44.1 kHz 40 samples on a finer grid.
                const double unitTicks = kTicks90k / object.UnitsPerSecond();
                const double expected = static_cast<double>(firstPTS) + unitTicks * k;
                if (std::abs(static_cast<double>(pack.pts) - expected) > (object.mlp ? 1 : 0))
                    fault(sector,
                          "PTS " + std::to_string(pack.pts) + " for unit " + std::to_string(k));
                if (object.mlp && (!pack.hasDTS || pack.dts > pack.pts)) fault(sector, "MLP DTS");
            }
            out.ptsAt[sector] = pack.pts;
        }
        if (object.mlp)
            out.references.push_back({sector, pack.hasPTS, pack.pts, header[6], header[7]});
        out.model.push_back({pack.scr, 1, pack.payloadSize, pack.payloadOffset});
        out.payload.insert(out.payload.end(), bytes + pack.payloadOffset,
                           bytes + pack.payloadOffset + pack.payloadSize);
    }
    return out;
}

// The MLP references of each pack, from the stamps alone: forward, in fours of packs, to the
// last later stamped pack within the next second (FF when there is none, or when the stream
// ends within the second); backward to the last stamped pack at least a second earlier (FF when
// there is none); an unstamped pack repeats the backward byte of the pack before.
std::vector<std::string> MLPReferenceFaults(const ObjectPacks& packs, int64_t lastUnitTime) {
    using Reference = ObjectPacks::Reference;
    std::vector<std::string> faults;
    const std::vector<Reference>& all = packs.references;
    int previousBackward = 0xFF;
    for (size_t i = 0; i < all.size(); ++i) {
        const Reference& pack = all[i];
        int forward = 0xFF;
        if (pack.pts <= lastUnitTime - kTicks90k) {
            for (size_t j = i + 1; j < all.size() && all[j].pts <= pack.pts + kTicks90k; ++j)
                if (all[j].stamped)
                    forward =
                        std::min<int>(0xFE, static_cast<int>(all[j].sector - pack.sector) / 4);
        }
        int backward = previousBackward;
        if (pack.stamped) {
            backward = 0xFF;
            for (size_t j = 0; j < i && all[j].pts <= pack.pts - kTicks90k; ++j)
                if (all[j].stamped) backward = static_cast<int>(pack.sector - all[j].sector) / 4;
            previousBackward = backward;
        }
        if (pack.forward != forward || pack.backward != backward)
            faults.push_back("sector " + std::to_string(pack.sector) + ": references " +
                             std::to_string(pack.forward) + " " + std::to_string(pack.backward) +
                             ", expected " + std::to_string(forward) + " " +
                             std::to_string(backward));
    }
    return faults;
}

// The packs of every object: they parse and carry the source's bytes in order, each cell
// starts on a pack stamped with the cell's start, and the decoder model finds the buffer
// neither empty at a unit's decode time nor overfull.
TEST_F(AudioZoneDiscTest, EveryPackParsesAndCarriesItsSourceBytes) {
    const Built* built = Volumes();
    ASSERT_NE(built, nullptr);
    for (int number = 1; number <= SetCount(); ++number) {
        const TitleSetFiles set(built->zone / "AUDIO_TS", number);
        const std::vector<const ObjectSpec*> objects = ObjectsOfSet(number);
        ASSERT_EQ(set.programs.size(), objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const ObjectSpec& object = *objects[i];
            SCOPED_TRACE(object.name);
            const std::vector<uint8_t> source = ReadBytes(SourceOf(built->media, object));
            ASSERT_FALSE(source.empty());
            std::vector<int64_t> sizes;
            if (object.mlp) {
                sizes = MLPUnitSizes(source);
            } else {
                sizes.assign(source.size() / static_cast<size_t>(object.FrameBytes()),
                             object.FrameBytes());
            }
            std::vector<int64_t> starts = {0};
            for (int64_t size : sizes) starts.push_back(starts.back() + size);
            const ObjectPacks packs = WalkObject(set, i, object, starts);
            EXPECT_EQ(packs.faults, std::vector<std::string>{});
            EXPECT_EQ(packs.realTimePacks > 0, object.rti);
            if (object.mlp) {
                ASSERT_FALSE(packs.ptsAt.empty());
                const size_t units =
                    std::upper_bound(starts.begin(), starts.end(), int64_t(packs.payload.size())) -
                    starts.begin() - 1;
                const int64_t lastUnit =
                    packs.ptsAt.begin()->second +
                    static_cast<int64_t>(kTicks90k / object.UnitsPerSecond() * (units - 1));
                EXPECT_EQ(MLPReferenceFaults(packs, lastUnit), std::vector<std::string>{});
                // Whole units from the start of the stream, as many as the track plays.
                ASSERT_LE(packs.payload.size(), source.size());
                EXPECT_TRUE(std::equal(packs.payload.begin(), packs.payload.end(), source.begin()));
                EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(),
                                               static_cast<int64_t>(packs.payload.size())));
            } else {
                EXPECT_TRUE(packs.payload == source)
                    << packs.payload.size() << " bytes for " << source.size();
            }
            // Each cell starts on a pack stamped with the cell's start.
            const std::vector<ProgramInfo>& programs = set.programs[i];
            for (size_t t = 0; t < programs.size(); ++t) {
                int64_t start = programs[t].start;
                for (size_t c = 0; c < programs[t].cells.size(); ++c) {
                    const auto stamp = packs.ptsAt.find(programs[t].cells[c].first);
                    ASSERT_NE(stamp, packs.ptsAt.end()) << "track " << t + 1 << " cell " << c + 1;
                    EXPECT_EQ(stamp->second, start) << "track " << t + 1 << " cell " << c + 1;
                    start += static_cast<int64_t>(object.tracks[t].cells[c] * kTicks90k + 0.5);
                }
            }
            // The forward decoder model over the bytes as written.
            std::vector<testing::pstd::AccessUnit> units;
            const double unitTicks = 27000000 / object.UnitsPerSecond();
            for (size_t k = 0; k < sizes.size() && starts[k + 1] <= int64_t(packs.payload.size());
                 ++k)
                units.push_back(
                    {1, packs.firstDecode * 300 + static_cast<int64_t>(unitTicks * k), sizes[k]});
            EXPECT_EQ(testing::pstd::Check(packs.model, units, {{1, 10240}}, 10080000.0),
                      std::vector<std::string>{});
        }
    }
}

// The manager against the title sets: its own addresses, the counts, one pair of title search
// pointers per chain with the chain's programs, time and the first sector of its title set
// (the sets follow the manager, each after the one before); then one play pointer per track
// whose sectors land on the track's cells behind the pointer file and the manager, and whose
// link bits follow the tracks on the disc and in time.
TEST_F(AudioZoneDiscTest, ManagerAndPlayPointersPlaceEveryTrack) {
    const Built* built = Volumes();
    ASSERT_NE(built, nullptr);
    const fs::path audio = built->zone / "AUDIO_TS";
    const std::vector<uint8_t> amg = ReadBytes(audio / "AUDIO_TS.IFO");
    ASSERT_GE(amg.size(), 3 * kSector);
    EXPECT_EQ(audio_ifo::Text(amg, 0, 12), "DVDAUDIO-AMG");
    EXPECT_EQ(amg[33], 0x11);
    const size_t amgSectors = amg.size() / kSector;
    EXPECT_EQ(Be(amg, 28, 4) + 1, amgSectors);
    EXPECT_EQ(Be(amg, 12, 4) + 1, 2 * amgSectors + 16);
    EXPECT_EQ(Bits(amg, 62, 6, 0), 1u) << "video title sets";
    EXPECT_EQ(Bits(amg, 63, 6, 0), static_cast<uint32_t>(SetCount() + 1));
    EXPECT_EQ(Be(amg, 192, 4), 0u) << "no menus";
    EXPECT_EQ(Be(amg, 204, 4), 0u) << "no menus";

    std::vector<std::unique_ptr<TitleSetFiles>> sets;
    std::vector<uint32_t> setStart;
    EXPECT_EQ(Be(amg, 48, 4), 0u) << "no stills";
    EXPECT_EQ(Be(amg, 38, 2), static_cast<uint32_t>(kVolumes));
    EXPECT_EQ(Be(amg, 40, 2), static_cast<uint32_t>(kVolumeNumber));
    EXPECT_EQ(Bits(amg, 42, 1, 0), static_cast<uint32_t>(kDiskSide));
    EXPECT_EQ(Be(amg, 52, 2), 0x2345u) << "HGR_INF " << kHGRInfo << " in decimal nibbles";
    const std::string provider = kProvider;
    EXPECT_EQ(audio_ifo::Text(amg, 64, provider.size()), provider);
    EXPECT_EQ(audio_ifo::Text(amg, 64 + provider.size(), 32 - provider.size()),
              std::string(32 - provider.size(), '\0'));
    uint32_t next = static_cast<uint32_t>(Be(amg, 12, 4) + 1);
    for (int number = 1; number <= SetCount(); ++number) {
        sets.push_back(std::make_unique<TitleSetFiles>(audio, number));
        ASSERT_GE(sets.back()->ifo.size(), kSector);
        setStart.push_back(next);
        next += static_cast<uint32_t>(Be(sets.back()->ifo, 12, 4) + 1);
    }

    // Titles in group order; each object's chain is a title of its own.
    std::vector<const ObjectSpec*> titles;
    for (const ObjectSpec& object : Objects()) titles.push_back(&object);
    std::stable_sort(titles.begin(), titles.end(), [](const auto* a, const auto* b) {
        return std::pair(a->group, a->title) < std::pair(b->group, b->title);
    });
    const size_t att = Be(amg, 196, 4) * kSector;
    const size_t aott = Be(amg, 200, 4) * kSector;
    ASSERT_EQ(Be(amg, att, 2), titles.size());
    ASSERT_EQ(Be(amg, aott, 2), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        const ObjectSpec& object = *titles[i];
        SCOPED_TRACE(object.chain);
        const TitleSetFiles& set = *sets[object.set - 1];
        const std::vector<const ObjectSpec*> own = ObjectsOfSet(object.set);
        const size_t chain = std::find(own.begin(), own.end(), &object) - own.begin();
        for (const size_t table : {att, aott}) {
            const size_t entry = table + 4 + 14 * i;
            EXPECT_EQ(amg[entry], 0x80 | object.group);
            EXPECT_EQ(amg[entry + 1], object.tracks.size());
            EXPECT_EQ(Be(amg, entry + 4, 4), set.chains[chain].playTime);
            EXPECT_EQ(amg[entry + 8], object.set);
            EXPECT_EQ(amg[entry + 9], chain + 1);
            EXPECT_EQ(Be(amg, entry + 10, 4), setStart[object.set - 1]);
        }
    }

    const std::vector<uint8_t> pointers = ReadBytes(audio / "AUDIO_PP.IFO");
    ASSERT_GE(pointers.size(), 16384u);
    EXPECT_EQ(audio_ifo::Text(pointers, 0, 12), "DVDAUDIOSAPP");
    size_t tracks = 0;
    for (const ObjectSpec& object : Objects()) tracks += object.tracks.size();
    ASSERT_EQ(Be(pointers, 12, 2), tracks);
    EXPECT_EQ(pointers[14], 0u) << "every title audio-only, every track listed";
    EXPECT_EQ(Be(pointers, 16, 2), 0x2345u);
    // The writer moves the pointers behind the volume's estimated file-system sectors and the
    // 64 sectors of the pointer file.
    const uint32_t base = static_cast<uint32_t>(EntriesAndFolders(built->zone) + 266 + 64);
    size_t n = 0;
    int group = -1;
    uint32_t index = 0, previousLast = 0, previousEnd = 0, previousGroup = 0;
    for (const ObjectSpec* title : titles) {
        const ObjectSpec& object = *title;
        const TitleSetFiles& set = *sets[object.set - 1];
        const std::vector<const ObjectSpec*> own = ObjectsOfSet(object.set);
        const size_t chain = std::find(own.begin(), own.end(), title) - own.begin();
        if (object.group != group) index = 0;
        group = object.group;
        for (size_t t = 0; t < object.tracks.size(); ++t, ++n) {
            SCOPED_TRACE(object.tracks[t].name);
            const size_t entry = 18 + 52 * n;
            const ProgramInfo& program = set.programs[chain][t];
            EXPECT_EQ(pointers[entry], object.group);
            EXPECT_EQ(pointers[entry + 1], ++index);
            EXPECT_EQ(Be(pointers, entry + 2, 4), program.start);
            EXPECT_EQ(Be(pointers, entry + 6, 4), program.playTime);
            EXPECT_EQ(Be(pointers, entry + 10, 4), 0u);
            EXPECT_EQ(Bits(pointers, entry + 14, 5, 4), object.mlp ? 1u : 0u);
            EXPECT_EQ(Bits(pointers, entry + 14, 2, 0), 0u);
            EXPECT_EQ(pointers[entry + 15], WordLengthCode(object.bits) << 4 | 0x0F);
            EXPECT_EQ(pointers[entry + 16], RateCode(object.rate) << 4 | 0x0F);
            EXPECT_EQ(Bits(pointers, entry + 17, 4, 0), 1u);
            EXPECT_EQ(Be(pointers, entry + 18, 2), object.rti ? 1u : 0u);
            const uint32_t first = static_cast<uint32_t>(Be(pointers, entry + 38, 4));
            const uint32_t last = static_cast<uint32_t>(Be(pointers, entry + 46, 4));
            const uint32_t objects =
                base + setStart[object.set - 1] + static_cast<uint32_t>(set.ifo.size() / kSector);
            EXPECT_EQ(first, objects + program.cells.front().first);
            EXPECT_EQ(Be(pointers, entry + 42, 4), first);
            EXPECT_EQ(last, objects + program.cells.back().last);
            // Linked: same group, next sector and (for bit 6) next in time.
            const uint32_t start = static_cast<uint32_t>(Be(pointers, entry + 2, 4));
            const bool follows = pointers[entry] == previousGroup && first == previousLast + 1;
            EXPECT_EQ(Bits(pointers, entry + 14, 7, 7), follows ? 0u : 1u);
            EXPECT_EQ(Bits(pointers, entry + 14, 6, 6), !follows || start != previousEnd ? 1u : 0u);
            previousGroup = pointers[entry];
            previousLast = last;
            previousEnd = start + static_cast<uint32_t>(Be(pointers, entry + 6, 4));
        }
    }
}

// ffprobe finds each MLP object's stream 0xa1 at the source's rate; the MLP bytes its packs
// carry decode to the samples of the source WAV.
TEST_F(AudioZoneDiscTest, FFmpegReadsEveryMLPObject) {
    const Built* built = Volumes();
    ASSERT_NE(built, nullptr);
    for (const ObjectSpec& object : Objects()) {
        if (!object.mlp) continue;
        SCOPED_TRACE(object.name);
        const TitleSetFiles set(built->zone / "AUDIO_TS", object.set);
        const std::vector<const ObjectSpec*> own = ObjectsOfSet(object.set);
        const size_t chain = std::find(own.begin(), own.end(), &object) - own.begin();
        // The object's packs as a program stream of their own.
        const std::vector<ProgramInfo>& programs = set.programs.at(chain);
        const fs::path aob = built->media / (object.name + ".aob");
        std::ofstream(aob, std::ios::binary)
            .write(reinterpret_cast<const char*>(set.Pack(programs.front().cells.front().first)),
                   static_cast<std::streamsize>((programs.back().cells.back().last + 1 -
                                                 programs.front().cells.front().first) *
                                                kSector));
        int status = -1;
        const std::string probe = Shell(
            "ffprobe -v error -show_entries stream=id,codec_name,"
            "sample_rate -of compact " +
                Quoted(aob),
            status);
        EXPECT_EQ(status, 0) << probe;
        EXPECT_NE(
            probe.find("codec_name=mlp|sample_rate=" + std::to_string(object.rate) + "|id=0xa1"),
            std::string::npos)
            << probe;

        const std::vector<uint8_t> source = ReadBytes(SourceOf(built->media, object));
        std::vector<int64_t> starts = {0};
        for (int64_t size : MLPUnitSizes(source)) starts.push_back(starts.back() + size);
        const ObjectPacks packs = WalkObject(set, chain, object, starts);
        const fs::path carried = built->media / (object.name + "_carried.mlp");
        std::ofstream(carried, std::ios::binary)
            .write(reinterpret_cast<const char*>(packs.payload.data()),
                   static_cast<std::streamsize>(packs.payload.size()));
        const std::string decode = "ffmpeg -v error -nostdin -threads 1 -i ";
        const std::string decoded = RunCommand(decode + Quoted(carried) + " -f s32le -", status);
        EXPECT_EQ(status, 0);
        const std::string original = RunCommand(
            decode + Quoted(built->media / (object.name + ".wav")) + " -f s32le -", status);
        EXPECT_EQ(status, 0);
        // The encoder pads its last unit with silence; the samples before it are the source's,
        // and the carried units leave out at most one unit's samples of it.
        const size_t common = std::min(decoded.size(), original.size());
        EXPECT_GE(decoded.size() + static_cast<size_t>(object.UnitSamples()) * 8, original.size());
        EXPECT_TRUE(decoded.compare(0, common, original, 0, common) == 0);
    }
}

// libdvdread's logger: keeps the failed checks it reports.
void CollectChecks(void* collected, dvd_logger_level_t, const char* format, va_list args) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    const std::string text(line);
    if (text.find("CHECK") != std::string::npos) *static_cast<std::string*>(collected) += text;
}

// The zone leaves the video folder as the same script builds it without one, byte for byte,
// and libdvdread reads its manager and title sets without a failed check.
TEST_F(AudioZoneDiscTest, TheVideoFolderIsTheOneWithoutTheZone) {
    const Built* built = Volumes();
    ASSERT_NE(built, nullptr);
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(built->plain / "VIDEO_TS")) {
        const std::string name = entry.path().filename().string();
        names.insert(name);
        EXPECT_TRUE(ReadBytes(entry.path()) == ReadBytes(built->zone / "VIDEO_TS" / name)) << name;
    }
    std::set<std::string> zoneNames;
    for (const fs::directory_entry& entry : fs::directory_iterator(built->zone / "VIDEO_TS"))
        zoneNames.insert(entry.path().filename().string());
    EXPECT_EQ(zoneNames, names);
    EXPECT_TRUE(names.count("VIDEO_TS.IFO"));

    std::string complaints;
    dvd_logger_cb logger{CollectChecks};
    // Older readers print their failed checks on standard error.
    std::fflush(stderr);
    FILE* captured = std::tmpfile();
    ASSERT_NE(captured, nullptr);
    const int saved = ::dup(2);
    ::dup2(::fileno(captured), 2);
    dvd_reader_t* dvd = DVDOpen2(&complaints, &logger, built->zone.c_str());
    int sets = 0;
    if (dvd != nullptr) {
        if (ifo_handle_t* vmg = ifoOpen(dvd, 0)) {
            sets = vmg->vmgi_mat->vmg_nr_of_title_sets;
            ifoClose(vmg);
        }
        for (int set = 1; set <= sets; ++set)
            if (ifo_handle_t* vts = ifoOpen(dvd, set)) ifoClose(vts);
        DVDClose(dvd);
    }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::rewind(captured);
    char buffer[1024];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, captured)) > 0) {
        const std::string text(buffer, got);
        if (text.find("CHECK_VALUE") != std::string::npos) complaints += text;
    }
    std::fclose(captured);
    EXPECT_NE(dvd, nullptr);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(complaints, "");
}

// The still set: it follows the manager and the title sets follow it; its information file
// places its one unit and still and its VOB; every pack of the VOB parses and carries the
// still's streams, the decoder model holds, the last sector ends the program and ffmpeg decodes
// it without an error. This build also names the play pointers' base sector.
TEST_F(AudioZoneDiscTest, TheStillSetIsPlacedAndDecodes) {
    const Built* built = Volumes();
    ASSERT_NE(built, nullptr);
    ASSERT_FALSE(built->stills.empty()) << built->stillsSaid;
    const fs::path audio = built->stills / "AUDIO_TS";
    for (const char* file : {"AUDIO_SV.IFO", "AUDIO_SV.VOB", "AUDIO_SV.BUP"})
        EXPECT_TRUE(fs::exists(audio / file)) << file;
    EXPECT_TRUE(ReadBytes(audio / "AUDIO_SV.IFO") == ReadBytes(audio / "AUDIO_SV.BUP"));
    // The still set follows the manager, the first title set the still set.
    const std::vector<uint8_t> amg = ReadBytes(audio / "AUDIO_TS.IFO");
    ASSERT_GE(amg.size(), 3 * kSector);
    const uint64_t stills = Be(amg, 12, 4) + 1;
    EXPECT_EQ(Be(amg, 48, 4), stills);
    const size_t att = Be(amg, 196, 4) * kSector;
    const uint64_t firstSet = Be(amg, att + 4 + 10, 4);
    EXPECT_EQ(firstSet,
              stills + 2 * Sectors(audio / "AUDIO_SV.IFO") + Sectors(audio / "AUDIO_SV.VOB") + 16);
    // The script's base sector moves the play pointers: the first track's first sector.
    const std::vector<uint8_t> pointers = ReadBytes(audio / "AUDIO_PP.IFO");
    ASSERT_GE(pointers.size(), 18u + 52);
    EXPECT_EQ(Be(pointers, 18 + 38, 4),
              kPlayPointerBase + 64 + firstSet + Sectors(audio / "ATS_01_0.IFO"));

    const std::vector<uint8_t> ifo = ReadBytes(audio / "AUDIO_SV.IFO");
    ASSERT_GE(ifo.size(), 890u);
    EXPECT_EQ(audio_ifo::Text(ifo, 0, 12), "DVDAUDIOASVS");
    EXPECT_EQ(Bits(ifo, 13, 6, 0), 1u);
    EXPECT_EQ(Be(ifo, 16, 4), Sectors(audio / "AUDIO_SV.IFO"));
    EXPECT_EQ(Be(ifo, 20, 4) + 1, Sectors(audio / "AUDIO_SV.VOB"));
    // NTSC, 4:3, display mode 3, 720 x 480, the subpicture of a 4:3 picture.
    EXPECT_EQ(Be(ifo, 24, 2) & 0x3FFF, 0x0303u);
    EXPECT_EQ(ifo[96], 1u);
    EXPECT_EQ(Bits(ifo, 97, 1, 0), 0u);
    EXPECT_EQ(Be(ifo, 98, 2), 1u);
    EXPECT_EQ(Be(ifo, 100, 4), 0u);
    EXPECT_EQ(Be(ifo, 888, 2), 0u);

    const std::vector<uint8_t> vob = ReadBytes(audio / "AUDIO_SV.VOB");
    ASSERT_GE(vob.size(), 2 * kSector);
    std::vector<uint8_t> video, subpicture;
    std::vector<const uint8_t*> highlights;
    // The decoder model: the picture (1) leaves its buffer at its decode time, the subpicture
    // (2) at its presentation time; the buffers are the sizes the packs announce.
    std::vector<testing::pstd::Pack> model;
    std::map<int, int64_t> decodeAt, buffers;
    for (size_t at = 0; at + kSector < vob.size(); at += kSector) {
        const testing::ParsedAudioZonePack pack = ParseAudioZonePack(vob.data() + at);
        ASSERT_EQ(pack.error, "") << "sector " << at / kSector;
        const uint8_t* payload = vob.data() + at + pack.payloadOffset;
        int stream = 0;
        if (pack.streamId == 0xE0) {
            stream = 1;
            video.insert(video.end(), payload, payload + pack.payloadSize);
        } else if (pack.streamId == 0xBD && pack.subStream == 0x20) {
            stream = 2;
            subpicture.insert(subpicture.end(), payload, payload + pack.payloadSize);
        } else if (pack.streamId == 0xBF && pack.subStream == 0x02 && pack.payloadSize >= 694) {
            highlights.push_back(payload);
        } else {
            ADD_FAILURE() << "sector " << at / kSector << ": stream " << int{pack.streamId};
        }
        model.push_back({pack.scr, stream, pack.payloadSize, pack.payloadOffset});
        if (pack.hasPTS && stream != 0 && !decodeAt.count(stream))
            decodeAt[stream] = 300 * (pack.hasDTS ? pack.dts : pack.pts);
        if (pack.hasPSTD && stream != 0)
            buffers[stream] = int64_t{pack.pstdSize} * (pack.pstdScale != 0 ? 1024 : 128);
    }
    ASSERT_EQ(decodeAt.size(), 2u);
    EXPECT_EQ(buffers, (std::map<int, int64_t>{{1, 237568}, {2, 53248}}));
    EXPECT_TRUE(video == ReadBytes(built->media / "still.m2v")) << video.size() << " video bytes";
    // One subpicture unit: its size leads it, its display-control table lies inside it.
    ASSERT_GE(subpicture.size(), 4u);
    EXPECT_EQ(Be(subpicture, 0, 2), subpicture.size());
    EXPECT_LT(Be(subpicture, 2, 2), subpicture.size());
    EXPECT_EQ(testing::pstd::Check(model,
                                   {{1, decodeAt[1], static_cast<int64_t>(video.size())},
                                    {2, decodeAt[2], static_cast<int64_t>(subpicture.size())}},
                                   buffers, 10080000.0),
              std::vector<std::string>{});
    // One highlight: shown from 0.4 s to the end, the menu's one button (its one title), none
    // forced.
    ASSERT_EQ(highlights.size(), 1u);
    const std::vector<uint8_t> hli(highlights[0], highlights[0] + 22);
    EXPECT_EQ(Be(hli, 0, 2), 1u);
    EXPECT_EQ(Be(hli, 2, 4), 36000u);
    EXPECT_EQ(Be(hli, 6, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Be(hli, 10, 4), 0xFFFFFFFFu);
    EXPECT_EQ(hli[17], 1u);
    EXPECT_EQ(hli[20], 0u);
    EXPECT_EQ(hli[21], 0u);
    const size_t end = vob.size() - kSector;
    EXPECT_TRUE(vob[end] == 0 && vob[end + 1] == 0 && vob[end + 2] == 1 && vob[end + 3] == 0xB9);
    EXPECT_TRUE(std::all_of(vob.begin() + static_cast<std::ptrdiff_t>(end) + 4, vob.end(),
                            [](uint8_t b) { return b == 0xFF; }));

    int status = -1;
    const std::string errors = Shell("ffmpeg -nostdin -v error -threads 1 -err_detect explode -i " +
                                         Quoted(audio / "AUDIO_SV.VOB") + " -f null -",
                                     status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");
}

// The audio title set of the video title set, against libdvdread's reading of that title set:
// its address, the start of the title VOBs, the stream's coding and one audio chain per title
// chain with the same programs and cells on the same sectors.
TEST_F(AudioZoneDiscTest, TheVideoTitleSetIsAlsoAnAudioTitleSet) {
    const Built* built = Volumes();
    ASSERT_NE(built, nullptr);
    const fs::path audio = built->zone / "AUDIO_TS";
    const std::vector<uint8_t> ifo = ReadBytes(audio / "ATS_03_0.IFO");
    ASSERT_GE(ifo.size(), 2 * kSector);
    EXPECT_EQ(audio_ifo::Text(ifo, 0, 12), "DVDAUDIO-ATS");
    EXPECT_EQ(ifo[33], 0x11);
    const size_t sectors = ifo.size() / kSector;
    EXPECT_EQ(Be(ifo, 28, 4) + 1, sectors);
    EXPECT_EQ(Be(ifo, 12, 4) + 1, 2 * sectors + 16);
    EXPECT_EQ(Be(ifo, 204, 4), 1u);

    // The video title set follows the manager, the audio title sets (this one's information
    // files among them) and the video manager.
    const std::vector<uint8_t> amg = ReadBytes(audio / "AUDIO_TS.IFO");
    ASSERT_GE(amg.size(), kSector);
    uint64_t start = Be(amg, 12, 4) + 1;
    for (int number = 1; number <= SetCount() + 1; ++number)
        start += Be(ReadBytes(audio / ("ATS_" + TwoDigits(number) + "_0.IFO")), 12, 4) + 1;
    const fs::path video = built->zone / "VIDEO_TS";
    start += 2 * Sectors(video / "VIDEO_TS.IFO") + Sectors(video / "VIDEO_TS.VOB") + 16;
    EXPECT_EQ(Be(ifo, 192, 4), start);

    // One two-channel 16-bit 48 kHz LPCM stream.
    EXPECT_EQ(ifo[256], 0u);
    EXPECT_EQ(ifo[258] >> 4, 0u);
    EXPECT_EQ(ifo[259] >> 4, 0u);
    EXPECT_EQ(Bits(ifo, 260, 4, 0), 1u);

    std::string complaints;
    dvd_logger_cb logger{CollectChecks};
    dvd_reader_t* dvd = DVDOpen2(&complaints, &logger, built->zone.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* vts = ifoOpen(dvd, 1);
    ASSERT_NE(vts, nullptr);
    EXPECT_EQ(Be(ifo, 196, 4), vts->vtsi_mat->vtstt_vobs);
    const audio_ifo::AudioTitleSet reader(ifo);
    ASSERT_NE(vts->vts_pgcit, nullptr);
    ASSERT_EQ(reader.chains.size(), vts->vts_pgcit->nr_of_pgci_srp);
    for (size_t n = 0; n < reader.chains.size(); ++n) {
        const audio_ifo::Chain& chain = reader.chains[n];
        const pgc_t* pgc = vts->vts_pgcit->pgci_srp[n].pgc;
        ASSERT_NE(pgc, nullptr);
        EXPECT_EQ(chain.title, n + 1);
        EXPECT_EQ(chain.coding, 0u);
        EXPECT_EQ(chain.programs, pgc->nr_of_programs);
        ASSERT_EQ(chain.cells, pgc->nr_of_cells);
        for (uint32_t p = 0; p < chain.programs; ++p)
            EXPECT_EQ(ifo[reader.Program(chain, p) + 4], pgc->program_map[p]);
        for (uint32_t c = 0; c < chain.cells; ++c) {
            const size_t cell = reader.Cell(chain, c);
            EXPECT_EQ(Be(ifo, cell + 4, 4), pgc->cell_playback[c].first_sector) << c;
            EXPECT_EQ(Be(ifo, cell + 8, 4), pgc->cell_playback[c].last_sector) << c;
        }
    }
    ifoClose(vts);
    DVDClose(dvd);
    EXPECT_EQ(complaints, "");
}

}  // namespace
}  // namespace lumora
