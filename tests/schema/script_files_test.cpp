// Files a script names: taken from the script's folder, and only regular files.
#include "schema/script_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/errors.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

// Each test gets a fresh temporary folder holding a regular file audio.spec and a subfolder sub.
// folder_ is initialised from temp_, so temp_ must stay declared first.
class ScriptFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(folder_ + "/audio.spec") << "AudioZone = { }";
        ASSERT_TRUE(std::filesystem::create_directory(folder_ + "/sub"));
    }
    // Resolves a name against a script inside folder_ and returns the BR_X code, or 0 when nothing
    // is thrown. It also checks that the error message contains the name.
    int32_t CodeOf(const std::string& named) {
        try {
            ResolveScriptFile(folder_ + "/project.lm", named);
        } catch (const BR_X& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
            return error.GetCode();
        }
        return 0;
    }
    testing::TempFolder temp_;
    const std::string folder_ = temp_.Path().string();
};

TEST_F(ScriptFiles, RelativePathsStartAtTheScriptAndOnlyFilesAreAccepted) {
    EXPECT_EQ(ResolveScriptFile(folder_ + "/project.lm", "audio.spec"), folder_ + "/audio.spec");
    EXPECT_EQ(ResolveScriptFile(folder_ + "/project.lm", folder_ + "/audio.spec"),
              folder_ + "/audio.spec");
    EXPECT_EQ(CodeOf("missing.spec"), -16019);
    // "sub" exists but is a folder, so it gets a different code from a missing file. The empty
    // name gets that same folder code.
    EXPECT_EQ(CodeOf("sub"), -16062);
    EXPECT_EQ(CodeOf(""), -16062) << "an empty name is the script's folder";
}

}  // namespace
}  // namespace lumora
