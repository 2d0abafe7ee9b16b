/*
 * Checks the process-wide script-session hook and how OpenScriptStreamOrThrow turns failures into
 * BR_X errors. GetScriptSessions returns null until a FakeScriptSessions is alive; while it lives
 * the hook points at it, and it reads null again once the fake leaves scope. With no hook, or with
 * a session file that cannot be opened, the error is domain BR code 1. A stream that refuses to
 * open raises its own code in domain DVD, an unknown stream id raises -19803, and neither leaves a
 * stream open. An opened stream is an OpenedScriptStream handle that answers queries and closes
 * when it goes out of scope.
 */
#include "editors/script_sessions.h"

#include <gtest/gtest.h>

#include "fake_script_sessions.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Zero domain and code mean the call returned without throwing.
struct Thrown {
    ErrorDomain domain = 0;
    int32_t code = 0;
};

template <class Call>
Thrown CodeOf(Call call) {
    try {
        call();
    } catch (const BR_X& error) {
        return {error.GetDomain(), error.GetCode()};
    }
    // Only BR_X is caught; a call that returns normally yields the zeroed Thrown.
    return {};
}

TEST(ScriptSessions, NothingRegisteredRaisesBRerOne) {
    // The checks below rely on no registry being left by an earlier test.
    ASSERT_EQ(GetScriptSessions(), nullptr);
    const Thrown thrown = CodeOf([] { OpenScriptStreamOrThrow(nullptr, "sf1", 1); });
    EXPECT_EQ(thrown.domain, kDomainBR);
    EXPECT_EQ(thrown.code, 1);
}

TEST(ScriptSessions, FakeRegistersAndRestores) {
    {
        testing::FakeScriptSessions fake;
        EXPECT_EQ(GetScriptSessions(), &fake);
    }
    EXPECT_EQ(GetScriptSessions(), nullptr);
}

TEST(ScriptSessions, SessionFileThatCannotOpenRaisesBRerOne) {
    testing::FakeScriptSessions fake;
    const Thrown thrown = CodeOf([] { OpenScriptStreamOrThrow(nullptr, "missing", 1); });
    EXPECT_EQ(thrown.domain, kDomainBR);
    EXPECT_EQ(thrown.code, 1);
}

TEST(ScriptSessions, StreamThatCannotOpenRaisesItsCodeAndClosesTheSession) {
    testing::FakeScriptSessions fake;
    fake.Stream("sf1", 7).openCode = -19830;
    const Thrown refused = CodeOf([] { OpenScriptStreamOrThrow(nullptr, "sf1", 7); });
    EXPECT_EQ(refused.domain, kDomainDVD);
    EXPECT_EQ(refused.code, -19830);
    const Thrown unknown = CodeOf([] { OpenScriptStreamOrThrow(nullptr, "sf1", 8); });
    EXPECT_EQ(unknown.domain, kDomainDVD);
    EXPECT_EQ(unknown.code, -19803);
    EXPECT_EQ(fake.streamsOpen, 0);
}

TEST(ScriptSessions, OpenedStreamAnswersUntilItIsDropped) {
    testing::FakeScriptSessions fake;
    testing::FakeStreamData& data = fake.Stream("sf1", 3);
    data.duration = 12.5;
    data.entryPoints = {0.0, 0.5, 1.0};
    {
        OpenedScriptStream opened = OpenScriptStreamOrThrow(nullptr, "sf1", 3);
        EXPECT_EQ(fake.streamsOpen, 1);
        EXPECT_DOUBLE_EQ(opened->GetDuration(), 12.5);
        // With entry points at 0, 0.5 and 1.0, seeking to 0.9 is expected to land on 0.5, the
        // latest one not after it.
        ASSERT_EQ(opened->SeekToEntryPoint(0.9), 0);
        EXPECT_DOUBLE_EQ(opened->GetEntryPointTime(), 0.5);
        int32_t format = 0;
        int32_t aspect = 0;
        EXPECT_TRUE(opened->GetVideoParameters(format, aspect));
        EXPECT_EQ(format, 2);
    }
    EXPECT_EQ(fake.streamsOpen, 0);
}

}  // namespace
}  // namespace lumora
