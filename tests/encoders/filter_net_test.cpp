/*
 * Tests the synchronous filter net with filters that report progress halfway and at completion. A
 * net of four such filters, driven by a tickler that asks to stop at 0.5, shows four things: each
 * filter's progress lands in its own quarter of the range, every Begin comes before any Run, a
 * stop prevents further Runs but End still reaches every filter, and destroying the net deletes
 * its filters. An empty net completes without reports, with or without a tickler.
 */
#include "encoders/pipes/filter_net.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora {
namespace {

// Records every report and asks to stop from the given fraction on.
class StopAt : public TickleImplBase {
  public:
    explicit StopAt(double from) : from_(from) {}
    // The report is recorded before the check, so the report that triggers the stop is also in
    // reports; with >= a fraction exactly equal to from stops.
    void Tickle(double fraction) override {
        reports.push_back(fraction);
        if (fraction >= from_) SetCancelled(true);
    }
    void Finish() override {}

    std::vector<double> reports;

  private:
    double from_;
};

class Half : public CorvoInfPipes::FilterSyncInf {
  public:
    Half(std::vector<std::string>& log, char name) : log_(log), name_(name) {}
    // Logging on destruction lets the test see when the net deletes each filter.
    ~Half() override { log_.push_back(std::string("delete ") + name_); }
    void Begin() override { log_.push_back(std::string("begin ") + name_); }
    void End() override { log_.push_back(std::string("end ") + name_); }
    // Reports 0.5 and then, unless a stop was asked for, 1.0 of this filter's own share; range
    // turns these into fractions of the whole net.
    void Run(const ProgressRange& range) override {
        log_.push_back(std::string("run ") + name_);
        range.Map(0.5);
        if (!range.IsCancelled()) range.Map(1.0);
    }

  private:
    std::vector<std::string>& log_;
    char name_;
};

TEST(FilterNetSyncInfTest, RunsEachFilterOverItsShareAndEndsEveryFilterAfterAStop) {
    std::vector<std::string> log;
    {
        CorvoInfPipes::FilterNetSyncInf net;
        for (char name : {'a', 'b', 'c', 'd'}) net.Add(std::make_unique<Half>(log, name));
        EXPECT_EQ(net.GetFilterCount(), 4u);
        // The stop comes on filter b's completion report of 0.5, so filters c and d never run.
        StopAt tickler(0.5);
        EXPECT_FALSE(net.Process(ProgressRange(&tickler)));
        // Four filters split [0, 1] into quarters: a reports 0.125 and 0.25, and b reports 0.375
        // and 0.5.
        EXPECT_EQ(tickler.reports, (std::vector<double>{0.125, 0.25, 0.375, 0.5}));
        EXPECT_EQ(log,
                  (std::vector<std::string>{"begin a", "begin b", "begin c", "begin d", "run a",
                                            "run b", "end a", "end b", "end c", "end d"}));
    }
    // The net owns its filters.
    EXPECT_EQ(log.back(), "delete d");
}

TEST(FilterNetSyncInfTest, ANetWithoutFiltersRunsNothingAndCompletes) {
    CorvoInfPipes::FilterNetSyncInf net;
    // A threshold of 2.0 never triggers, so only an empty net could explain a false result here.
    StopAt tickler(2.0);
    EXPECT_TRUE(net.Process(ProgressRange(&tickler)));
    EXPECT_TRUE(tickler.reports.empty());
    // A default ProgressRange has no tickler, and the empty net still completes.
    EXPECT_TRUE(net.Process(ProgressRange()));
}

}  // namespace
}  // namespace lumora
