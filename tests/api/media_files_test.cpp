// Media files, their streams and caches, and the menu's button colours.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "api/button_colors.h"
#include "api/cache_accessors.h"
#include "api/media_file.h"
#include "api/media_stream.h"
#include "api/menu.h"
#include "api/preprocessed_file.h"
#include "runtime/errors.h"
#include "sessions/core/tree_file.h"
#include "support/temp_folder.h"
#include "tree/multi_node.h"

namespace lumora::MediaScript {
namespace {

namespace fs = std::filesystem;

// Both the selection and the action colour sets of a default Menu hold the same four colours and
// contrasts.
TEST(ButtonColorsTest, BothSetsHoldTheDefaults) {
    const Menu menu;
    for (const ButtonColorSet* set : {&menu.GetColors().selection, &menu.GetColors().action}) {
        EXPECT_EQ(set->colors[0], (ButtonColor{0xFF00, 0xFF00, 0xFF00}));
        EXPECT_EQ(set->colors[1], (ButtonColor{0xFE00, 0x0000, 0x0000}));
        EXPECT_EQ(set->colors[2], (ButtonColor{0xFF00, 0xFF00, 0xFF00}));
        EXPECT_EQ(set->colors[3], (ButtonColor{0x0100, 0xFF00, 0xFF00}));
        EXPECT_EQ(set->contrasts, (std::array<uint8_t, 4>{0, 7, 7, 7}));
    }
}

class MediaFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = folder_.emplace().Path();
        media_ = (root_ / "clip.m2v").string();
        // Ten bytes, which the size check below expects from the present file.
        std::ofstream(media_, std::ios::binary) << "0123456789";
        fs::create_directory(root_ / "cache");
    }
    void TearDown() override { folder_.reset(); }

    // Writes a cache map for the media file as AVTree text with the given version.
    void WriteMap(const MediaFile& file, int32_t version, const std::string& key) {
        // The map's folder is created first so WriteTreeFile has somewhere to write.
        fs::create_directories(file.GetCachePath());
        AVTree tree("cacheMap");
        tree.SetInt("Version", version);
        tree.SetBool(key, true);
        ASSERT_EQ(WriteTreeFile(file.GetCacheMapPath(), tree, -1), 0);
    }

    // Sets the media file's modification time seconds into the future.
    void TouchMediaAhead(int seconds) {
        fs::last_write_time(media_,
                            fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }

    std::optional<testing::TempFolder> folder_;
    fs::path root_;
    std::string media_;
};

TEST_F(MediaFilesTest, AMissingPathIsOpenedReadOnlyAndNeverCreated) {
    const std::string missing = (root_ / "none.ses").string();
    // A path that does not exist yields a null stream, no file on disk, and the path kept as
    // given.
    const PreprocessedFile file(missing);
    EXPECT_EQ(file.GetStream(), nullptr);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(file.GetPath(), missing);

    const PreprocessedFile present(media_);
    EXPECT_NE(present.GetStream(), nullptr);
    EXPECT_EQ(present.GetSize(), 10u);
}

TEST_F(MediaFilesTest, CacheFolderLosesOneTrailingSeparator) {
    PreprocessedFile file(media_);
    for (const auto& [given, stored] : std::vector<std::pair<std::string, std::string>>{
             {"/a/b/", "/a/b"}, {"/a/b", "/a/b"}, {"/a/b//", "/a/b/"}, {"", ""}}) {
        file.SetCacheFolder(given);
        EXPECT_EQ(file.GetCacheFolder(), stored) << given;
    }
}

TEST_F(MediaFilesTest, CacheNamesAndPaths) {
    // A file with an empty path takes the cache name "Menu".
    PreprocessedFile menu("");
    EXPECT_EQ(menu.GetCacheName(), "Menu");

    PreprocessedFile file(media_);
    file.SetCacheFolder((root_ / "cache/").string());
    const std::string name = file.GetCacheName();
    // rfind at position 0 checks only that the name starts with "clip.m2v."; the rest of the name
    // is not fixed here.
    EXPECT_EQ(name.rfind("clip.m2v.", 0), 0u) << name;
    EXPECT_EQ(file.GetCachePath(), (root_ / "cache" / name).string());
    // The map sits in the file's cache folder, named after the media file plus ".cache.map".
    EXPECT_EQ(file.GetCacheMapPath(), (root_ / "cache" / name / "clip.m2v.cache.map").string());
}

TEST_F(MediaFilesTest, AMissingMapLoadsAsVersionZeroAndTheSamePathIsReadOnce) {
    PreprocessedFile file(media_);
    file.SetCacheFolder((root_ / "cache").string());
    // PrepareCache makes the cache folder and loads the graph; with no map on disk the tree starts
    // at Version 0.
    file.PrepareCache();
    EXPECT_TRUE(fs::is_directory(file.GetCachePath()));
    MediaFileCacheGraph& graph = file.GetCacheGraph();
    ASSERT_TRUE(graph.IsLoaded());
    EXPECT_EQ(graph.GetTree().FindPath("Version")->GetInt(), 0);

    // A map written now is not read again for the path already loaded.
    WriteMap(file, 0, "Written");
    // The second load succeeds but leaves the tree as it was, without the key just written.
    EXPECT_EQ(file.LoadCacheMap(), 0);
    EXPECT_EQ(graph.GetTree().FindPath("Written"), nullptr);
}

TEST_F(MediaFilesTest, AMapOfVersionZeroIsRead) {
    PreprocessedFile file(media_);
    file.SetCacheFolder((root_ / "cache").string());
    WriteMap(file, 0, "Kept");
    EXPECT_EQ(file.LoadCacheMap(), 0);
    EXPECT_NE(file.GetCacheGraph().GetTree().FindPath("Kept"), nullptr);
}

TEST_F(MediaFilesTest, StaleMapsAreThrownAwayAndReplacedByVersionZero) {
    // why labels the failure, version is written into the map, and ahead is how many seconds the
    // media is pushed past the map.
    struct Stale {
        const char* why;
        int32_t version;
        int ahead;
    };
    // Two stale cases: a map of version 1, and a version-0 map whose media is then made an hour
    // newer.
    for (const Stale& stale : {Stale{"version 1", 1, 0}, Stale{"older than the media", 0, 3600}}) {
        PreprocessedFile file(media_);
        file.SetCacheFolder((root_ / "cache").string());
        WriteMap(file, stale.version, "Stale");
        if (stale.ahead) TouchMediaAhead(stale.ahead);
        EXPECT_EQ(file.LoadCacheMap(), 0) << stale.why;
        // The stale map is deleted from disk and the tree is replaced by a fresh one holding only
        // Version 0.
        EXPECT_FALSE(fs::exists(file.GetCacheMapPath())) << stale.why;
        const AVTree& tree = file.GetCacheGraph().GetTree();
        EXPECT_EQ(tree.FindPath("Stale"), nullptr) << stale.why;
        EXPECT_EQ(tree.FindPath("Version")->GetInt(), 0) << stale.why;
    }
}

TEST_F(MediaFilesTest, UnreadableMapsAndMissingMediaLoadNothing) {
    PreprocessedFile file(media_);
    file.SetCacheFolder((root_ / "cache").string());
    fs::create_directories(file.GetCachePath());
    std::ofstream(file.GetCacheMapPath()) << "{ not a tree";
    // A map that does not parse is stale: it is thrown away, never raised.
    EXPECT_EQ(file.LoadCacheMap(), 0);
    EXPECT_FALSE(fs::exists(file.GetCacheMapPath()));

    MediaFileCacheGraph graph;
    // Loading against media that does not exist returns -1 and leaves the graph unloaded.
    EXPECT_EQ(graph.Load((root_ / "x.cache.map").string(), (root_ / "gone.m2v").string()), -1);
    EXPECT_FALSE(graph.IsLoaded());
}

TEST(CacheDataAccessorTest, CompletedIsStoredOnlyWhenTrue) {
    AVTree node("data");
    BasicCacheDataAccessor accessor(&node);
    // False is stored by removing the key, and SetDefaults below removes it too.
    accessor.SetCompleted(false);
    EXPECT_EQ(node.FindPath("Completed"), nullptr);
    accessor.SetCompleted(true);
    ASSERT_NE(node.FindPath("Completed"), nullptr);
    EXPECT_TRUE(accessor.IsCompleted());
    accessor.SetDefaults();
    EXPECT_EQ(node.FindPath("Completed"), nullptr);
}

// A progress object that records what it is told and answers stop from a report on.
class RecordingProgress : public Progress {
  public:
    void SetStatus(std::string_view text, float value) override {
        statuses.emplace_back(text);
        EXPECT_EQ(value, 0.0f);
    }
    bool Report(float fraction) override {
        reports.push_back(fraction);
        // stopAt -1 never stops; with stopAt 1 the first report (size 1) continues and the second
        // (size 2 > 1) answers stop.
        return stopAt >= 0 && reports.size() > static_cast<std::size_t>(stopAt);
    }

    std::vector<std::string> statuses;
    std::vector<float> reports;
    int stopAt = -1;
};

// A filter that reports its start, middle and end and records its calls.
class StepFilter : public CorvoInfPipes::FilterSyncInf {
  public:
    explicit StepFilter(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void Begin() override { log_.push_back("begin " + name_); }
    void End() override { log_.push_back("end " + name_); }
    void Run(const ProgressRange& range) override {
        log_.push_back("run " + name_);
        for (double f : {0.0, 0.5, 1.0}) {
            range.Map(f);
            if (range.IsCancelled()) return;
        }
    }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

// A video stream of the fixture's file with filters "a" and "b", both writing into log_ and
// reporting to progress_.
class ProcessTest : public MediaFilesTest {
  protected:
    void SetUp() override {
        MediaFilesTest::SetUp();
        file_ = std::make_unique<PreprocessedFile>(media_);
        file_->SetCacheFolder((root_ / "cache").string());
        stream_ = file_->NewVideoStream();
        stream_->SetProgress(&progress_);
        for (const char* name : {"a", "b"}) {
            stream_->GetFilterNet().Add(std::make_unique<StepFilter>(log_, name));
        }
    }

    std::unique_ptr<PreprocessedFile> file_;
    PreprocessedVideoStream* stream_ = nullptr;
    RecordingProgress progress_;
    std::vector<std::string> log_;
};

TEST_F(ProcessTest, SplitsTheProgressAmongTheFiltersAndMarksTheCacheComplete) {
    // Filters find their nodes in the loaded map.
    ASSERT_EQ(file_->LoadCacheMap(), 0);
    // GetOrAddTree makes the "filterA" node whose Completed flag the run is expected to set.
    AVTree* data = file_->GetCacheGraph().GetTree().GetOrAddTree("filterA");
    stream_->AddCacheData(data);
    stream_->Process();

    EXPECT_EQ(progress_.statuses, (std::vector<std::string>{"Processing clip.m2v video"}));
    // Each filter gets half the range: a maps 0, 0.5, 1 to 0, 0.25, 0.5 and b maps them to 0.5,
    // 0.75, 1.0.
    EXPECT_EQ(progress_.reports, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(log_,
              (std::vector<std::string>{"begin a", "begin b", "run a", "run b", "end a", "end b"}));
    EXPECT_TRUE(stream_->IsProcessed());
    EXPECT_TRUE(BasicCacheDataAccessor(data).IsCompleted());
    // The map was saved with the state, and reads back.
    const AVTreeNodeRef saved = ReadTreeFile(file_->GetCacheMapPath());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->FindPath("filterA/Completed")->GetBool());
    EXPECT_EQ(saved->FindPath("Version")->GetInt(), 0);

    // Once processed, a stream is not processed again.
    stream_->Process();
    // Still six reports: the second Process call reported nothing.
    EXPECT_EQ(progress_.reports.size(), 6u);
}

TEST_F(ProcessTest, AStopEndsTheRunWithoutMarkingAnythingComplete) {
    ASSERT_EQ(file_->LoadCacheMap(), 0);
    AVTree& node = *file_->GetCacheGraph().GetTree().GetOrAddTree("filterA");
    stream_->AddCacheData(&node);
    // Reports 0.0 and then 0.25 from filter a; a returns after the second, b never runs, yet both
    // End calls still happen.
    progress_.stopAt = 1;  // the second report answers stop
    stream_->Process();

    EXPECT_EQ(log_, (std::vector<std::string>{"begin a", "begin b", "run a", "end a", "end b"}));
    EXPECT_FALSE(stream_->IsProcessed());
    EXPECT_EQ(node.FindPath("Completed"), nullptr);
    // A stopped run writes no map.
    EXPECT_FALSE(fs::exists(file_->GetCacheMapPath()));
}

TEST_F(ProcessTest, AStreamThatDoesNotCacheLeavesTheDiskAlone) {
    // With caching off the stream still counts as processed, and the cache folder stays empty.
    stream_->SetCaching(false);
    stream_->Process();
    EXPECT_TRUE(stream_->IsProcessed());
    EXPECT_TRUE(fs::is_empty(root_ / "cache"));
}

class CountingOutput : public MediaStreamOutput {
  public:
    explicit CountingOutput(std::size_t& total) : total_(total) {}
    void Accept(std::span<const uint8_t> data) override { total_ += data.size(); }

  private:
    std::size_t& total_;
};

TEST_F(ProcessTest, OutputsTakeEveryDeliveryAndANullOutputIsRefused) {
    std::size_t total = 0;
    stream_->AddOutput(std::make_unique<CountingOutput>(total));
    stream_->AddOutput(std::make_unique<CountingOutput>(total));
    const uint8_t bytes[3] = {1, 2, 3};
    // Three bytes reach both outputs, 3 + 3 = 6; a non-empty delivery answers false and an empty
    // one true.
    EXPECT_FALSE(stream_->PassToOutputs(bytes));
    EXPECT_TRUE(stream_->PassToOutputs({}));
    EXPECT_EQ(total, 6u);

    // AddOutput accepts null; the next delivery throws NullPtrReferenceError with code -102, and
    // reaching the line after it fails the test.
    stream_->AddOutput(nullptr);
    try {
        stream_->PassToOutputs(bytes);
        ADD_FAILURE() << "no error";
    } catch (const NullPtrReferenceError& error) {
        EXPECT_EQ(error.GetCode(), -102);
        EXPECT_STREQ(error.what(), "Referencing NULL auto_ptr\n");
    }
}

}  // namespace
}  // namespace lumora::MediaScript
