// The session-file registry: unique keys, order and case of keys, file references, stream
// descriptions and the stream size cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor_test_support.h"
#include "files/references/file_ref.h"

namespace lumora {
namespace {

using testing::Script;
using testing::ThrownText;

// Keys come from a counter: removing sf2 does not free its number, so the next key is sf4.
// RemoveSessionFileAt(0) then drops sf1, leaving two entries, and index 2 fails without removing
// anything.
TEST(SessionRegistry, NewKeysAreNeverReused) {
    Script script;
    LMEditor root = script.Editor();
    SFEditor entry;
    for (const char* key : {"sf1", "sf2", "sf3"}) {
        EXPECT_EQ(root.NewSessionFile(entry).GetName(), key);
    }
    root.RemoveSessionFile("sf2");
    EXPECT_FALSE(root.HasSessionFile("sf2"));
    EXPECT_EQ(root.NewSessionFile(entry).GetName(), "sf4");
    EXPECT_EQ(root.GetSessionFileCount(), 3u);
    root.RemoveSessionFileAt(0);
    EXPECT_FALSE(root.HasSessionFile("sf1"));
    EXPECT_EQ(ThrownText([&] { root.RemoveSessionFileAt(2); }), "index out of range");
    EXPECT_EQ(root.GetSessionFileCount(), 2u);
}

// Entries sort by key as text, so sf10 comes between sf1 and sf2, since "1" sorts before "2" at
// the third character; Find and Has match keys regardless of case.
TEST(SessionRegistry, KeysSortByNameAndMatchWithoutCase) {
    Script script;
    LMEditor root = script.Editor();
    SFEditor entry;
    for (const char* key : {"sf1", "sf2", "sf10"}) root.NewSessionFileWithKey(key, entry);
    EXPECT_EQ(root.GetSessionFile(1, entry).GetName(), "sf10");
    EXPECT_EQ(root.GetSessionFile(2, entry).GetName(), "sf2");
    EXPECT_EQ(root.FindSessionFile("SF2", entry).GetName(), "sf2");
    EXPECT_TRUE(root.HasSessionFile("Sf10"));
    EXPECT_EQ(ThrownText([&] { root.FindSessionFile("sf7", entry); }),
              "Named item (sf7) not found in container");
    EXPECT_EQ(ThrownText([&] { root.GetSessionFile(3, entry); }), "index out of range");
}

TEST(SessionRegistry, AddingAnExistingKeyChangesNothing) {
    Script script;
    LMEditor root = script.Editor();
    SFEditor entry;
    // GetStreamCount runs before the snapshot, so anything the first look-up adds is already
    // counted when the duplicate add is compared.
    root.NewSessionFileWithKey("movie", entry).GetStreamCount();
    const size_t changes = script.Changes();
    const std::string before = script.Text();
    root.NewSessionFileWithKey("movie", entry);
    EXPECT_EQ(script.Changes(), changes);
    EXPECT_EQ(script.Text(), before);
}

// Queries for an unknown key return empty answers and leave the output id untouched; reading or
// adding stream info for it throws instead.
TEST(SessionRegistry, UnknownSessionsAnswerNothingAndAddOnlyTheRegistry) {
    Script script;
    LMEditor root = script.Editor();
    int32_t id = 77;
    EXPECT_EQ(root.GetStreamCount("nope"), 0u);
    EXPECT_EQ(root.GetStreamDescriptionTree("nope", 1), nullptr);
    EXPECT_EQ(root.GetStreamId("nope", 0, id), nullptr);
    EXPECT_EQ(id, 77);
    // After these queries the root holds just one child, the empty sessionFiles registry.
    EXPECT_EQ(script.Root()->Count(), 1u);
    EXPECT_EQ(AsTree(script.Root()->FindPath("sessionFiles"))->Count(), 0u);
    double start = 0;
    double end = 0;
    bool line21 = false;
    uint64_t size = 0;
    int32_t date = 0;
    EXPECT_EQ(ThrownText([&] { root.GetStreamInfo("nope", 1, start, end, line21, size, date); }),
              "Named item (nope) not found in container");
    EXPECT_EQ(ThrownText([&] { root.AddStreamInfo("nope", 1, 0, 1, false, 5, 0); }),
              "Named item (nope) not found in container");
}

// What is written for stream 3 and what is expected back from the cache.
struct CacheCase {
    const char* what;
    double start;
    double end;
    uint64_t size;
    double readStart;
    double readEnd;
    uint64_t readSize;
};

// Start, end and size read back only for whole, non-negative seconds and a size that fits 32 bits;
// otherwise all three read as 0. For example 1.9..2.5 or a size of 4294967296 comes back as zeros,
// while 0xFFFFFFFF is kept. The line-21 flag and date are kept in every case.
TEST(SessionRegistry, TheSizeCacheKeepsOnlyWhatItHoldsExactly) {
    const CacheCase cases[] = {
        {"whole seconds", 1.0, 2.0, 5000, 1.0, 2.0, 5000},
        {"fractional range", 1.9, 2.5, 5000, 0.0, 0.0, 0},
        {"fractional end", 3.0, 4.5, 5000, 0.0, 0.0, 0},
        {"size of 4 GiB", 0.0, 60.0, 1ull << 32, 0.0, 0.0, 0},
        {"largest 32-bit size", 0.0, 60.0, 0xFFFFFFFFull, 0.0, 60.0, 0xFFFFFFFFull},
        {"negative start", -1.0, 2.0, 5000, 0.0, 0.0, 0},
    };
    for (const CacheCase& c : cases) {
        Script script;
        LMEditor root = script.Editor();
        SFEditor entry;
        root.NewSessionFileWithKey("s", entry);
        // A first add with different values shows that the second add for stream 3 replaces it:
        // the count stays 1.
        root.AddStreamInfo("s", 3, 7.0, 8.0, false, 99, 1);
        root.AddStreamInfo("s", 3, c.start, c.end, true, c.size, 12345);
        EXPECT_EQ(root.GetStreamCount("s"), 1u) << c.what;
        // Starting values differ from the expected ones, so a read that leaves the outputs alone
        // cannot pass.
        double start = -1;
        double end = -1;
        bool line21 = false;
        uint64_t size = 1;
        int32_t date = 0;
        ASSERT_TRUE(root.GetStreamInfo("s", 3, start, end, line21, size, date)) << c.what;
        EXPECT_EQ(start, c.readStart) << c.what;
        EXPECT_EQ(end, c.readEnd) << c.what;
        EXPECT_EQ(size, c.readSize) << c.what;
        EXPECT_TRUE(line21) << c.what;
        EXPECT_EQ(date, 12345) << c.what;
        // An id with no entry makes GetStreamInfo return false.
        EXPECT_FALSE(root.GetStreamInfo("s", 4, start, end, line21, size, date)) << c.what;
    }
}

// Ids 2 and 10 are stored under keys ID_2 and ID_10, and in key order ID_10 comes first, so index
// 0 yields id 10 and index 1 yields id 2.
TEST(SessionRegistry, StreamIdentifiersFollowKeyOrder) {
    Script script;
    LMEditor root = script.Editor();
    SFEditor entry;
    root.NewSessionFileWithKey("s", entry);
    root.AddStreamInfo("s", 2, 0, 1, false, 10, 0);
    root.AddStreamInfo("s", 10, 0, 1, false, 10, 0);
    int32_t id = 0;
    EXPECT_NE(root.GetStreamId("s", 0, id), nullptr);
    EXPECT_EQ(id, 10);
    root.GetStreamId("s", 1, id);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(LMEditor::MakeStreamKey(42), "ID_42");
}

TEST(SessionRegistry, ADescriptionIsStoredAsACopyAndNamesItsStream) {
    Script script;
    LMEditor root = script.Editor();
    SFEditor entry;
    root.NewSessionFileWithKey("s", entry);
    AVTreeNodeRef description(new AVTree("description"));
    description.AsTree()->SetInt("kind", 4);
    description.AsTree()->GetOrAddTree("StreamTree")->SetInt("rate", 48000);
    root.SetStreamDescription("s", 7, description.AsTree());
    // Changed after storing, to show the stored tree does not follow the original.
    description.AsTree()->SetInt("kind", 5);

    AVTree* stored = root.GetStreamDescriptionTree("s", 7);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->FindPath("kind")->GetInt(), 4);
    EXPECT_EQ(stored->FindPath("StreamTree/rate")->GetInt(), 48000);
    EXPECT_EQ(root.GetStreamDescriptionTree("s", 8), nullptr);
    // No "id" was written: the identifier comes from the key.
    int32_t id = 0;
    // GetStreamId hands back the stored description itself and takes the id 7 from its key.
    EXPECT_EQ(root.GetStreamId("s", 0, id), stored);
    EXPECT_EQ(id, 7);
}

// A per-process temporary folder with a script and two session files, removed again in TearDown.
class SessionFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ = std::filesystem::temp_directory_path() /
                ("lumora_sessions_" + std::to_string(getpid()));
        std::filesystem::create_directories(base_);
        std::ofstream(base_ / "script.lum") << "DVDTitle = { }";
        std::ofstream(base_ / "a.ses") << "session";
        std::ofstream(base_ / "b.ses") << "session";
    }
    void TearDown() override { std::filesystem::remove_all(base_); }
    FileSpec Spec(const char* name) const { return FileSpec((base_ / name).string()); }

    std::filesystem::path base_;
};

// Each AddSessionFile makes a new key even for a path already present, so a.ses is sf1 and sf2;
// look-up by path returns the first match in set order and needs the exact path, case included.
TEST_F(SessionFiles, ReferencesAreFoundByExactPathInSetOrder) {
    Script script;
    LMEditor root = script.Editor();
    root.SetScriptFileSpec(Spec("script.lum"));
    const std::string first = root.AddSessionFile(Spec("a.ses"), false);
    const std::string second = root.AddSessionFile(Spec("a.ses"), false);
    root.AddSessionFile(Spec("b.ses"), true);
    EXPECT_EQ(first, "sf1");
    EXPECT_EQ(second, "sf2");
    SFEditor found;
    EXPECT_EQ(root.FindSessionFileByPath(Spec("a.ses"), found).GetName(), "sf1");
    EXPECT_FALSE(root.FindSessionFileByPath(Spec("A.ses"), found).IsValid());
    EXPECT_FALSE(root.FindSessionFileByPath(Spec("c.ses"), found).IsValid());
    EXPECT_TRUE(root.SessionFileExists("sf1"));
    EXPECT_TRUE(root.SessionFileExists("sf3"));
    // The entry stays, but SessionFileExists checks the file on disk, so deleting b.ses turns sf3
    // false.
    std::filesystem::remove(base_ / "b.ses");
    EXPECT_FALSE(root.SessionFileExists("sf3"));
}

TEST_F(SessionFiles, ReplacingAnEntryDropsItsStreams) {
    Script script;
    LMEditor root = script.Editor();
    root.SetSessionFile(Spec("a.ses"), "movie", false);
    root.AddStreamInfo("movie", 1, 0, 1, false, 10, 0);
    EXPECT_EQ(root.GetStreamCount("movie"), 1u);
    // Pointing the existing key at another file clears the streams recorded for it.
    root.SetSessionFile(Spec("b.ses"), "movie", false);
    EXPECT_EQ(root.GetStreamCount("movie"), 0u);
    SFEditor found;
    EXPECT_EQ(root.FindSessionFileByPath(Spec("b.ses"), found).GetName(), "movie");
}

// Counts live instances through the shared int, so the test can see when the registry deletes a
// cache.
struct CountingCache : AVUndo::ClientCache {
    explicit CountingCache(int* alive) : alive(alive) { ++*alive; }
    ~CountingCache() override { --*alive; }
    int* alive;
};

TEST(SessionRegistry, TheRegistryOwnsItsCache) {
    int alive = 0;
    {
        Script script;
        LMEditor root = script.Editor();
        EXPECT_EQ(root.GetSessionFilesCache(), nullptr);
        auto* first = new CountingCache(&alive);
        root.SetSessionFilesCache(first);
        EXPECT_EQ(root.GetSessionFilesCache(), first);
        root.SetSessionFilesCache(new CountingCache(&alive));
        // Two caches were made and one is alive, so setting the second deleted the first.
        EXPECT_EQ(alive, 1);
    }
    // Destroying the script deleted the cache still held.
    EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace lumora
