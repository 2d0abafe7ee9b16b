/*
 * Checks the audio title group and title accessors on a bare DVDTitle tree. AddATT names titles
 * from the current count, and ATTType numbers map to fixed texts, where 0 removes the key and
 * unknown text reads 0.
 */
#include "accessors/att_accessors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lumora {
namespace {

TEST(ATTAccessors, GroupsAndTitlesTakeTheScriptsIds) {
    AVTree root("DVDTitle");
    CATTGroupArrayAccessor groups(root.AddArray("ATTG"), 0, &root);
    groups.AppendNamed("attg1");
    EXPECT_EQ(groups.GetATTCount(), 0);
    // The first call yields "att1" and the second "att2", and each adds one to GetATTCount.
    CATTArrayAccessor first = groups.AddATT();
    CATTArrayAccessor second = groups.AddATT();
    EXPECT_EQ(first.GetName(), "att1");
    EXPECT_EQ(second.GetName(), "att2");
    EXPECT_EQ(groups.GetATTCount(), 2);
    EXPECT_FALSE(groups.GetRTNmenu());
    groups.SetRTNmenu(true);
    EXPECT_TRUE(groups.GetRTNmenu());
}

TEST(ATTAccessors, TitleTypesMapToTheirTexts) {
    AVTree root("DVDTitle");
    AVTreeArray* titles = root.AddArray("ATT");
    CATTArrayAccessor title(titles, 0, &root);
    title.AppendNamed("att1");
    AVTree* element = title.GetCurrent();
    // Type 2 is stored as "AVTT" and type 0 removes the key. Stored "AOTT/AVTT" reads back as 3.
    title.SetATTType(2);
    EXPECT_EQ(element->Get("ATTType")->GetString(), "AVTT");
    title.SetATTType(0);
    EXPECT_EQ(element->FindChild("ATTType"), nullptr);
    element->SetString("ATTType", "AOTT/AVTT");
    EXPECT_EQ(title.GetATTType(), 3);
    element->SetString("ATTType", "other");
    EXPECT_EQ(title.GetATTType(), 0);
    // pgcReference has no default, so reading it throws until it is set.
    EXPECT_THROW(title.GetPgcReference(), std::runtime_error);
    title.SetPgcReference("pgc4");
    EXPECT_EQ(title.GetPgcReference(), "pgc4");
}

}  // namespace
}  // namespace lumora
