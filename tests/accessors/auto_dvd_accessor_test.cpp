/*
 * Tests the settings accessor of an autoDVD tree. InitDefaults writes twenty settings plus an
 * empty encodeClips array. On a tree that already holds values, it resets the changed settings but
 * keeps an existing clip array with its elements. With a null tree, the setters raise
 * AssertionException.
 */
#include "accessors/auto_dvd_accessor.h"

#include <gtest/gtest.h>

#include "runtime/assertion.h"

namespace lumora {
namespace {

TEST(AutoDVDAccessor, DefaultsAreTheTwentySettingsAndAnEmptyClipList) {
    AVTree tree("autoDVD");
    CAutoDVDAccessor(&tree).InitDefaults();
    // 21 children: the twenty settings plus the encodeClips array.
    EXPECT_EQ(tree.Count(), 21u);
    EXPECT_FALSE(tree.Get("encodeOnly")->GetBool());
    EXPECT_EQ(tree.Get("dvdrCopies")->GetInt(), 1);
    EXPECT_TRUE(tree.Get("writeDVDVolume")->GetBool());
    EXPECT_EQ(tree.Get("imageOption")->GetInt(), 1);
    EXPECT_EQ(tree.Get("SMTPServer")->GetString(), "");
    EXPECT_EQ(tree.Get("projectID")->GetString(), "");
    ASSERT_NE(AsArray(tree.FindChild("encodeClips")), nullptr);
    EXPECT_EQ(AsArray(tree.FindChild("encodeClips"))->Count(), 0u);
}

TEST(AutoDVDAccessor, DefaultsResetTheSettingsAndKeepTheClips) {
    AVTree tree("autoDVD");
    tree.AddArray("encodeClips")->AppendTree()->SetString("name", "clip");
    CAutoDVDAccessor settings(&tree);
    settings.SetDvdrCopies(5);
    settings.SetSMTPServer("mail.example.org");
    // The settings return to their defaults, while the one clip added before survives the reset.
    settings.InitDefaults();
    EXPECT_EQ(tree.Get("dvdrCopies")->GetInt(), 1);
    EXPECT_EQ(tree.Get("SMTPServer")->GetString(), "");
    EXPECT_EQ(AsArray(tree.Get("encodeClips"))->Count(), 1u);
}

TEST(AutoDVDAccessor, WithoutATreeTheSettersRaise) {
    CAutoDVDAccessor settings(nullptr);
    EXPECT_THROW(settings.SetBurnDVD(true), AssertionException);
}

}  // namespace
}  // namespace lumora
