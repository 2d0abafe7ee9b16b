/*
 * Tests the button event cursor, whose elements each hold a "Command" array. AppendNew seeds one
 * default command. GetCommandArray returns a command cursor on that array and adds an empty array
 * if none exists. SetCommandArray replaces it with a deep copy of another cursor's array, always
 * stored under "Command". Both calls throw while no event is current.
 */
#include "accessors/button_event_accessor.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

class ButtonEventAccessorTest : public ::testing::Test {
  protected:
    // The event cursor has a null owner, so command cursors made from it also report a null owner.
    ButtonEventAccessorTest() : events(holder.AddArray("ButtonEvent"), 0, nullptr) {}

    AVTree holder{"holder"};
    CButtonEventAccessor events;
};

TEST_F(ButtonEventAccessorTest, NewEventHasOneDefaultCommand) {
    // AppendNew returns the index of the new element, which is 0 for the first.
    EXPECT_EQ(events.AppendNew(), 0);
    ASSERT_EQ(events.GetCount(), 1);
    const AVTreeArray* commands = events.GetCurrent()->Get("Command")->AsArray();
    ASSERT_EQ(commands->Count(), 1u);
    const AVTree* command = commands->GetChild(0)->AsTree();
    EXPECT_EQ(command->Get("command")->GetUInt64(), 0u);
    EXPECT_FALSE(command->Get("isCompiled")->GetBool());
    EXPECT_EQ(command->Get("components")->AsTree()->Count(), 0u);

    CCommandArrayAccessor cursor = events.GetCommandArray();
    EXPECT_EQ(cursor.GetCount(), 1);
    EXPECT_EQ(cursor.GetCurrentTree(), command);
    EXPECT_EQ(cursor.GetOwner(), nullptr);
}

TEST_F(ButtonEventAccessorTest, CommandArrayIsCreatedWhenAbsent) {
    events.AppendNew();
    events.GetCurrent()->Remove("Command");
    CCommandArrayAccessor cursor = events.GetCommandArray();
    EXPECT_EQ(cursor.GetCount(), 0);
    EXPECT_EQ(cursor.GetCurrentTree(), nullptr);
    ASSERT_NE(events.GetCurrent()->FindChild("Command"), nullptr);
    EXPECT_EQ(events.GetCurrent()->Get("Command")->AsArray()->Count(), 0u);
}

TEST_F(ButtonEventAccessorTest, SetCommandArrayCopiesUnderTheEventsName) {
    events.AppendNew();
    AVTree other{"other"};
    // The source array is named PostCommand, yet the copy must still land under "Command".
    CCommandArrayAccessor source(other.AddArray("PostCommand"), 0, nullptr);
    source.AppendNew();
    source.GetCurrent().SetCommandType(2);
    source.AppendNew();
    source.GetCurrent().SetLinkSIns(5);

    events.SetCommandArray(source);
    const AVTree* event = events.GetCurrent();
    ASSERT_NE(event->FindChild("Command"), nullptr);
    EXPECT_EQ(event->FindChild("PostCommand"), nullptr);
    const AVTreeArray* copy = event->Get("Command")->AsArray();
    ASSERT_EQ(copy->Count(), 2u);
    EXPECT_EQ(copy->GetChild(1)->AsTree()->Get("components/linkSIns")->GetInt(), 5);

    // Deep copy: later changes to either side do not reach the other.
    source.SetIndex(0);
    source.GetCurrent().SetCommandType(4);
    EXPECT_EQ(copy->GetChild(0)->AsTree()->Get("components/commandType")->GetInt(), 2);
    // Changes made to the event's copy do not add a menuID to the source, and the source keeps its
    // own array name.
    events.GetCommandArray().GetCurrent().SetMenuID(3);
    EXPECT_EQ(source.GetCurrentTree()->Get("components")->AsTree()->FindChild("menuID"), nullptr);
    EXPECT_EQ(other.Get("PostCommand")->Name(), "PostCommand");
}

TEST_F(ButtonEventAccessorTest, SetCommandArrayFromAnEmptyOrMissingArray) {
    events.AppendNew();
    AVTree other{"other"};
    events.SetCommandArray(CCommandArrayAccessor(other.AddArray("Command"), 0, nullptr));
    EXPECT_EQ(events.GetCurrent()->Get("Command")->AsArray()->Count(), 0u);

    events.AppendNew();
    // A default cursor with no array counts as an empty source, giving an empty Command array.
    events.SetCommandArray(CCommandArrayAccessor());
    EXPECT_EQ(events.GetCurrent()->Get("Command")->AsArray()->Count(), 0u);
}

TEST_F(ButtonEventAccessorTest, SetCommandArrayFromItsOwnArray) {
    events.AppendNew();
    events.GetCommandArray().GetCurrent().SetCommandType(1);
    // Source and destination are the same array here, and the one command must survive with its
    // field intact.
    events.SetCommandArray(events.GetCommandArray());
    const AVTreeArray* commands = events.GetCurrent()->Get("Command")->AsArray();
    ASSERT_EQ(commands->Count(), 1u);
    EXPECT_EQ(commands->GetChild(0)->AsTree()->Get("components/commandType")->GetInt(), 1);
}

TEST_F(ButtonEventAccessorTest, OperationsNeedACurrentEvent) {
    // No event was appended, so there is no current element.
    EXPECT_ANY_THROW(events.GetCommandArray());
    EXPECT_ANY_THROW(events.SetCommandArray(CCommandArrayAccessor()));
}

}  // namespace
}  // namespace lumora
