// Independent readers judge built command words: they are stored as the pre-commands of a
// first-play program chain; dvdunauthor decodes them into its command language, which must say
// what was built, and libdvdread reads the file back without a failed check.

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_builder.h"
#include "dvdread_volume.h"
#include "dvdunauthor_reading.h"
#include "first_play_volume.h"
#include "random_commands.h"

namespace lumora {
namespace {

// Fixed seed, so the random commands repeat from run to run; the trace reports it.
constexpr std::uint32_t kSeed = 20261212;
constexpr int kRandomCommands = 200;

// The six commands whose bytes are known, with dvdunauthor's reading of them.
std::vector<testing::BuiltCommand> KnownCommands() {
    // One builder makes all six words. Each Build is taken right after the call that sets up that
    // command.
    CCommandBuilder builder;
    std::vector<testing::BuiltCommand> known;
    builder.LinkPGCN(3);
    known.push_back({builder.Build(), "jump pgc 3;"});
    builder.JumpTT(1);
    known.push_back({builder.Build(), "jump title 1;"});
    builder.Exit();
    known.push_back({builder.Build(), "exit;"});
    // Menu 3 reads as "root", in line with MenuName.
    builder.CallSS(3, 2, 0, 1);
    known.push_back({builder.Build(), "call menu entry root resume 1;"});
    CSet* move = builder.Set(1, true);
    move->SetDestinationRegister(15);
    move->SetSourceValue(5);
    known.push_back({builder.Build(), "g15 = 5;"});
    builder.SetHL_BTNN(1, true);
    known.push_back({builder.Build(), "button = 1k;"});
    return known;
}

std::vector<testing::BuiltCommand> AllCommands() {
    std::vector<testing::BuiltCommand> commands = KnownCommands();
    testing::RandomCommands random(kSeed);
    // Random commands follow the six known ones, so indices 0..5 are always the known commands.
    for (int i = 0; i < kRandomCommands; ++i) commands.push_back(random.Next());
    return commands;
}

// Keeps the command order, so pre-command i holds commands[i].word.
std::vector<std::uint64_t> Words(const std::vector<testing::BuiltCommand>& commands) {
    std::vector<std::uint64_t> words;
    for (const testing::BuiltCommand& command : commands) words.push_back(command.word);
    return words;
}

// Sixteen zero-padded hex digits, so a mismatch shows the whole word; 1 prints as
// "0000000000000001".
std::string HexWord(std::uint64_t word) {
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(word));
    return text;
}

TEST(CommandWordsDecodedByDvdunauthor, SayWhatWasBuilt) {
    SCOPED_TRACE("random commands of seed " + std::to_string(kSeed));
    const std::vector<testing::BuiltCommand> commands = AllCommands();
    const std::filesystem::path volume =
        testing::WriteFirstPlayVolume("commands_dvdunauthor", Words(commands), 0);
    const std::optional<std::string> reading = testing::FirstPlayCommandsReadByDvdunauthor(volume);
    ASSERT_TRUE(reading);
    std::vector<testing::ExpectedReading> expected;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // The failure message names the command's index and its word.
        expected.push_back({"command " + std::to_string(i) + " word " + HexWord(commands[i].word),
                            commands[i].decoded});
    }
    testing::ExpectReadingsInOrder(*reading, expected);

    std::filesystem::remove_all(volume);
}

TEST(CommandWordsReadByLibdvdread, ComeBackAsBuilt) {
    const std::vector<testing::BuiltCommand> commands = AllCommands();
    const std::filesystem::path volume =
        testing::WriteFirstPlayVolume("commands_dvdread", Words(commands), 1);

    std::string complaints;
    // libdvdread's log messages are sent to CollectComplaint, with the complaints string as the
    // context passed to DVDOpen2.
    dvd_logger_cb logger{testing::CollectComplaint};
    dvd_reader_t* dvd = DVDOpen2(&complaints, &logger, volume.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* ifo = ifoOpenVMGI(dvd);
    ASSERT_NE(ifo, nullptr);
    // These read functions return 1 on success.
    EXPECT_EQ(ifoRead_FP_PGC(ifo), 1);
    EXPECT_EQ(ifoRead_TT_SRPT(ifo), 1);
    // Any message logged while opening or reading fails the test.
    EXPECT_EQ(complaints, "");
    ASSERT_NE(ifo->first_play_pgc, nullptr);
    const pgc_command_tbl_t* table = ifo->first_play_pgc->command_tbl;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->nr_of_pre, commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        std::uint64_t word = 0;
        // Bytes are taken first-to-most-significant, so the stored big-endian command rebuilds the
        // built word.
        for (unsigned char byte : table->pre_cmds[i].bytes) word = (word << 8) | byte;
        EXPECT_EQ(HexWord(word), HexWord(commands[i].word)) << "command " << i;
    }
    ifoClose(ifo);
    DVDClose(dvd);
    std::filesystem::remove_all(volume);
}

}  // namespace
}  // namespace lumora
