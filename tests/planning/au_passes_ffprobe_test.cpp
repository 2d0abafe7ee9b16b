// The access-unit passes over ffmpeg-made MPEG video, AC-3 and MPEG audio streams placed in a
// hand-built VOB plan, judged by what ffprobe finds in the same files: the pictures and their
// types, the audio packets, and the first picture too large for the video buffer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "planning/au_passes.h"
#include "planning/au_planner.h"
#include "planning/audio_au_planner.h"
#include "planning/es_plan.h"
#include "planning/planning_error.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "runtime/progress.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/stream_types.h"
#include "support/ffprobe_fields.h"
#include "support/session_media.h"

namespace lumora::testing {
namespace {

// Ticks in one second of the VOB time line. Every VOB, VOBU and segment time below counts in these
// ticks.
constexpr int64_t kSecond = 27000000;

// Import types of the session: MPEG video 2, MPEG audio 3, AC-3 4.
struct StreamCase {
    const char* name;
    const char* command;  // writes the file named after it
    int32_t import_type;
    // This is the plan format given to the track. It also decides whether Import treats the file
    // as video.
    int32_t format;
};

const StreamCase kNTSC = {"ntsc.m2v",
                          "ffmpeg -v error -y -threads 1 -f lavfi -i "
                          "testsrc=size=720x480:rate=30000/1001:duration=3 -c:v mpeg2video -g 15 "
                          "-bf 2 -flags +cgop -sc_threshold 1000000000 -f mpeg2video",
                          2, eMPEGVideoStream};
// Three seconds at 25 pictures a second gives the 75 pictures that the incremental planner test
// expects.
const StreamCase kPAL = {"pal.m2v",
                         "ffmpeg -v error -y -threads 1 -f lavfi -i "
                         "testsrc=size=720x576:rate=25:duration=3 -c:v mpeg2video -g 12 -bf 2 "
                         "-flags +cgop -sc_threshold 1000000000 -f mpeg2video",
                         2, eMPEGVideoStream};
// Grey for half a second, then noise coded at the finest quantiser: pictures far beyond the
// video buffer.
const StreamCase kNoise = {
    "noise.m2v",
    "ffmpeg -v error -y -threads 1 -f lavfi -i "
    "color=c=gray:size=720x576:rate=25:duration=2 -vf "
    "\"noise=alls=100:allf=t:all_seed=4711:enable='gte(t,0.5)'\" -c:v "
    "mpeg2video -q:v 1 -g 12 -bf 2 -flags +cgop -sc_threshold 1000000000 -f mpeg2video",
    2, eMPEGVideoStream};
// A three-second 48 kHz stereo tone at a constant 192 kb/s. Every AC-3 packet then has the size of
// the first, which the byte totals in the first test rely on.
const StreamCase kAC3 = {"a.ac3",
                         "ffmpeg -v error -y -threads 1 -f lavfi -i "
                         "sine=frequency=440:duration=3 -ac 2 -ar 48000 -b:a 192k -c:a ac3",
                         4, eAC3AudioStream};
// The same constant-rate tone, coded as MPEG audio, so each of its packets also has the first
// packet's size.
const StreamCase kMP2 = {"b.mp2",
                         "ffmpeg -v error -y -threads 1 -f lavfi -i "
                         "sine=frequency=660:duration=3 -ac 2 -ar 48000 -b:a 192k -c:a mp2",
                         3, eMPEGAudioStream};

// One imported stream: the media path, its session file, and the stream's unique ID. The ID stays
// 0 when the import yields no stream.
struct Imported {
    std::string path;
    std::string ses;
    int32_t id = 0;
};

// Runs ffprobe with the given options and returns one field map per output line. Compact output
// with p=0 writes one line per frame or packet, which CompactFields splits into fields.
std::vector<std::map<std::string, std::string>> Probe(const std::string& what,
                                                      const std::string& path) {
    std::istringstream lines(
        RunOrFail("ffprobe -v error " + what + " -of compact=p=0 '" + path + "'"));
    std::vector<std::map<std::string, std::string>> rows;
    std::string line;
    while (std::getline(lines, line)) rows.push_back(CompactFields(line));
    return rows;
}

// The fractions a pass reports.
class RecordingTickler : public TickleImplBase {
  public:
    void Finish() override {}
    void Tickle(double fraction) override { fractions.push_back(fraction); }
    // Every fraction passed to Tickle, in call order. Finish records nothing.
    std::vector<double> fractions;
};

class PassesAgainstFFprobe : public ::testing::Test {
  protected:
    // The stream classes are registered before the first import. The temporary folder and the two
    // audio imports are made once and shared by every test of the suite.
    static void SetUpTestSuite() {
        RegisterVideoStreamClasses();
        RegisterAudioStreamClasses();
        char pattern[] = "/tmp/lumora-auplan-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ac3_ = Import(kAC3);
        mp2_ = Import(kMP2);
    }
    // Removes the folder and every file made in it. A failure to remove is ignored.
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Each test gets a fresh VOB of four seconds, and its plan reads session files through the
    // editor of script_.
    void SetUp() override {
        set_.AppendBlock(CBlockNode());
        vob_ = &set_.Blocks().front().AppendVNode();
        vob_->SetPlayTime(4 * kSecond);
        vob_->SetESPlan(plan_);
        plan_->SetScriptEditor(script_.Editor());
        // One cell of eight VOBUs of half a second.
        CCellNode& cell = vob_->AppendCell();
        for (int64_t i = 0; i < 8; ++i) {
            CVobuNode& vobu = cell.AppendVOBU();
            vobu.SetStartTime(i * kSecond / 2);
            vobu.SetPlayTime(kSecond / 2);
        }
    }

    // Makes the file with ffmpeg, imports it into a new session file beside it, then saves and
    // closes that session. For video only, an MPEG sequence end code is appended to the file and
    // the stream is reparsed after import.
    static Imported Import(const StreamCase& c) {
        Imported media;
        media.path = folder_ + "/" + c.name;
        media.ses = media.path + ".ses";
        RunOrFail(std::string(c.command) + " '" + media.path + "' 2>&1");
        if (c.format == eMPEGVideoStream) {
            std::ofstream(media.path, std::ios::binary | std::ios::app)
                << std::string("\0\0\1\xB7", 4);
        }
        DVDSession session;
        EXPECT_EQ(session.Create(media.ses), 0);
        std::vector<DVDStream> list;
        EXPECT_EQ(session.Import(media.path, c.import_type, list), 0);
        EXPECT_EQ(list.size(), 1u);
        // With no stream the ID stays 0, and the assertion in AddTrack then reports it.
        if (list.empty()) return media;
        if (c.format == eMPEGVideoStream) EXPECT_EQ(list.front().Reparse(nullptr, nullptr), 0);
        media.id = list.front().GetUniqueID();
        list.clear();
        EXPECT_EQ(session.Save(), 0);
        EXPECT_EQ(session.Close(), 0);
        return media;
    }

    // A track of the stream from VOB time 0 for the duration (the VOB's play time when 0).
    void AddTrack(const StreamCase& c, const Imported& media, uint16_t decode_number,
                  int64_t duration = 0) {
        ASSERT_NE(media.id, 0);
        std::string key = c.name;
        // The session key is the file name with its dot turned into an underscore, so "a.ac3"
        // becomes "a_ac3".
        key[key.find('.')] = '_';
        script_.AddSessionFile(key, media.ses);
        plan_->SetScriptEditor(script_.Editor());
        esTRACK& track = plan_->AddTrack();
        track.format = c.format;
        track.decodeNumber = decode_number;
        esSEGMENT segment;
        segment.SFRef = key;
        segment.StreamID = media.id;
        // One segment from VOB time 0 that refers to the stream by session key and unique ID.
        segment.duration = duration != 0 ? duration : vob_->PlayTime();
        track.segments.push_back(segment);
    }
    // The audio tracks, each as long as its packets.
    void AddAudioTracks() {
        // Each track lasts its packet count times a per-packet length of 864000 ticks for AC-3 and
        // 648000 for MPEG audio, so the segment covers exactly its packets. AC-3 gets decode
        // number 0 and MPEG audio gets 1.
        AddTrack(kAC3, ac3_, 0, int64_t(Packets(ac3_).size()) * 864000);
        AddTrack(kMP2, mp2_, 1, int64_t(Packets(mp2_).size()) * 648000);
    }
    static std::vector<std::map<std::string, std::string>> Packets(const Imported& media) {
        return Probe("-show_packets -show_entries packet=size", media.path);
    }

    static inline std::string folder_;
    static inline Imported ac3_;
    static inline Imported mp2_;
    SessionScript script_;
    // A new plan for each test, and again for each case of the first test.
    ref_ptr<CESPlan> plan_{new CESPlan(false, false)};
    VOBSNode set_;
    CVNode* vob_ = nullptr;
    VideoAttributes attributes_;
};

TEST_F(PassesAgainstFFprobe, PicturesAndAudioFramesAreFFprobesFramesAndPackets) {
    // Each video case with the format the first pass must record: 2 for NTSC, 1 for PAL.
    const std::pair<const StreamCase*, int32_t> cases[] = {{&kNTSC, 2}, {&kPAL, 1}};
    for (const auto& [c, format] : cases) {
        SCOPED_TRACE(c->name);
        const Imported video = Import(*c);
        AddTrack(*c, video, 0);
        AddAudioTracks();
        // The video format is read after the first pass. The lists are read after the second pass,
        // which runs on the attributes the first pass filled in.
        FirstPassAUPlanning(set_, attributes_, ProgressRange());
        EXPECT_EQ(attributes_.VideoFormat(), format);
        SecondPassAUPlanning(set_, attributes_, ProgressRange());

        const AUListMap& lists = vob_->AULists();
        const AUList& pictures = *Find(lists, AUList::StreamType::kVideo, 0);
        std::map<char, int> ours;
        for (AUIterator at = pictures.Begin(); !at.AtEnd(); at.Next()) {
            // Coding types 1, 2 and 3 count as I, P and B. Any other value is counted under '?', a
            // letter ffprobe never reports, so the maps then differ.
            ++ours["?IPB"[at.PictureCodingType()]];
        }
        std::map<char, int> theirs;
        size_t frames = 0;
        // Frames with no pict_type are left out of both the frame count and the per-type tallies.
        for (const auto& row : Probe("-show_frames -show_entries frame=pict_type", video.path)) {
            const auto type = row.find("pict_type");
            if (type == row.end() || type->second.empty()) continue;
            ++theirs[type->second[0]];
            ++frames;
        }
        EXPECT_EQ(pictures.Size(), frames);
        EXPECT_EQ(ours, theirs);
        // The stream must hold B pictures, so the comparison covers all three picture types.
        EXPECT_GT(theirs['B'], 0);

        const std::pair<const Imported*, PlanStreamType> audio[] = {
            {&ac3_, AUList::StreamType::kAC3}, {&mp2_, AUList::StreamType::kMPA}};
        for (uint32_t number = 0; number < 2; ++number) {
            // The audio list numbers follow the decode numbers from AddAudioTracks: 0 for AC-3 and
            // 1 for MPEG audio.
            const AUList* list = Find(lists, audio[number].second, number);
            ASSERT_NE(list, nullptr);
            const auto packets = Packets(*audio[number].first);
            EXPECT_EQ(list->Size(), packets.size());
            // Every planned frame must have the first packet's size. The track's segment must hold
            // the same total; tracks 1 and 2 are the audio tracks added after video track 0.
            EXPECT_EQ(list->TotalBytes(), list->Size() * std::stoull(packets.front().at("size")));
            EXPECT_EQ(plan_->GetTrack(1 + number).segments[0].totalBytes, list->TotalBytes());
        }
        // One navigation unit for each of the eight VOBUs of the cell built in SetUp.
        EXPECT_EQ(Find(lists, AUList::StreamType::kNAV, 0)->Size(), 8u);
        // The second pass leaves audio type 1 for the AC-3 entry 0 and type 2 for the MPEG audio
        // entry 1.
        EXPECT_EQ(attributes_.Audio()[0].AudioType(), 1);
        EXPECT_EQ(attributes_.Audio()[1].AudioType(), 2);

        // The next case starts from a fresh VOB set.
        set_.Blocks().clear();
        plan_ = ref_ptr<CESPlan>(new CESPlan(false, false));
        attributes_ = VideoAttributes();
        SetUp();
    }
}

TEST_F(PassesAgainstFFprobe, AVOBWithoutVideoGetsOneProgressPartPerTrack) {
    AddAudioTracks();
    RecordingTickler tickler;
    // Only the second pass runs, on a VOB with audio tracks and no video, and its progress reports
    // are recorded.
    SecondPassAUPlanning(set_, attributes_, ProgressRange(&tickler));
    ASSERT_FALSE(tickler.fractions.empty());
    for (double fraction : tickler.fractions) {
        EXPECT_GE(fraction, 0.0);
        EXPECT_LE(fraction, 1.0);
    }
    // The last reported fraction marks the end of the work.
    EXPECT_DOUBLE_EQ(tickler.fractions.back(), 1.0);
    // The MPEG audio track is planned under its decode number 1.
    EXPECT_NE(Find(vob_->AULists(), AUList::StreamType::kMPA, 1), nullptr);
}

TEST_F(PassesAgainstFFprobe, TheFirstPictureBeyondTheBufferFailsThePlan) {
    const Imported noise = Import(kNoise);
    // SIZE_MAX means that no packet exceeds the buffer.
    size_t first_large = SIZE_MAX;
    const auto packets = Packets(noise);
    // In the raw video file ffprobe's packets are the pictures, so the index of the first
    // oversized packet is the number of pictures before it.
    for (size_t i = 0; i < packets.size(); ++i) {
        if (std::stoull(packets[i].at("size")) > kVideoBufferBytes) {
            first_large = i;
            break;
        }
    }
    ASSERT_NE(first_large, SIZE_MAX);
    // The grey opening must give at least one picture that fits, so the plan has something to keep
    // before it fails.
    ASSERT_GT(first_large, 0u);

    AddTrack(kNoise, noise, 0);
    try {
        FirstPassAUPlanning(set_, attributes_, ProgressRange());
        // This is reached only when the first pass raises no planning error.
        ADD_FAILURE() << "planned";
    } catch (const pgc_error& error) {
        EXPECT_STREQ(error.what(), "Video picture size larger than buffer.");
    }
    // The pictures before the large one are in the list.
    EXPECT_EQ(Find(vob_->AULists(), AUList::StreamType::kVideo, 0)->Size(), first_large);
}

TEST_F(PassesAgainstFFprobe, TheIncrementalPlannerPlansEveryStreamInBatches) {
    AddAudioTracks();
    // A VOB with audio tracks and no video is refused when the planner is built, and no AU list is
    // left behind.
    EXPECT_THROW(AUPlanner(*vob_, 540000), std::runtime_error);
    EXPECT_TRUE(vob_->AULists().empty());

    const Imported video = Import(kPAL);
    AddTrack(kPAL, video, 0);
    AUPlanner planner(*vob_, 540000);
    const int64_t play = vob_->PlayTime();
    // The estimate is play time over 900900, 864000 and 648000, summed. For four seconds,
    // 108000000 ticks, that is 119 + 125 + 166 = 410.
    EXPECT_EQ(planner.EstimatedAUCount(), uint64_t(play / 900900 + play / 864000 + play / 648000));
    uint32_t total = 0;
    // Plan returns how many units one call planned, at most the batch size, and 0 once every
    // stream is done.
    while (const uint32_t planned = planner.Plan(50)) {
        EXPECT_LE(planned, 50u);
        total += planned;
    }
    const AUListMap& lists = vob_->AULists();
    // 75 pictures from three seconds at 25 a second. The batch total must equal these pictures
    // plus every AC-3 and MPEG audio packet.
    EXPECT_EQ(Find(lists, AUList::StreamType::kVideo, 0)->Size(), 75u);
    EXPECT_EQ(Find(lists, AUList::StreamType::kAC3, 0)->Size(), Packets(ac3_).size());
    EXPECT_EQ(Find(lists, AUList::StreamType::kMPA, 1)->Size(), Packets(mp2_).size());
    EXPECT_EQ(total, 75 + Packets(ac3_).size() + Packets(mp2_).size());
}

}  // namespace
}  // namespace lumora::testing
