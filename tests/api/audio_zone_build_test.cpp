// A script with an audio zone built by the host program from a tone that ffmpeg made: the audio
// folder holds the files the plan calls for, each backup equal to its information file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "accessors/lumora_accessor.h"
#include "build/main_ui.h"
#include "lumora/lumora.h"
#include "mux/audio_zone_pack_parser.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/params/param_manager.h"
#include "support/run_command.h"
#include "support/session_media.h"
#include "support/temp_folder.h"
#include "tree/avtree.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string Shell(const std::string& command, int& status) {
    return testing::RunCommand(command + " 2>&1 </dev/null", status);
}

// An audio object of one track of two one-second cells.
AVTree* AddObject(AVTree* set, const std::string& name, const fs::path& source, bool mlp) {
    AVTree* aob = set->GetOrAddArray("AOBS")->AddTree(name);
    aob->SetInt("ChannelAssignment", 1);
    aob->SetInt("Q1", 16);
    aob->SetInt("SR1", 48000);
    aob->SetInt("Q2", 16);
    aob->SetInt("SR2", 48000);
    aob->SetString("SourceFile", source.string());
    if (mlp) aob->SetBool("IsPacked", true);
    aob->AddTree("RTTSource");
    AVTreeArray* cells = aob->AddArray("PGS")->AddTree(name + "_track")->AddArray("CELLS");
    cells->AddTree(name + "_c1")->SetDouble("PlayTime", 1.0);
    cells->AddTree(name + "_c2")->SetDouble("PlayTime", 1.0);
    return aob;
}

// One title chain playing the object's track; answers its program.
AVTree* AddChain(AVTree* set, const std::string& object) {
    AVTree* chain = set->GetOrAddArray("PGCS")->AddTree(object + "_chain");
    chain->SetInt("TitleNumber", 1);
    chain->SetInt("TitleGroup", 1);
    AVTree* program = chain->AddArray("PGS")->AddTree("pg_" + object);
    program->SetString("pgReference", object + "_track");
    program->SetString("asvuReference", "");
    program->SetInt("displayTiming", 0);
    program->SetInt("displayOrder", 0);
    return program;
}

// A still set of one unit holding one still: the picture of the session file's stream.
void AddStillSet(AVTree* root, AVTree* zone, const testing::SessionMedia& still) {
    root->GetOrAddTree("sessionFiles")->AddTree("sf1")->SetString("MacPath", still.ses);
    AVTree* unit = zone->GetOrAddTree("ASVS")->AddArray("ASVU")->AddTree("unit1");
    unit->SetInt("displayMode", 3);
    AVTree* stream = unit->AddArray("ASV")->AddTree("still1")->AddArray("stream")->AddTree("s");
    stream->SetString("sfReference", "sf1");
    stream->SetString("streamFilePath", still.m2v);
    stream->SetInt("streamID", still.id);
    stream->SetString("decodeType", "NONE");
}

// A script whose audio zone has two title sets: an LPCM object and an MLP object, each played
// by one title chain; with a still, the LPCM program shows it.
void WriteZoneScript(const fs::path& path, const fs::path& pcm, const fs::path& mlp,
                     const testing::SessionMedia* still = nullptr) {
    AVTreeNodeRef held(new AVTree("DVDTitle"));
    AVTree* root = held.AsTree();
    CLumoraAccessor(root).InitDefaultScript();
    AVTreeArray* sets = root->GetOrAddTree("AudioZone")->GetOrAddArray("ATSS");
    AVTree* first = sets->AddTree("ats1");
    AddObject(first, "lpcm", pcm, false);
    AVTree* program = AddChain(first, "lpcm");
    if (still != nullptr) {
        AddStillSet(root, root->GetOrAddTree("AudioZone"), *still);
        program->SetString("asvuReference", "unit1");
    }
    AVTree* second = sets->AddTree("ats2");
    AddObject(second, "mlp", mlp, true);
    AddChain(second, "mlp");
    std::ofstream out(path);
    root->WriteNamed(out, 0);
}

// Two seconds of a 48 kHz stereo tone as a WAV file of ffmpeg's, then its samples as 16-bit
// big-endian words (the source an LPCM object reads), and the script that plays them.
class AudioZoneBuild : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string ffmpeg = "ffmpeg -v error -nostdin -y -threads 1 ";
        int status = -1;
        std::string said =
            Shell(ffmpeg + "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 2 -ac 2 " +
                      Quoted(folder_ / "tone.wav"),
                  status);
        ASSERT_EQ(status, 0) << said;
        said = Shell(ffmpeg + "-i " + Quoted(folder_ / "tone.wav") + " -f s16be " +
                         Quoted(folder_ / "tone.pcm"),
                     status);
        ASSERT_EQ(status, 0) << said;
        said =
            Shell(ffmpeg + "-f lavfi -i anoisesrc=sample_rate=48000:duration=3:seed=7:" +
                      "amplitude=0.3 -ac 2 -sample_fmt s16 -c:a mlp -strict experimental -f mlp " +
                      Quoted(folder_ / "noise.mlp"),
                  status);
        ASSERT_EQ(status, 0) << said;
        WriteZoneScript(folder_ / "zone.lm", folder_ / "tone.pcm", folder_ / "noise.mlp");
    }

    std::set<std::string> AudioFiles() const {
        std::set<std::string> names;
        for (const auto& entry :
             fs::directory_iterator(folder_ / "built" / "DVDVolume" / "AUDIO_TS")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    testing::TempFolder folder_;
};

TEST_F(AudioZoneBuild, TheHostProgramWritesTheAudioFolderThePlanCallsFor) {
    int status = -1;
    const std::string said =
        Shell(std::string(LUMORA_TOOL) + " build " + Quoted(folder_ / "zone.lm") + " " +
                  Quoted(folder_ / "built"),
              status);
    ASSERT_EQ(status, 0) << said;

    const fs::path audio = folder_ / "built" / "DVDVolume" / "AUDIO_TS";
    EXPECT_EQ(AudioFiles(),
              (std::set<std::string>{"AUDIO_PP.IFO", "AUDIO_TS.IFO", "AUDIO_TS.BUP", "ATS_01_0.IFO",
                                     "ATS_01_1.AOB", "ATS_01_0.BUP", "ATS_02_0.IFO", "ATS_02_1.AOB",
                                     "ATS_02_0.BUP"}));
    const std::pair<const char*, std::string> identifiers[] = {
        {"AUDIO_TS", "DVDAUDIO-AMG"}, {"ATS_01_0", "DVDAUDIO-ATS"}, {"ATS_02_0", "DVDAUDIO-ATS"}};
    for (const auto& [name, identifier] : identifiers) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> ifo = ReadBytes(audio / (std::string(name) + ".IFO"));
        ASSERT_GE(ifo.size(), 2048u);
        EXPECT_EQ(ifo.size() % 2048, 0u);
        EXPECT_EQ(std::string(ifo.begin(), ifo.begin() + 12), identifier);
        EXPECT_EQ(ReadBytes(audio / (std::string(name) + ".BUP")), ifo);
    }
    const std::vector<uint8_t> pointers = ReadBytes(audio / "AUDIO_PP.IFO");
    ASSERT_EQ(pointers.size(), 8u * 16384);
    EXPECT_EQ(std::string(pointers.begin(), pointers.begin() + 12), "DVDAUDIOSAPP");
    // Every pack parses, and the LPCM packs carry the tone's samples in order.
    const std::vector<uint8_t> aob = ReadBytes(audio / "ATS_01_1.AOB");
    ASSERT_EQ(aob.size() % 2048, 0u);
    std::vector<uint8_t> samples;
    for (size_t at = 0; at < aob.size(); at += 2048) {
        const testing::ParsedAudioZonePack pack = testing::ParseAudioZonePack(aob.data() + at);
        ASSERT_EQ(pack.error, "") << at / 2048;
        if (pack.subStream != 0xA0) continue;
        const uint8_t* payload = aob.data() + at + pack.payloadOffset;
        samples.insert(samples.end(), payload, payload + pack.payloadSize);
    }
    EXPECT_TRUE(samples == ReadBytes(folder_ / "tone.pcm"));
    // ffprobe finds the MLP object's stream at the source's rate.
    int probed = -1;
    const std::string streams = Shell(
        "ffprobe -v error -show_entries stream=codec_name,sample_rate "
        "-of csv=p=0 " +
            Quoted(audio / "ATS_02_1.AOB"),
        probed);
    EXPECT_EQ(probed, 0) << streams;
    EXPECT_NE(streams.find("mlp,48000"), std::string::npos) << streams;
}

// A still of ffmpeg's, imported into a session file, shown by the LPCM title: the still set's
// files join the folder, and ffmpeg reads AUDIO_SV.VOB without a complaint.
TEST_F(AudioZoneBuild, AStillShownByATitleWritesTheStillSet) {
    testing::SessionMedia still;
    still.m2v = (folder_ / "still.m2v").string();
    still.ses = (folder_ / "still.ses").string();
    testing::RunOrFail(
        "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=720x480:rate=30000/1001 "
        "-frames:v 1 -c:v mpeg2video -threads 1 -aspect 4:3 -f mpeg2video " +
        Quoted(still.m2v) + " 2>&1");
    std::ofstream(still.m2v, std::ios::binary | std::ios::app) << std::string("\0\0\1\xB7", 4);
    testing::ImportSessionMedia(still);
    {
        // The still encoder marks its stills progressive; an imported picture is not marked.
        DVDSession session;
        ASSERT_EQ(session.Open(still.ses), 0);
        DVDStream picture;
        ASSERT_EQ(session.OpenStream(still.id, picture), 0);
        ASSERT_EQ(picture.GetParamManager()->SetDefaultValue("ProgressiveSequence", 1), 0);
        ASSERT_EQ(session.Save(), 0);
        picture.Close();
        ASSERT_EQ(session.Close(), 0);
    }
    WriteZoneScript(folder_ / "still.lm", folder_ / "tone.pcm", folder_ / "noise.mlp", &still);

    int status = -1;
    std::string said = Shell(std::string(LUMORA_TOOL) + " build " + Quoted(folder_ / "still.lm") +
                                 " " + Quoted(folder_ / "built"),
                             status);
    ASSERT_EQ(status, 0) << said;
    const fs::path audio = folder_ / "built" / "DVDVolume" / "AUDIO_TS";
    for (const char* name : {"AUDIO_SV.IFO", "AUDIO_SV.VOB", "AUDIO_SV.BUP"}) {
        EXPECT_EQ(AudioFiles().count(name), 1u) << name;
    }
    const std::vector<uint8_t> ifo = ReadBytes(audio / "AUDIO_SV.IFO");
    ASSERT_GE(ifo.size(), 2048u);
    EXPECT_EQ(std::string(ifo.begin(), ifo.begin() + 12), "DVDAUDIOASVS");
    EXPECT_EQ(ReadBytes(audio / "AUDIO_SV.BUP"), ifo);
    said = Shell("ffmpeg -v error -nostdin -threads 1 -err_detect explode -i " +
                     Quoted(audio / "AUDIO_SV.VOB") + " -f null -",
                 status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "");
}

// Stops the build at its first progress report while writing.
char StopWhileWriting(float fraction, void*) {
    return CMainUI::Instance().GetStage() == kStageWriting && fraction > 0.0f ? 1 : 0;
}

TEST_F(AudioZoneBuild, AStopWhileTheAudioObjectsAreWrittenLeavesNoHalfWrittenFile) {
    ASSERT_EQ(LM_Init(), 0);
    const std::string script = (folder_ / "zone.lm").string();
    const std::string out = (folder_ / "built").string();
    EXPECT_EQ(LM_BuildDVDOnLocalFS(script.c_str(), out.c_str(), &StopWhileWriting, nullptr), -2);
    CMainUI::Instance().Reset();
    // The audio objects are the zone's only packs: the stop comes while they are written.
    EXPECT_EQ(AudioFiles(), (std::set<std::string>{"AUDIO_PP.IFO", "AUDIO_TS.IFO", "AUDIO_TS.BUP",
                                                   "ATS_01_0.IFO"}));
}

}  // namespace
}  // namespace lumora
