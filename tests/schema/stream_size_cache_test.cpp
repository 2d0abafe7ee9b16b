// Cached stream sizes: stored with their whole-second range, found only for the same range and
// date, and never cut to 32 bits.
#include "schema/stream_size_cache.h"

#include <gtest/gtest.h>

#include "schema_test_support.h"

namespace lumora::AuthorCore {
namespace {

using testing::Document;
using testing::Editor;

TEST(StreamSizeCache, ARangeIsStoredInWholeSecondsAndFoundAgain) {
    Document doc("ID_12 = { }");
    Editor<SFStreamEditorBase> entry(doc.RootHandle());
    const CachedStreamRange range{10.5, 20.75, true, 1700000000};
    // 10.5 to 20.75 is stored as 10 and 20; the fractions are dropped.
    StoreCachedSize(entry, 12, range, 123456);
    EXPECT_EQ(entry.GetId(), 12);
    EXPECT_EQ(entry.GetSizeStart(), 10u);
    EXPECT_EQ(entry.GetSizeEnd(), 20u);
    EXPECT_EQ(FindCachedSize(entry, range), 123456u);
    // Because only whole seconds are compared, 10.0 to 20.0 finds the same size.
    EXPECT_EQ(FindCachedSize(entry, {10.0, 20.0, true, 1700000000}), 123456u);

    struct Case {
        const char* what;
        CachedStreamRange range;
    } stale[] = {
        {"another start", {11.0, 20.75, true, 1700000000}},
        {"another end", {10.5, 21.0, true, 1700000000}},
        {"without captions", {10.5, 20.75, false, 1700000000}},
        {"a newer file", {10.5, 20.75, true, 1700000001}},
    };
    // A start of 11 or an end of 21 moves the whole-second key. The captions flag and the date
    // must match exactly, so a date one greater misses.
    for (const Case& c : stale) EXPECT_FALSE(FindCachedSize(entry, c.range)) << c.what;
}

TEST(StreamSizeCache, SizesOf4GiBOrMoreAreNotCached) {
    Document doc("ID_1 = { }");
    Editor<SFStreamEditorBase> entry(doc.RootHandle());
    const CachedStreamRange range{0.0, 3600.0, false, 5};
    StoreCachedSize(entry, 1, range, 0xffffffffull);
    // 0xffffffff still fits in 32 bits and is cached.
    EXPECT_EQ(FindCachedSize(entry, range), 0xffffffffull);
    StoreCachedSize(entry, 1, range, 0x100000000ull);
    // 0x100000000 is not cached, and storing it also removes the size stored before.
    EXPECT_FALSE(FindCachedSize(entry, range)) << "no wrapped size may stand for 4 GiB";
    EXPECT_EQ(doc.Root()->FindChild("size"), nullptr);
    // The low 32 bits of 0x100001000 are 0x1000, yet nothing is found, so no truncated value is
    // kept.
    StoreCachedSize(entry, 1, range, 0x100001000ull);
    EXPECT_FALSE(FindCachedSize(entry, range));
}

TEST(StreamSizeCache, TimesOutsideTheKeysAreRefused) {
    Document doc("ID_1 = { }");
    Editor<SFStreamEditorBase> entry(doc.RootHandle());
    // A negative start and a 5e9-second end are both refused with out_of_range.
    EXPECT_THROW(StoreCachedSize(entry, 1, {-1.0, 2.0, false, 0}, 10), std::out_of_range);
    EXPECT_THROW(StoreCachedSize(entry, 1, {0.0, 5e9, false, 0}, 10), std::out_of_range);
    EXPECT_EQ(doc.Root()->Count(), 0u) << "nothing is written before the check";
}

}  // namespace
}  // namespace lumora::AuthorCore
