// A fresh folder per test with the table stream registered, and helpers for files in it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "sessions/core/stream_handle.h"
#include "support/temp_folder.h"
#include "table_stream.h"

namespace lumora::testing {

class SessionFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { root_ = folder_.emplace().Path(); }
    void TearDown() override { folder_.reset(); }

    /// The absolute path of a name inside the folder.
    std::string pathOf(const std::string& name) const { return (root_ / name).string(); }
    /// The folder with its final separator, as sessions keep it.
    std::string folder() const { return root_.string() + "/"; }
    bool exists(const std::string& name) const { return std::filesystem::exists(root_ / name); }

    void writeFile(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TableStreamClasses classes_;
    std::optional<TempFolder> folder_;
    std::filesystem::path root_;
};

/// The stream tree of a handle's stream, opened first.
inline AVTree* TreeOf(DVDStream& stream) {
    EXPECT_EQ(stream.Get()->EnsureOpen(), 0);
    return stream.Get()->GetStreamTree();
}

/// LF line ends turned into CRLF, as session and stream files are written.
inline std::string CrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

}  // namespace lumora::testing
