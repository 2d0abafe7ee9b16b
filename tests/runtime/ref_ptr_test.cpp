/*
 * Checks ref_ptr, a reference-counted pointer: copies share one count, and the last owner deletes
 * the object exactly once. Self-assignment keeps the object, assignment releases the previous one,
 * a null pointer has no count and throws on dereference, and a derived pointer converts to a base
 * pointer that shares its count. Tracked adds to a caller's counter when it is destroyed.
 */
#include "runtime/ref_ptr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora {
namespace {

struct Tracked {
    explicit Tracked(int* deletions) : deletions(deletions) {}
    // The destructor is virtual, so deleting a DerivedTracked through a Tracked pointer still runs
    // it and is counted.
    virtual ~Tracked() { ++*deletions; }
    int* deletions;
    int value = 7;
};

struct DerivedTracked : Tracked {
    using Tracked::Tracked;
};

TEST(RefPtr, LastOwnerDeletesExactlyOnce) {
    int deletions = 0;
    {
        ref_ptr<Tracked> first(new Tracked(&deletions));
        {
            ref_ptr<Tracked> second = first;
            EXPECT_EQ(first.use_count(), 2);
            EXPECT_EQ(second->value, 7);
        }
        EXPECT_EQ(deletions, 0);
        EXPECT_EQ(first.use_count(), 1);
        ref_ptr<Tracked>& self = first;
        first = self;  // self-assignment keeps the object
        EXPECT_EQ(first.use_count(), 1);
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(RefPtr, AssignmentReleasesThePreviousObject) {
    int deletions = 0;
    ref_ptr<Tracked> a(new Tracked(&deletions));
    ref_ptr<Tracked> b(new Tracked(&deletions));
    a = b;
    // Only a's first object had no other owner, so it is the only one deleted.
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(b.use_count(), 2);
    std::vector<ref_ptr<Tracked>> list(3, a);
    // The count is five: a, b and the three copies in the vector.
    EXPECT_EQ(a.use_count(), 5);
    list.clear();
    a.reset();
    b.reset();
    EXPECT_EQ(deletions, 2);
}

TEST(RefPtr, EmptyOnesThrowOnDereference) {
    ref_ptr<std::string> empty(nullptr);
    EXPECT_EQ(empty.use_count(), 0);  // no block for a null pointer
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.get(), nullptr);
    try {
        (void)empty->size();
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Dereferenced NULL ref_ptr.");
    }
    EXPECT_THROW(*empty, ref_ptr<std::string>::null_exception);
}

TEST(RefPtr, DerivedSharesWithBase) {
    int deletions = 0;
    ref_ptr<DerivedTracked> derived(new DerivedTracked(&deletions));
    {
        ref_ptr<Tracked> base = derived;
        EXPECT_EQ(derived.use_count(), 2);
        EXPECT_EQ(base.get(), derived.get());
    }
    derived.reset();
    EXPECT_EQ(deletions, 1);
}

}  // namespace
}  // namespace lumora
