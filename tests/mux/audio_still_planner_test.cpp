/*
 * Tests planning of audio still video sets (ASVS) and their multiplexing. StillSetScript supplies
 * the stills and FakeOpener supplies the streams, which PlanASVS reads. The checks cover
 * display-mode rules for wide pictures against their subpictures, and error messages that end with
 * the session name. Subpictures must take their picture's field period wherever they are listed. A
 * still must make four pack-list planners and multiplex from SCR 0 within the decoder model, and a
 * still given an audio stream is rejected. A final test plans a still from a real session file
 * built with SessionMedia, without the fake opener.
 */
#include "mux/audio_still_planner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "mux/ats_muxer.h"
#include "mux/mux_factory.h"
#include "mux/pack_iterators.h"
#include "mux/pack_list_map.h"
#include "mux_stream_fixture.h"
#include "planning/audio_au_list.h"
#include "planning/spu_au_list.h"
#include "planning/volume_plan.h"
#include "pstd_checker.h"
#include "sessions/params/param_manager.h"
#include "still_set_fixture.h"
#include "support/session_media.h"
#include "support/temp_folder.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

using testing::FakeOpener;
using testing::FakeStream;
using testing::Picture;
using testing::StillSetScript;

// Every stream failure message ends with " -- " followed by this session name.
constexpr const char* kSession = testing::kStillSession;

class AudioStillPlannerTest : public ::testing::Test {
  protected:
    // Returns the planning error message, or an empty string on success. It plans into the
    // fixture's plan_ so Plan() and Still() can inspect the result afterwards.
    std::string PlanError(const StillSetScript& script) {
        try {
            PlanASVS(Plan(), script.Set(), script.Registry(), opener_);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }
    ASVSPlan& Plan() { return plan_.AudioVolume().ASVS(); }
    // The first still of the first unit; this only exists once planning has succeeded.
    CASVNode& Still() { return Plan().Units().front().Stills().front(); }

    AVTreeNodeRef script_{new AVTree("DVDTitle")};
    // plan_ is built on script_'s tree, which exists first because it is declared earlier.
    CVolumePlan plan_{script_.AsTree()};
    FakeOpener opener_;
    MuxFactory factory_;
    ScopedMuxObjectFactory scoped_{factory_};
    testing::TempFolder folder_;
};

TEST_F(AudioStillPlannerTest, WideStillsNeedTheDisplayModeOfTheirSubpictures) {
    opener_.streams = {
        {"wide.m2v", Picture(2, 2)}, {"a.sup", {5, 3000, {}}}, {"b.sup", {5, 3000, {}}}};
    const std::string missing =
        "Required subpicture not provided.  See ASVU_ATR, page AU6-5 in the DVD Audio "
        "Specifications 0.9.";
    for (int32_t mode : {0, 1, 2, 3}) {
        // Each mode gets a fresh plan, so a failure in one case cannot leave state behind for the
        // next.
        CVolumePlan plan(script_.AsTree());
        StillSetScript script(mode,
                              {{"wide.m2v", "NONE"}, {"a.sup", "WIDE"}, {"b.sup", "LETTERBOX"}});
        std::string error;
        try {
            PlanASVS(plan.AudioVolume().ASVS(), script.Set(), script.Registry(), opener_);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        // With a WIDE and a LETTERBOX subpicture, only mode 2 is accepted; every other mode gets
        // the missing-subpicture message.
        EXPECT_EQ(error, mode == 2 ? "" : missing) << mode;
    }
    // With no subpictures at all, mode 3 passes, and the recorded display mode is 0.
    EXPECT_EQ(PlanError(StillSetScript(3, {{"wide.m2v", "NONE"}})), "");
    EXPECT_EQ(Plan().Attribute(0).display_mode, 0);
}

TEST_F(AudioStillPlannerTest, StreamFailuresNameTheSessionFile) {
    opener_.streams = {{"ntsc.m2v", Picture(2, 1)},
                       {"interlaced.m2v", Picture(2, 1, 0)},
                       {"a.sup", {5, 3000, {}}},
                       {"b.sup", {5, 3000, {}}},
                       {"odd", {3, 100, {}}}};
    struct Case {
        std::vector<std::pair<std::string, std::string>> streams;
        std::string message;
    };
    // Each case fails with its own message; a picture that cannot be found names its file in the
    // message.
    const std::vector<Case> cases = {
        {{{"ntsc.m2v", "NONE"}, {"a.sup", "PANSCAN"}, {"b.sup", "PANSCAN"}}, "Duplicate stream."},
        {{{"interlaced.m2v", "NONE"}},
         "Still must be progressive sequence (encoded for DVD Audio)."},
        {{{"missing.m2v", "NONE"}}, "Failed to find Still image missing.m2v in session file."},
        {{{"odd", "NONE"}}, "Unexpected stream type."},
    };
    for (const Case& c : cases) {
        CVolumePlan plan(script_.AsTree());
        StillSetScript script(3, c.streams);
        try {
            PlanASVS(plan.AudioVolume().ASVS(), script.Set(), script.Registry(), opener_);
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& error) {
            // The session name is appended after " -- " to each failure message.
            EXPECT_EQ(error.what(), c.message + " -- " + kSession);
        }
    }
}

TEST_F(AudioStillPlannerTest, SubpicturesTakeTheFieldPeriodOfTheirPictureWhereverItIsListed) {
    opener_.streams = {{"pal.m2v", Picture(1, 1)}, {"a.sup", {5, 3000, {}}}};
    // The subpicture is listed before its picture, yet it still takes that picture's field period.
    ASSERT_EQ(PlanError(StillSetScript(3, {{"a.sup", "NONE"}, {"pal.m2v", "NONE"}})), "");
    EXPECT_EQ(Still().FieldPeriod(), 540000);
    const AUList* spu = Find(Still().AULists(), PlanStreamType::kSPU, 0);
    ASSERT_NE(spu, nullptr);
    // A subpicture unit lasts two field periods: 2 * 540000.
    EXPECT_EQ(spu->Begin().Duration(), 2 * 540000);
    EXPECT_EQ(Find(Still().AULists(), PlanStreamType::kVideo, 0)->Begin().Bytes(), 60000u);
    EXPECT_EQ(Plan().Attribute(0).button, 3);
}

TEST_F(AudioStillPlannerTest, AStillHasFourStreamsAndMultiplexesFromSCRZero) {
    opener_.streams = {{"ntsc.m2v", Picture(2, 1)}, {"a.sup", {5, 30000, {}}}};
    ASSERT_EQ(PlanError(StillSetScript(3, {{"ntsc.m2v", "NONE"}, {"a.sup", "NONE"}})), "");
    PackListPlannerMap planners;
    Still().MakePackListPlanners(planners);
    // A still yields four pack-list planners.
    EXPECT_EQ(planners.size(), 4u);
    MuxASVS(Plan(), ProgressRange(), folder_.Path().string() + "/");
    StreamMuxerMap muxers;
    Still().MakeStreamMuxers(muxers);
    EXPECT_EQ(Still().PackLists().size(), 4u);
    VOBPackIterator packs(Still().PackLists());
    ASSERT_FALSE(packs.AtEnd());
    EXPECT_EQ(packs.CurrentPack().SCR(), 0);
    // The still's entry starts at block 0 and counts the same number of packs as the still itself.
    EXPECT_EQ(Still().Entry().LBNumber(), 0u);
    EXPECT_EQ(static_cast<uint32_t>(Still().Entry().PackCount()), Still().PackCount());

    std::vector<testing::pstd::Pack> pstd_packs;
    std::vector<testing::pstd::AccessUnit> units;
    for (auto& [key, base] : Still().PackLists()) {
        auto* list = dynamic_cast<PackList*>(base.get());
        const int id = static_cast<int>(key.kind);
        for (Pack pack = list->Begin(); !pack.AtEnd(); ++pack) {
            const testing::PackBufferBytes bytes = testing::BufferBytesOf(pack);
            pstd_packs.push_back({pack.SCR(), id, bytes.bytes, bytes.offset});
        }
        // Packs from all four lists feed the checker, but only video and subpicture units are
        // checked against their buffers.
        if (key.kind != PlanStreamType::kVideo && key.kind != PlanStreamType::kSPU) continue;
        for (AUIterator au = list->AUs().Begin(); !au.AtEnd(); au.Next()) {
            units.push_back({id, au.Time(), au.Bytes()});
        }
    }
    const std::map<int, int64_t> buffers = {{static_cast<int>(PlanStreamType::kVideo), 237568},
                                            {static_cast<int>(PlanStreamType::kSPU), 53248}};
    EXPECT_EQ(testing::pstd::Check(pstd_packs, units, buffers, 10080000.0),
              std::vector<std::string>{});

    // Adding an AC-3 list makes planner creation throw, because a still accepts no such stream
    // type.
    Insert(Still().AULists(), std::make_unique<AudioAUList>(PlanStreamType::kAC3), 0);
    PackListPlannerMap more;
    try {
        Still().MakePackListPlanners(more);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Illegal stream type in ASV.");
    }
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// A progressive still made by ffmpeg and imported into a session file, planned through the
// volume's session bank: its parameters and picture size come from the session.
TEST(AudioStillSessionTest, AStillIsReadFromItsSessionFile) {
    testing::TempFolder folder;
    testing::SessionMedia media;
    // Media creation runs under ASSERT_NO_FATAL_FAILURE, so the test stops if the fixture could
    // not make the session media.
    ASSERT_NO_FATAL_FAILURE(testing::MakeStillSessionMedia(folder, media));

    StillSetScript script(3, {{"still.m2v", "NONE"}});
    // The script's session file and its first stream are pointed at the generated session and
    // stream ID.
    script.SessionFile()->SetString("MacPath", media.ses);
    script.Stream(0)->SetInt("streamID", media.id);

    AVTreeNodeRef held(new AVTree("DVDTitle"));
    CVolumePlan plan(held.AsTree());
    // PlanASVS is called without an opener here, so the stream is read from the real session file.
    PlanASVS(plan.AudioVolume().ASVS(), script.Set(), script.Registry());
    const ASVSPlan& stills = plan.AudioVolume().ASVS();
    ASSERT_EQ(stills.CountItems(), 1u);
    const ASVSVideoAttributes& attributes = stills.Attribute(0);
    EXPECT_EQ(attributes.format, 2);
    EXPECT_EQ(attributes.aspect, 1);
    EXPECT_EQ(attributes.horizontal_resolution, 720);
    EXPECT_EQ(attributes.vertical_resolution, 480);
    const CASVNode& still = stills.Units().front().Stills().front();
    EXPECT_EQ(still.FieldPeriod(), 450450);
    const AUList* video = Find(still.AULists(), PlanStreamType::kVideo, 0);
    ASSERT_NE(video, nullptr);
    EXPECT_GT(video->Begin().Bytes(), 1000u);
    // The video AU is larger than 1000 bytes but smaller than the whole .m2v file.
    EXPECT_LT(video->Begin().Bytes(), std::filesystem::file_size(media.m2v));
    // The still remembers which session file its video stream came from.
    EXPECT_EQ(still.FindSessionStream({PlanStreamType::kVideo, 0}).session_path, media.ses);
}

}  // namespace
}  // namespace lumora
