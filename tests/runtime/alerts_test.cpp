/*
 * Replaces the process-wide alert handler with a recorder to check how CorvoSimpleAlert turns
 * kinds, button ids and messages into AlertRequest values. Also checks what the default handler
 * prints and answers. SetAlertHandler returns the handler it replaces, and TearDown puts that
 * handler back so the recorder never outlives its test.
 */
#include "runtime/alerts.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

// Records every alert and answers with a fixed button.
class AlertsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Stores each request and answers with answer_, which a test changes before the call to
        // act as a Cancel press.
        previous_ = SetAlertHandler([this](const AlertRequest& request) {
            shown_.push_back(request);
            return answer_;
        });
    }
    void TearDown() override { SetAlertHandler(previous_); }

    std::vector<AlertRequest> shown_;
    int answer_ = kAlertOk;
    AlertHandler previous_;
};

const CorvoMessage kInsertBlank(-19500, kDomainDVD, "Insert a blank disc, then click OK.");
const CorvoMessage kErase(-19501, kDomainDVD, "Are you sure you want to erase everything on it?");

TEST_F(AlertsTest, KindGivesTitleAndIdGivesButtons) {
    struct Case {
        int16_t kind;
        int16_t id;
        const char* title;
        bool has_cancel;
    } cases[] = {{1, 8061, "Alert", true},
                 {2, 8063, "Error", true},
                 {3, 0, "Note", false},
                 {0, 8062, "Note", false}};
    CorvoSimpleAlert alert;
    // Kind picks the title, with both 0 and 3 giving Note. Ids 8061 and 8063 add a Cancel button,
    // while 0 and 8062 do not.
    for (const Case& c : cases) {
        EXPECT_EQ(alert.Show("text", c.kind, c.id), kAlertOk);
        EXPECT_EQ(shown_.back().title, c.title);
        EXPECT_EQ(shown_.back().has_cancel, c.has_cancel);
    }
}

TEST_F(AlertsTest, BeepReachesTheHandlerAsABeepAlone) {
    CorvoSimpleAlert alert;
    alert.Beep();
    // Beep through the base-class reference reaches the same handler as the direct call.
    WinCorvoSimpleAlert& host = alert;
    host.Beep();
    ASSERT_EQ(shown_.size(), 2u);
    for (const AlertRequest& request : shown_) {
        EXPECT_TRUE(request.beep);
        EXPECT_EQ(request.text, "");
        EXPECT_FALSE(request.has_cancel);
    }
}

TEST_F(AlertsTest, ConfirmAnswersFalseOnCancel) {
    CorvoSimpleAlert alert;
    answer_ = kAlertCancel;
    // A warning shows the title Alert with a Cancel button, and a Cancel answer becomes false.
    EXPECT_FALSE(alert.ConfirmMessage(kInsertBlank, kAlertWarning, 0, kDomainOS));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, "Insert a blank disc, then click OK.");
    EXPECT_EQ(shown_[0].title, "Alert");
    EXPECT_TRUE(shown_[0].has_cancel);
    answer_ = kAlertOk;
    // Messages are joined with single spaces. A nonzero detail code appends its text and a code
    // suffix, here the fallback Unknown error with OSErr, -36.
    EXPECT_TRUE(alert.ConfirmMessages({&kInsertBlank, &kErase}, kAlertNote, -36, kDomainOS));
    EXPECT_EQ(shown_[1].text,
              "Insert a blank disc, then click OK. Are you sure you want to erase everything on "
              "it? Unknown error (OSErr, -36)");
}

TEST(Alerts, DefaultAnswerRefusesToDestroyData) {
    // No fixture is used here, so the default handler answers and prints each alert to standard
    // error as its title, a colon and its text.
    CorvoSimpleAlert alert;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(alert.ConfirmMessage(kInsertBlank, kAlertNote, 0, kDomainOS));
    // With the final flag set, the default answer refuses, so the confirm returns false; without
    // the flag it returns true.
    EXPECT_FALSE(alert.ConfirmMessage(kErase, kAlertWarning, 0, kDomainOS, true));
    EXPECT_EQ(alert.Show("Done.", kAlertNote, 0, true), kAlertOk);  // OK alone: nothing to refuse
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Note: Insert a blank disc, then click OK.\n"
              "Alert: Are you sure you want to erase everything on it?\n"
              "Note: Done.\n");
}

TEST(Alerts, FormatDVDError) {
    CorvoSimpleAlert alert;
    struct Case {
        int32_t code;
        int32_t detail_code;
        ErrorDomain detail_domain;
        const char* expected;
    } cases[] = {
        {0, -36, kDomainOS, "Write failed."},
        {-19010, 0, kDomainOS, "Write failed."},
        {-19010, -16001, kDomainMF, "Write failed. Unknown error (-16001)"},
    };
    // A code of 0 or a detail code of 0 leaves the text bare. The MF domain has no short name, so
    // its suffix shows only the number.
    for (const Case& c : cases) {
        EXPECT_EQ(alert.FormatDVDError(c.code, "Write failed.", c.detail_code, c.detail_domain),
                  c.expected);
    }
}

}  // namespace
}  // namespace lumora
