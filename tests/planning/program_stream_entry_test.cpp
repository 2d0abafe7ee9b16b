/*
 * Checks the copy rules of ProgramStreamEntry through a minimal subclass: copy construction keeps
 * timing, mux rate and ILVU number but drops the attachment, while copy assignment clones the
 * attachment.
 */
#include "planning/program_stream_entry.h"

#include <gtest/gtest.h>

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
    // Stop time is start plus play time: 100 + 50 = 150.
    EXPECT_EQ(entry.StopTime(), 150);

    const Leaf copy(entry);
    EXPECT_EQ(copy.Attachment(), nullptr);
    EXPECT_EQ(copy.MuxRate(), 8000000.0);
    EXPECT_EQ(copy.ILVUNum(), 3);

    Leaf assigned;
    assigned = entry;
    ASSERT_NE(assigned.Attachment(), nullptr);
    // Different pointers show the attachment was rebuilt through Note::Clone rather than shared.
    EXPECT_NE(assigned.Attachment(), entry.Attachment());
    EXPECT_EQ(static_cast<const Note*>(assigned.Attachment())->value_, 7);
    EXPECT_EQ(assigned.StartTime(), 100);
}

}  // namespace
}  // namespace lumora
