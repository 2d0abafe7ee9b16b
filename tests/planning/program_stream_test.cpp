/*
 * Repeats the ProgramStreamEntry copy check, then checks ProgramStream copying through a subclass
 * whose overrides do nothing. A copy keeps the ID and builds its own AU lists, but the copy
 * constructor throws std::runtime_error once the subtitle list holds two AUs.
 */
#include "planning/program_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "planning/program_stream_entry.h"
#include "planning/spu_au_list.h"

namespace lumora {
namespace {

class Leaf : public ProgramStreamEntry {
  public:
    uint32_t CellID() const override { return 1; }
    bool CSSFlag() const override { return false; }
};

class Note : public EntryAttachment {
  public:
    explicit Note(int value) : value_(value) {}
    std::unique_ptr<EntryAttachment> Clone() const override {
        return std::make_unique<Note>(value_);
    }
    int value_;
};

TEST(ProgramStreamEntryTest, CopiesLeaveTheAttachmentAndAssignmentClonesIt) {
    Leaf fresh;
    EXPECT_EQ(fresh.MuxRate(), 10080000.0);
    Leaf entry;
    entry.SetStartTime(100);
    entry.SetPlayTime(50);
    entry.SetMuxRate(8000000.0);
    entry.SetILVUNum(3);
    entry.SetAttachment(std::make_unique<Note>(7));
    EXPECT_EQ(entry.StopTime(), 150);

    // Copy construction leaves the attachment behind but keeps the plain fields.
    const Leaf copy(entry);
    EXPECT_EQ(copy.Attachment(), nullptr);
    EXPECT_EQ(copy.MuxRate(), 8000000.0);
    EXPECT_EQ(copy.ILVUNum(), 3);

    Leaf assigned;
    assigned = entry;
    ASSERT_NE(assigned.Attachment(), nullptr);
    EXPECT_NE(assigned.Attachment(), entry.Attachment());
    EXPECT_EQ(static_cast<const Note*>(assigned.Attachment())->value_, 7);
    EXPECT_EQ(assigned.StartTime(), 100);
}

// Every override returns zero or does nothing, so only the base class copy behaviour is exercised.
class Stream : public ProgramStream {
  public:
    int64_t PlayTime() const override { return 0; }
    uint32_t FirstLBN() const override { return 0; }
    void SetStartTime(int64_t) override {}
    int64_t StartTime() const override { return 0; }
    void MakePackListPlanners(PackListPlannerMap&) override {}
    void MakeStreamMuxers(StreamMuxerMap&) override {}
};

TEST(ProgramStreamTest, CopiesOnlyWhileItsListsAreNearlyEmpty) {
    Stream stream;
    stream.SetID(4);
    // Insert hands the new list to the stream's AU list map under key 0 and returns a pointer to
    // it.
    auto* spu =
        static_cast<SPUAUList*>(Insert(stream.AULists(), std::make_unique<SPUAUList>(300), 0));
    spu->AddAU({10, 0, 300});
    const Stream copy(stream);
    EXPECT_EQ(copy.ID(), 4u);
    ASSERT_EQ(copy.AULists().size(), 1u);
    // A different pointer shows the copy holds its own SPU list rather than sharing the original.
    EXPECT_NE(copy.AULists().begin()->second.get(), spu);
    spu->AddAU({10, 300, 300});
    // With a second AU in the list the same copy is refused.
    EXPECT_THROW(Stream{stream}, std::runtime_error);
}

}  // namespace
}  // namespace lumora
