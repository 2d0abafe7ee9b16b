/*
 * Tests the file type table lookups and the FileChooser wrappers, which answer every dialog as
 * cancelled and leave the result untouched. Also covers the type lists built from a flavor and the
 * prompt, location and flavor settings.
 */
#include "files/choosers/file_chooser.h"

#include <gtest/gtest.h>

#include "files/choosers/file_type_table.h"

namespace lumora {
namespace {

TEST(FileTypeTable, RowsAndUnknownNumbers) {
    EXPECT_EQ(FileTypeDescription(16), "Authoring Scripts");
    EXPECT_EQ(FileTypePattern(16), "*.as");
    EXPECT_EQ(FileTypeMacType(16), 0x44564153u);  // 'DVAS'
    EXPECT_EQ(FileTypeMacType(6), 0x57415620u);   // 'WAV '
    const std::size_t before = FileTypeRowCount();
    EXPECT_GE(before, 18u);
    // A number outside the table gives empty strings and a type code of four spaces (0x20202020).
    EXPECT_EQ(FileTypeDescription(40), "");
    EXPECT_EQ(FileTypePattern(40), "");
    EXPECT_EQ(FileTypeMacType(40), 0x20202020u);
    // Asking about number 40 may grow the table: a table shorter than 19 rows ends up with exactly
    // 19, and a longer one is unchanged.
    EXPECT_EQ(FileTypeRowCount(), std::max<std::size_t>(before, 19));
}

TEST(FileChooser, QuestionsAnswerCancelledAndLeaveTheResultAlone) {
    FileChooser chooser("Locate File: %");
    FileSpec chosen("/");
    EXPECT_FALSE(chooser.ChooseFile(FileFlavor("clip.m2v", 0, ""), chosen, nullptr));
    EXPECT_FALSE(chooser.ChooseFolder(chosen, nullptr));
    EXPECT_FALSE(chooser.SaveFile(chosen, "out.as"));
    EXPECT_EQ(chosen.FullPath(), "/");
    // The prompt reaches the host dialog as the title exactly as given, "%" included.
    EXPECT_EQ(chooser.Host().LastTitle(), "Locate File: %");
    FileSpec root;
    EXPECT_TRUE(chooser.CurrentVolumeRoot(root));
    EXPECT_EQ(root.FullPath(), "/");
}

TEST(FileChooser, TypeListsOfFlavors) {
    HostFileChooser chooser("Open");
    FileSpec chosen;
    chooser.ChooseFile(FileFlavor("Anything", 0, ""), chosen, nullptr);
    // A flavor of type 0 yields only the "All Files" row; type 1 puts the MPEG row in front of it.
    EXPECT_EQ(chooser.LastTypeList(), (std::vector<FileTypeListEntry>{{"All Files", "*.*"}}));
    chooser.ChooseFileOfType(1, chosen);
    EXPECT_EQ(chooser.LastTypeList(),
              (std::vector<FileTypeListEntry>{{"MPEG Files", "*.mpg;*.mpeg;*.m1v;*.m2v"},
                                              {"All Files", "*.*"}}));
}

TEST(FileChooser, SettingsComeBackForPuttingBack) {
    FileChooser chooser("first");
    // SetPrompt returns the old prompt, so a caller can put it back afterwards.
    EXPECT_EQ(chooser.SetPrompt("second"), "first");
    EXPECT_EQ(chooser.GetPrompt(), "second");
    FileChooser other("third");
    other.SetDefaultLocation(FileSpec("/tmp"));
    chooser.CopySettingsFrom(other);
    EXPECT_EQ(chooser.GetPrompt(), "third");
    EXPECT_EQ(chooser.DefaultLocation().FullPath(), "/tmp");
    FileFlavor flavor("MPEG Files", 1, "*.mpg");
    // The two flavors differ only in pattern and still compare equal, so Equals ignores the
    // pattern.
    EXPECT_TRUE(flavor.Equals(FileFlavor("MPEG Files", 1, "*.m2v")));
    flavor.SetType(7);
    // After SetType(7), Description reads empty.
    EXPECT_EQ(flavor.Description(), "");
}

}  // namespace
}  // namespace lumora
