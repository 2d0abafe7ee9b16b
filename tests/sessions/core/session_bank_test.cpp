/*
 * Tests the session bank, which hands out one shared session per path string and counts users
 * through Open and Release. Sessions stay open at zero users until CloseUnused, or until the bank
 * is destroyed, which saves them. A failed Open raises std::runtime_error and caches nothing, so
 * the same path is read again later. SessionHolder keeps one use for as long as it lives. The last
 * test checks that CheckedAutoPtr raises on empty access and hands ownership over on move and
 * Release.
 */
#include "sessions/core/session_bank.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runtime/errors.h"
#include "session_fixture.h"
#include "sessions/core/checked_auto_ptr.h"
#include "tree/avtree.h"

namespace lumora::testing {
namespace {

// The text has no carriage returns, so a CRLF found in the file later shows the session was saved.
const char kEmptySession[] =
    "SessionFile = { CurrentVersion = 4; LastUniqueID = 0; StreamInfoArray = []; Version = 0.4; }";

using SessionBankTest = SessionFolderTest;

TEST_F(SessionBankTest, OpensEachFileOnceAndCountsItsUsers) {
    writeFile("a.ses", kEmptySession);
    DVDSessionBank bank;
    DVDSession& first = bank.Open(pathOf("a.ses"));
    // A file read again would fail now; the bank never reads it again.
    writeFile("a.ses", "garbage");
    DVDSession& second = bank.Open(pathOf("a.ses"));
    EXPECT_EQ(&first, &second);
    // There were two Opens of one path, so there are two users, though the file was read only
    // once.
    EXPECT_EQ(bank.Usage(pathOf("a.ses")), 2);
    bank.Release(pathOf("a.ses"));
    bank.Release(pathOf("a.ses"));
    // A Release past zero leaves the count at 0.
    bank.Release(pathOf("a.ses"));
    EXPECT_EQ(bank.Usage(pathOf("a.ses")), 0);
    EXPECT_EQ(&bank.Open(pathOf("a.ses")), &first) << "kept open while unused";
    // Releasing a path that was never opened is ignored and gives it no count.
    bank.Release(pathOf("never.ses"));
    EXPECT_EQ(bank.Usage(pathOf("never.ses")), 0);
}

TEST_F(SessionBankTest, AFailedOpenRaisesAndIsTriedAgainLater) {
    DVDSessionBank bank;
    const std::string path = pathOf("missing.ses");
    try {
        bank.Open(path);
        FAIL() << "opened";
    } catch (const std::runtime_error& error) {
        // The message carries the numeric code, the path and a trailing newline.
        EXPECT_EQ(std::string(error.what()), "Error -19013 opening file " + path + "\n");
    }
    EXPECT_EQ(bank.Usage(path), 0);
    writeFile("missing.ses", kEmptySession);
    // The failed attempt left no entry, so this Open reads the file, which is now valid.
    EXPECT_NO_THROW(bank.Open(path));
    EXPECT_EQ(bank.Usage(path), 1);
}

TEST_F(SessionBankTest, CloseUnusedClosesOnlyTheUnused) {
    writeFile("used.ses", kEmptySession);
    writeFile("idle.ses", kEmptySession);
    writeFile("IDLE.ses", kEmptySession);
    DVDSessionBank bank;
    SessionHolder holder(&bank, pathOf("used.ses"));
    ASSERT_NE(holder.GetSession(), nullptr);
    DVDSession* idle = &bank.Open(pathOf("idle.ses"));
    EXPECT_NE(&bank.Open(pathOf("IDLE.ses")), idle) << "letter case makes another entry";
    bank.Release(pathOf("idle.ses"));
    bank.Release(pathOf("IDLE.ses"));
    EXPECT_EQ(bank.CloseUnused(), 1);
    // The unused file is read again: now it is broken, so the open fails.
    writeFile("idle.ses", "garbage");
    EXPECT_THROW(bank.Open(pathOf("idle.ses")), std::runtime_error);
    // The held session stays open with its one user.
    EXPECT_EQ(bank.Usage(pathOf("used.ses")), 1);
}

TEST_F(SessionBankTest, ClearingClosesAndSavesTheSessions) {
    writeFile("s.ses", kEmptySession);
    {
        DVDSessionBank bank;
        SessionHolder holder(&bank, pathOf("s.ses"));
        // Marking the tree modified gives the bank's destruction at the end of this block
        // something to save.
        holder.GetSession()->Get()->GetTree()->MarkModified();
    }
    EXPECT_NE(readFile("s.ses").find("\r\n"), std::string::npos);
}

TEST(CheckedAutoPtr, RaisesWhenEmptyAndHandsOver) {
    CheckedAutoPtr<int> holder;
    try {
        holder.Get();
        FAIL();
    } catch (const NullPtrReferenceError& error) {
        EXPECT_EQ(error.GetCode(), -102);
        EXPECT_STREQ(error.what(), "Referencing NULL auto_ptr\n");
    }
    holder.Reset(new int(4));
    // Moving hands the pointer over and leaves the source empty.
    CheckedAutoPtr<int> other(std::move(holder));
    EXPECT_EQ(holder.Peek(), nullptr);
    EXPECT_EQ(other.Get(), 4);
    // Release gives up ownership, so the caller deletes the object.
    delete other.Release();
    EXPECT_EQ(other.Peek(), nullptr);
}

}  // namespace
}  // namespace lumora::testing
