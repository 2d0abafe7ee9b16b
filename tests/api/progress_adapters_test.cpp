/*
 * Checks the adapters that carry progress from encoders and sessions to a host callback that takes
 * a fraction and a user word and answers nonzero to stop. Record keeps each fraction it receives
 * and answers stop once a fraction reaches stopFrom, so each test can see what reached the host
 * and in what order. The tests cover plain reporting, null callbacks, a ProgressRange that maps a
 * sub-range onto a CStyleTicklerImpl, a tickler over a CStyleProgress, and the transcoder context.
 */
#include "api/progress_adapters.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

// A host callback that records each report and answers stop from the given fraction on.
struct HostRecord {
    std::vector<float> fractions;
    // 2.0 is above any fraction the tests send, so by default the host never stops.
    float stopFrom = 2.0f;
};

char Record(float fraction, void* user) {
    auto* record = static_cast<HostRecord*>(user);
    record->fractions.push_back(fraction);
    return fraction >= record->stopFrom ? 1 : 0;
}

TEST(CStyleProgressTest, ReportsReachTheCallbackWithTheUserWord) {
    HostRecord record;
    record.stopFrom = 0.75f;
    CStyleProgress progress(Record, &record);
    progress.SetStatus("Reading", 0.5f);
    EXPECT_FALSE(progress.Report(0.25f));
    EXPECT_TRUE(progress.Report(0.75f));
    EXPECT_EQ(record.fractions, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_FALSE(progress.ShowsPhase(3));
}

TEST(CStyleProgressTest, ANullCallbackReceivesNothingAndNeverStops) {
    CStyleProgress progress(nullptr, nullptr);
    EXPECT_FALSE(progress.Report(0.5f));
    CStyleTicklerImpl tickler(nullptr, nullptr);
    tickler.Tickle(0.5);
    EXPECT_FALSE(tickler.IsCancelled());
    EXPECT_FALSE(ForwardTranscoderProgress(nullptr, 0.5f));
    TranscoderContext empty;
    EXPECT_FALSE(ForwardTranscoderProgress(&empty, 0.5f));
}

TEST(TicklerTest, AStopAnswerSetsTheCancelFlagForGood) {
    HostRecord record;
    record.stopFrom = 0.5f;
    CStyleTicklerImpl tickler(Record, &record);
    ProgressRange range(&tickler, 0.0, 0.5);
    range.Map(0.5);
    EXPECT_FALSE(range.IsCancelled());
    range.Map(1.0);
    EXPECT_TRUE(range.IsCancelled());
    record.stopFrom = 2.0f;
    range.Map(1.0);
    EXPECT_TRUE(range.IsCancelled());
    // The range 0 to 0.5 maps 0.5 to 0.25 and 1.0 to 0.5; the third report still reaches the host
    // after the stop, and cancellation stays set though the host now answers go on.
    EXPECT_EQ(record.fractions, (std::vector<float>{0.25f, 0.5f, 0.5f}));

    HostRecord hosted;
    hosted.stopFrom = 0.5f;
    CStyleProgress progress(Record, &hosted);
    MediaScriptTicklerImpl over(&progress);
    over.Tickle(0.75);
    EXPECT_TRUE(over.IsCancelled());
    MediaScriptTicklerImpl none(nullptr);
    none.Tickle(1.0);
    EXPECT_FALSE(none.IsCancelled());
}

TEST(TranscoderContextTest, ForwardsToTheHostCallback) {
    HostRecord record;
    record.stopFrom = 0.9f;
    TranscoderContext context{Record, &record};
    EXPECT_FALSE(ForwardTranscoderProgress(&context, 0.5f));
    EXPECT_TRUE(ForwardTranscoderProgress(&context, 0.9f));
    EXPECT_EQ(record.fractions, (std::vector<float>{0.5f, 0.9f}));
}

}  // namespace
}  // namespace lumora
