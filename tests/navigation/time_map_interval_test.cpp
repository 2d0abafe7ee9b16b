/*
 * Checks CheckTimeMapInterval. It keeps a chain's timeInterval only for a sequential title-domain
 * chain, of a title with TT_TY 0, that plays at least one interval; otherwise it sets the interval
 * to 0 and sets the first user-operation flag. Each case finds a chain of the shared script by
 * key, runs the check and reads both values back.
 */
#include "navigation/time_map_interval.h"

#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "editors/pgc_editor.h"

namespace lumora {
namespace {

// Chains of title tt1 (TT_TY 0) and tt2 (TT_TY 1); play lengths come from "userPlayTime" on
// the NTSC field grid ("exact" plays 601 fields, just over 10 s).
constexpr char kChains[] = R"(DVDTitle = {
  VTS = [ v1 = { VTSTT = [ tt1 = { TT_PB_TY = { TT_TY = 0; }; },
                        tt2 = { TT_PB_TY = { TT_TY = 1; }; } ]; } ];
  PGC = [
    long = { domain = "VTS"; vtsIDReference = "v1"; ttIDReference = "tt1"; timeInterval = 10;
             userPlayTime = 12.0; },
    exact = { domain = "VTS"; vtsIDReference = "v1"; ttIDReference = "tt1"; timeInterval = 10;
              userPlayTime = 10.02; },
    short = { domain = "VTS"; vtsIDReference = "v1"; ttIDReference = "tt1"; timeInterval = 10;
              userPlayTime = 9.5; },
    random = { domain = "VTS"; vtsIDReference = "v1"; ttIDReference = "tt1"; timeInterval = 10;
               userPlayTime = 60.0; PGC_NV_CTL = { PGPlaybackMode = 129; }; },
    typed = { domain = "VTS"; vtsIDReference = "v1"; ttIDReference = "tt2"; timeInterval = 10;
              userPlayTime = 60.0; },
    menu = { domain = "VTSM"; vtsIDReference = "v1"; timeInterval = 10; userPlayTime = 60.0; },
    first = { domain = "FP"; userPlayTime = 60.0; },
    wide = { domain = "VTS"; vtsIDReference = "v1"; ttIDReference = "tt1"; timeInterval = 256;
             userPlayTime = 6000.0; }
  ]; })";

TEST(TimeMapInterval, OnlyASequentialTitleChainAtLeastOneIntervalLongKeepsIt) {
    testing::Script script(kChains);
    LMEditor root = script.Editor();
    // "exact" plays 601 NTSC fields, just past the interval, and keeps it, while "short" at 9.5 s
    // does not. "random", "typed", "menu" and "first" lose the interval because of their playback
    // mode, title type or domain.
    const std::pair<const char*, uint32_t> cases[] = {{"long", 10},  {"exact", 10}, {"short", 0},
                                                      {"random", 0}, {"typed", 0},  {"menu", 0},
                                                      {"first", 0}};
    for (const auto& [key, interval] : cases) {
        PGCEditor pgc;
        root.FindPGC(key, pgc);
        CheckTimeMapInterval(pgc);
        EXPECT_EQ(pgc.GetTimeInterval(), interval) << key;
        // UOP 0 is set exactly when the interval is dropped.
        EXPECT_EQ(pgc.GetUOPCount() > 0 && pgc.GetUOP(0), interval == 0) << key;
    }
}

TEST(TimeMapInterval, AnIntervalPastEightBitsIsRefusedBeforeAnyChange) {
    testing::Script script(kChains);
    LMEditor root = script.Editor();
    PGCEditor pgc;
    root.FindPGC("wide", pgc);
    EXPECT_NE(testing::ThrownText([&] { CheckTimeMapInterval(pgc); }).find("\"timeInterval\""),
              std::string::npos);
    // The refused chain still holds 256, because the check throws before changing anything.
    EXPECT_EQ(pgc.GetTimeInterval(), 256u);
}

}  // namespace
}  // namespace lumora
