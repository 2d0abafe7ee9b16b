// Files a script names: taken from the script's folder, and only regular files.
#include "schema/script_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/errors.h"

namespace lumora {
namespace {

class ScriptFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumora_script_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        std::ofstream(folder_ + "/audio.spec") << "AudioZone = { }";
        ASSERT_EQ(mkdir((folder_ + "/sub").c_str(), 0700), 0);
    }
    void TearDown() override {
        unlink((folder_ + "/audio.spec").c_str());
        rmdir((folder_ + "/sub").c_str());
        rmdir(folder_.c_str());
    }
    int32_t CodeOf(const std::string& named) {
        try {
            ResolveScriptFile(folder_ + "/project.lm", named);
        } catch (const BR_X& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
            return error.GetCode();
        }
        return 0;
    }
    std::string folder_;
};

TEST_F(ScriptFiles, RelativePathsStartAtTheScriptAndOnlyFilesAreAccepted) {
    EXPECT_EQ(ResolveScriptFile(folder_ + "/project.lm", "audio.spec"), folder_ + "/audio.spec");
    EXPECT_EQ(ResolveScriptFile(folder_ + "/project.lm", folder_ + "/audio.spec"),
              folder_ + "/audio.spec");
    EXPECT_EQ(CodeOf("missing.spec"), -16019);
    EXPECT_EQ(CodeOf("sub"), -16062);
    EXPECT_EQ(CodeOf(""), -16062) << "an empty name is the script's folder";
}

}  // namespace
}  // namespace lumora
