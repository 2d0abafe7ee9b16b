/*
 * Tests the pipe framework's base pieces. A small copying filter moves bytes from its input pin's
 * stream to its output pin's stream and reports its running count through a progress handle that
 * can ask it to stop. A net filter forwards Begin and End to its members. Because the copier keeps
 * its count between Process calls, a second call resumes the same run instead of starting over.
 */
#include "encoders/pipes/corvo_pipes.h"

#include <gtest/gtest.h>

#include "memory_stream.h"

namespace lumora {
namespace {

using namespace CorvoPipes;

// Copies its input to its output in steps of at most 4 bytes; one unit is one byte.
class StepCopier : public FilterSync {
  public:
    StepCopier() : input_(this), output_(this) {}

    int64_t Process(OpenTickler progress, int64_t limit) override {
        while (count_ < limit) {
            // The step is the smallest of 4, the readable bytes and the writable space, so a value
            // of zero or less means the input is drained or the output is full.
            const int64_t step = std::min<int64_t>(
                {4, input_.stream->GetReadableBytes(), output_.stream->GetWritableSpace()});
            if (step <= 0) break;
            uint8_t buffer[4];
            int32_t done = 0;
            input_.stream->Read(buffer, static_cast<int32_t>(step), &done);
            // Only the bytes actually read are written, and done is reused so that count_ grows by
            // the bytes written.
            output_.stream->Write(buffer, done, &done);
            count_ += done;
            // The step is reported before cancellation is checked, so the bytes just copied are
            // counted. With a threshold of 6 the reports are 4 and then 8, and Process returns 8.
            progress.Report(count_);
            if (progress.IsCancelled()) break;
        }
        return count_;
    }
    void Begin() override { ++begun; }

    IDataPin input_;
    ODataPin output_;
    int begun = 0;

  private:
    // count_ persists across Process calls, and limit is compared against this running total, not
    // against the bytes moved in one call.
    int64_t count_ = 0;
};

// A net that is itself a filter and forwards Begin and End to its members.
class Net : public virtual Filter {
  public:
    void Begin() override {
        for (Filter* member : members) member->Begin();
    }
    void End() override {
        for (Filter* member : members) member->End();
    }
    std::vector<Filter*> members;
};

class CancelAfter : public OpenTicklerImplBase {
  public:
    explicit CancelAfter(int64_t amount) : amount_(amount) {}
    void Tickle(int64_t amount) override {
        reports.push_back(amount);
        // The stop is requested once a reported total reaches the threshold; the flag is inherited
        // from OpenTicklerImplBase and read through IsCancelled.
        if (amount >= amount_) cancel_requested = true;
    }
    std::vector<int64_t> reports;

  private:
    int64_t amount_;
};

TEST(CorvoPipes, BaseFiltersAndEmptyHandlesDoNothing) {
    Filter plain;
    plain.Begin();
    plain.End();
    OpenTickler empty;
    empty.Report(42);
    EXPECT_FALSE(empty.IsCancelled());
    EXPECT_EQ(empty.Get(), nullptr);

    StepCopier copier;
    EXPECT_EQ(copier.input_.filter, &copier);
    EXPECT_EQ(copier.output_.stream, nullptr);
    Net net;
    net.members = {&copier, &plain};
    net.Begin();
    net.End();
    EXPECT_EQ(copier.begun, 1);
}

TEST(CorvoPipes, ACancelIsSeenAfterTheStepInHand) {
    testing::MemoryStream in(std::vector<uint8_t>(20, 7)), out;
    StepCopier copier;
    copier.input_.Attach(&in);
    copier.output_.Attach(&out);
    CancelAfter receiver(6);
    EXPECT_EQ(copier.Process(OpenTickler(&receiver), 100), 8);
    EXPECT_EQ(receiver.reports, (std::vector<int64_t>{4, 8}));
    EXPECT_EQ(out.Bytes().size(), 8u);

    receiver.cancel_requested = false;
    // count_ is still 8, so this call copies the remaining 12 bytes and returns the running total
    // of 20.
    EXPECT_EQ(copier.Process(OpenTickler(), 100), 20);  // continues the same run to the end
}

}  // namespace
}  // namespace lumora
