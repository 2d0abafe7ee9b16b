// A fresh output folder, a clock the test sets and a time zone the test chooses; everything the
// logs keep process-wide is put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "build/build_log.h"
#include "build/debug_dump_file.h"
#include "build/debug_log.h"
#include "build/log_clock.h"
#include "support/temp_folder.h"

namespace lumora::testing {

class LogFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = folder_.emplace().Path();
        if (const char* zone = ::getenv("TZ")) saved_zone_ = zone;
        SetZone("UTC");
        previous_clock_ = SetLogClock([this] { return now_; });
    }

    void TearDown() override {
        SetLogClock(std::move(previous_clock_));
        if (saved_zone_) {
            ::setenv("TZ", saved_zone_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
        BuildLog::Close();
        DebugLog::Close();
        BuildLog::SetLogLevel(1);
        DebugLog::LoadCategories();
        DebugDumpFile::LoadChoices();
        DebugDumpFile::SetFolder({});
        folder_.reset();
    }

    static void SetZone(const char* zone) {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }

    /// The output folder as given to a build (no trailing '/').
    std::string Folder() const { return root_.string(); }

    std::string ReadFile(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::optional<TempFolder> folder_;
    std::filesystem::path root_;
    std::time_t now_ = 1796115903;  // Tue Dec  1 09:05:03 2026 UTC

  private:
    std::optional<std::string> saved_zone_;
    LogClock previous_clock_;
};

}  // namespace lumora::testing
