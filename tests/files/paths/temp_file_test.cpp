/*
 * Exercises TempFile and FileDeleter in the scratch folder that TempFolderTest provides through
 * root_ and pathOf. A TempFile's file exists only while the object lives. A failed open raises
 * BR_X and creates no folder. FileDeleter removes its file on destruction and does not throw when
 * the file was never made.
 */
#include "files/paths/temp_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/errors.h"
#include "temp_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

class TempFileTest : public testing::TempFolderTest {};

TEST_F(TempFileTest, FileLivesAsLongAsTheObject) {
    {
        TempFile temp(pathOf("picture.tmp"), std::ios::out | std::ios::trunc | std::ios::binary);
        temp.Stream() << "written while open";
        EXPECT_TRUE(fs::exists(root_ / "picture.tmp"));
    }
    EXPECT_FALSE(fs::exists(root_ / "picture.tmp"));
}

TEST_F(TempFileTest, UnopenableFileRaisesAndLeavesNothing) {
    try {
        // The parent folder is never created, so the constructor must throw before the FAIL line
        // can run.
        TempFile temp(pathOf("missing/picture.tmp"), std::ios::out);
        FAIL() << "a temp file in a missing folder was opened";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainBR);
        EXPECT_EQ(error.GetCode(), 2);
        EXPECT_STREQ(error.what(), "Couldn't open temp file.");
    }
    // The failed open must not create the missing parent folder as a side effect.
    EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST_F(TempFileTest, DeleterRemovesItsFileAndIgnoresAMissingOne) {
    makeFile("output.m2v", "half written");
    { FileDeleter guard(pathOf("output.m2v")); }
    EXPECT_FALSE(fs::exists(root_ / "output.m2v"));
    EXPECT_NO_THROW({ FileDeleter guard(pathOf("never-made")); });
}

}  // namespace
}  // namespace lumora
