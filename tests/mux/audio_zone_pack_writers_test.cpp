// The pack writers of the audio still video set over the packs the still planner and the
// multiplexer plan: every pack written in file order by its stream's writer and read back by
// the independent pack parser.
#include "mux/audio_zone_pack_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio_zone_fixture.h"
#include "audio_zone_pack_parser.h"
#include "mux/aob_file_writer.h"
#include "mux/ats_muxer.h"
#include "mux/audio_zone_planner.h"
#include "mux/data_packer.h"
#include "mux/hli_pack_writer.h"
#include "mux/mux_factory.h"
#include "mux/pack_iterators.h"
#include "mux/pack_list.h"
#include "mux/still_session_stream.h"
#include "planning/volume_plan.h"
#include "sessions/core/session_handle.h"
#include "sessions/params/param_manager.h"
#include "still_set_fixture.h"
#include "support/run_command.h"
#include "support/session_media.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

// Byte i of a stream seeded s.
uint8_t PatternByte(uint8_t seed, uint64_t i) {
    return static_cast<uint8_t>(i * 7 + seed);
}

std::vector<uint8_t> Pattern(uint8_t seed, uint64_t n) {
    std::vector<uint8_t> bytes(n);
    for (uint64_t i = 0; i < n; ++i) bytes[i] = PatternByte(seed, i);
    return bytes;
}

// A stream's bytes served in order, as a session stream would.
class PatternSource : public PackPayloadSource {
  public:
    explicit PatternSource(uint8_t seed) : seed_(seed) {}
    int32_t ReadBytes(uint8_t* buffer, uint32_t count) override {
        for (uint32_t i = 0; i < count; ++i) buffer[i] = PatternByte(seed_, read_ + i);
        read_ += count;
        return 0;
    }
    std::string Label() override { return "pattern"; }
    LPCMHeaderValues LPCMValues() override { return {}; }

  private:
    uint8_t seed_;
    uint64_t read_ = 0;
};

class AudioZonePackWritersTest : public ::testing::Test {
  protected:
    MuxFactory factory_;
    ScopedMuxObjectFactory scoped_{factory_};
    testing::TempFolder folder_;
};

// A still of a 60,000-byte picture with its sequence end code and a 3,000-byte subpicture:
// each pack parses with its SCR and time stamps, the first of each stream carries its P-STD,
// scrambled sets mark video and subpicture packs, the payloads give back the streams, the
// picture's last pack ends with 00 00 01 B7, and the set ends with the program end sector.
TEST_F(AudioZonePackWritersTest, EveryPlannedPackOfAStillIsWrittenAndParses) {
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "clear");
        testing::FakeOpener opener;
        opener.streams = {{"still.m2v", testing::Picture(2, 1)}, {"a.sup", {5, 3000, {}}}};
        testing::StillSetScript script(3, {{"still.m2v", "NONE"}, {"a.sup", "NONE"}});
        AVTreeNodeRef held(new AVTree("DVDTitle"));
        CVolumePlan plan(held.AsTree());
        ASVSPlan& set = plan.AudioVolume().ASVS();
        PlanASVS(set, script.Set(), script.Registry(), opener);
        MuxASVS(set, ProgressRange(), folder_.Path().string() + "/");
        CASVNode& still = set.Units().front().Stills().front();

        PatternSource picture(1);
        PatternSource subpicture(2);
        VideoPackWriter video(picture, scrambled);
        SPUPackWriter spu(subpicture, 0, scrambled);
        HLIPackWriter highlight(still);
        ProgramEndPackWriter end;
        std::vector<uint8_t> pictureBytes;
        std::vector<uint8_t> subpictureBytes;
        std::vector<PlanStreamType> kinds;
        int64_t position = 0;
        for (VOBPackIterator packs(still.PackLists()); !packs.AtEnd(); packs.Next(), ++position) {
            const Pack& pack = packs.CurrentPack();
            const StreamKey key = pack.Key();
            SCOPED_TRACE(position);
            kinds.push_back(key.kind);
            PackWriter* writer = &end;
            if (key.kind == PlanStreamType::kVideo) writer = &video;
            if (key.kind == PlanStreamType::kSPU) writer = &spu;
            if (key.kind == PlanStreamType::kHLI) writer = &highlight;
            if (key.kind != PlanStreamType::kProgramEnd) ASSERT_NE(writer, &end);
            writer->Write(pack, position);
            const uint8_t* bytes = writer->PackBuffer();
            if (key.kind == PlanStreamType::kProgramEnd) {
                EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4),
                          (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xB9}));
                EXPECT_EQ(std::vector<uint8_t>(bytes + 4, bytes + 2048),
                          std::vector<uint8_t>(2044, 0xFF));
                continue;
            }
            const testing::ParsedAudioZonePack parsed = testing::ParseAudioZonePack(bytes);
            ASSERT_EQ(parsed.error, "");
            EXPECT_EQ(parsed.scr, pack.SCR());
            EXPECT_EQ(parsed.hasPTS, pack.HasPTS());
            if (pack.HasPTS()) EXPECT_EQ(parsed.pts, pack.PTS() / 300);
            const uint8_t* payload = bytes + parsed.payloadOffset;
            const bool sequenceEnd = pack.Layout().HasSequenceEnd();
            EXPECT_EQ(parsed.payloadSize, static_cast<int>(pack.AUBytes() + (sequenceEnd ? 4 : 0)));
            if (key.kind == PlanStreamType::kVideo) {
                EXPECT_EQ(parsed.streamId, 0xE0);
                EXPECT_EQ(parsed.hasDTS, pack.HasPTS());
                EXPECT_EQ(parsed.hasPSTD, pack.Index() == 0);
                EXPECT_EQ(parsed.scrambling, scrambled ? 2 : 0);
                pictureBytes.insert(pictureBytes.end(), payload, payload + parsed.payloadSize);
                if (sequenceEnd) {
                    EXPECT_EQ(std::vector<uint8_t>(payload + parsed.payloadSize - 4,
                                                   payload + parsed.payloadSize),
                              (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xB7}));
                }
            } else if (key.kind == PlanStreamType::kSPU) {
                EXPECT_EQ(parsed.streamId, 0xBD);
                EXPECT_EQ(parsed.subStream, 0x20);
                EXPECT_EQ(parsed.hasPSTD, pack.Index() == 0);
                EXPECT_EQ(parsed.scrambling, scrambled ? 2 : 0);
                subpictureBytes.insert(subpictureBytes.end(), payload,
                                       payload + parsed.payloadSize);
            } else {
                EXPECT_EQ(parsed.streamId, 0xBF);
                EXPECT_EQ(testing::ParseHighlightRecord(payload).status, 0);
            }
        }
        std::vector<uint8_t> expected = Pattern(1, 60000);
        expected.insert(expected.end(), {0x00, 0x00, 0x01, 0xB7});
        EXPECT_EQ(pictureBytes, expected);
        EXPECT_EQ(subpictureBytes, Pattern(2, 3000));
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.back(), PlanStreamType::kProgramEnd);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), PlanStreamType::kHLI), 1);
    }
}

constexpr int64_t kSecond = 27000000;

// One MLP pack of an AOB as written and read back.
struct WrittenMLPPack {
    int64_t position = 0;
    bool stamped = false;
    int64_t time = 0;  ///< PTS, or the SCR of a pack without one, 27 MHz
    uint8_t forward = 0;
    uint8_t backward = 0;
};

// An MLP audio object of 3 seconds of seeded noise (ffmpeg's encoder) planned for 2.5 seconds:
// every pack written by its stream's writer parses, the MLP payloads give back the file's first
// bytes, and the reference bytes keep their rules: none forward within the stream's last
// second or without a stamped MLP pack in the next second, a forward reference lands on a
// stamped MLP pack ahead within one second, and a pack without a stamp repeats the backward
// byte of the pack before it.
TEST_F(AudioZonePackWritersTest, PlannedMLPPacksCarryTheirReferences) {
    const std::string source = folder_.File("noise.mlp");
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i anoisesrc=sample_rate=48000:duration=3:seed=7:"
        "amplitude=0.3 -ac 2 -sample_fmt s16 -c:a mlp -strict experimental -threads 1 -f mlp '" +
        source + "'";
    ASSERT_TRUE(testing::CommandSucceeds(command)) << command;
    testing::AudioZoneScript script;
    AVTree* object = script.AddMLP("aob1", source);
    testing::AudioZoneScript::AddTrack(object, "t1", {2.5});
    AVTreeNodeRef held(new AVTree("DVDTitle"));
    CVolumePlan plan(held.AsTree());
    plan.AudioVolume().AddATSPlans(1);
    ATSPlan& set = plan.AudioVolume().ATSPlans().front();
    PlanATS(set, script.SetAccessor(), ProgressRange());
    MuxATS(set, ProgressRange(), folder_.Path().string() + "/");
    CAOBNode& aob = set.AOBs().front();

    int64_t lastUnit = 0;
    std::map<StreamKey, std::unique_ptr<PackWriter>, StreamKeyLess> writers;
    for (auto& [key, list] : aob.PackLists()) {
        writers[key] = MakeAOBPackWriter(aob, key, false);
        if (key.kind != PlanStreamType::kMLP48) continue;
        for (AUIterator au = dynamic_cast<PackList&>(*list).AUs().Begin(); !au.AtEnd(); au.Next())
            lastUnit = std::max(lastUnit, au.PTS());
    }
    std::vector<uint8_t> payload;
    std::vector<WrittenMLPPack> written;
    int64_t position = 0;
    for (VOBPackIterator packs(aob.PackLists()); !packs.AtEnd(); packs.Next(), ++position) {
        const Pack& pack = packs.CurrentPack();
        SCOPED_TRACE(position);
        PackWriter& writer = *writers.at(pack.Key());
        writer.Write(pack, position);
        const testing::ParsedAudioZonePack parsed =
            testing::ParseAudioZonePack(writer.PackBuffer());
        ASSERT_EQ(parsed.error, "");
        if (parsed.subStream != 0xA1) continue;
        const uint8_t* body = writer.PackBuffer() + parsed.payloadOffset;
        payload.insert(payload.end(), body, body + parsed.payloadSize);
        const uint8_t* header = body - parsed.privateStuffing - 10;
        written.push_back({position, parsed.hasPTS, parsed.hasPTS ? parsed.pts * 300 : parsed.scr,
                           header[6], header[7]});
    }
    std::ifstream in(source, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(payload.size(), 100000u);
    ASSERT_LT(payload.size(), file.size());
    EXPECT_EQ(payload, std::vector<uint8_t>(file.begin(), file.begin() + payload.size()));

    ASSERT_GT(written.size(), 100u);
    EXPECT_EQ(written.front().backward, 0xFF);
    int forwards = 0;
    for (size_t i = 0; i < written.size(); ++i) {
        const WrittenMLPPack& pack = written[i];
        SCOPED_TRACE(pack.position);
        bool stampedAhead = false;
        for (const WrittenMLPPack& other : written) {
            if (other.position > pack.position && other.stamped && other.time > pack.time &&
                other.time <= pack.time + kSecond)
                stampedAhead = true;
        }
        if (pack.time > lastUnit - kSecond || !stampedAhead) EXPECT_EQ(pack.forward, 0xFF);
        if (pack.forward != 0xFF) {
            ++forwards;
            const int64_t first = pack.position + 4 * pack.forward;
            const bool lands = std::any_of(written.begin(), written.end(), [&](const auto& q) {
                return q.position >= first && q.position < first + 4 && q.stamped &&
                       q.time > pack.time && q.time <= pack.time + kSecond;
            });
            EXPECT_TRUE(lands);
        }
        if (!pack.stamped && i > 0) EXPECT_EQ(pack.backward, written[i - 1].backward);
    }
    EXPECT_GT(forwards, 0);
}

// A still picture made by ffmpeg and imported into a session file: the still set's packs,
// written in file order with the picture read from its session stream, make a program stream
// that ffmpeg decodes to one picture with no error under -err_detect explode.
TEST_F(AudioZonePackWritersTest, AStillReadFromItsSessionDecodesWithFFmpeg) {
    testing::SessionMedia media;
    ASSERT_NO_FATAL_FAILURE(testing::MakeStillSessionMedia(folder_, media));
    testing::StillSetScript script(3, {{"still.m2v", "NONE"}});
    script.SessionFile()->SetString("MacPath", media.ses);
    script.Stream(0)->SetInt("streamID", media.id);
    AVTreeNodeRef held(new AVTree("DVDTitle"));
    CVolumePlan plan(held.AsTree());
    ASVSPlan& set = plan.AudioVolume().ASVS();
    PlanASVS(set, script.Set(), script.Registry());
    MuxASVS(set, ProgressRange(), folder_.Path().string() + "/");
    CASVNode& still = set.Units().front().Stills().front();

    const std::string vob = folder_.File("AUDIO_SV.VOB");
    {
        StillStreamPayloadSource source(still, {PlanStreamType::kVideo, 0}, "still video");
        VideoPackWriter video(source, false);
        HLIPackWriter highlight(still);
        ProgramEndPackWriter end;
        std::ofstream out(vob, std::ios::binary);
        int64_t position = 0;
        for (VOBPackIterator packs(still.PackLists()); !packs.AtEnd(); packs.Next(), ++position) {
            const Pack& pack = packs.CurrentPack();
            PackWriter* writer = &end;
            if (pack.Key().kind == PlanStreamType::kVideo) writer = &video;
            if (pack.Key().kind == PlanStreamType::kHLI) writer = &highlight;
            writer->Write(pack, position);
            out.write(reinterpret_cast<const char*>(writer->PackBuffer()), 2048);
        }
        ASSERT_TRUE(out.good());
    }
    int status = 0;
    const std::string errors = testing::RunCommand(
        "ffmpeg -v error -err_detect explode -i '" + vob + "' -map 0:v -f null - 2>&1", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");
    const std::string frames = testing::RunCommand(
        "ffprobe -v error -count_frames -select_streams v -show_entries "
        "stream=codec_name,nb_read_frames -of default=nw=1:nk=1 '" +
            vob + "'",
        status);
    EXPECT_EQ(frames, "mpeg2video\n1\n");
}

}  // namespace
}  // namespace lumora
