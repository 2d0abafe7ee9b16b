#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "files/model/dir_entry_handle.h"
#include "files/model/server_handle.h"
#include "support/temp_folder.h"

namespace lumora::testing {

/// A fresh folder under the temporary folder, removed with everything in it afterwards.
class TempFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { root_ = folder_.emplace().Path(); }

    void TearDown() override { folder_.reset(); }

    /// The absolute path of a name inside the folder.
    std::string pathOf(const std::string& name) const { return (root_ / name).string(); }

    /// Makes a file of the given bytes.
    void makeFile(const std::string& name, const std::string& bytes = {}) const {
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }

    /// Looks the path up through a local server; the code is checked by the caller.
    int32_t lookup(const std::string& path, DirEntryHandle& entry) const {
        ServerHandle server(0);
        return server.Lookup(path.c_str(), entry, 1);
    }

    /// The entry of an existing path.
    DirEntryHandle entryOf(const std::string& path) const {
        DirEntryHandle entry;
        EXPECT_EQ(lookup(path, entry), 0) << path;
        return entry;
    }

    std::optional<TempFolder> folder_;
    std::filesystem::path root_;
};

}  // namespace lumora::testing
