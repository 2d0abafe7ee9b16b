// Every message of imaging and recording with its domain, code and built-in text, and how a
// text the message files lack is shown.
#include "imaging/imaging_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <utility>

#include "runtime/messages.h"
#include "support/temp_folder.h"

namespace lumora::imaging {
namespace {

// One message as it must be found: its code and its exact built-in text, compared character for
// character, doubled spaces and trailing dots included.
struct Expected {
    int32_t code;
    const char* text;
};

// Progress texts in the HL domain: 56 codes, 945 through 1000, with none skipped.
constexpr Expected kProgressTexts[] = {
    {945, "Resolving Aliases"},
    {946, "Sorting Entries"},
    {947, "Building UDF Metadata"},
    {948, "Building Joliet Metadata"},
    {949, "Building ISO9660 Metadata"},
    {950, "Adding Security Information"},
    {951, "Sorting Directories"},
    {952, "Generating Legal File Names"},
    {953, "Preparing Data"},
    {954, "Loading second disc"},
    {955, "Writing mastering information"},
    {956, "Ejecting Tape"},
    {957, "Waiting for a tape"},
    {958, "Waiting for a media change"},
    {959, "Cancelling"},
    {960, "Waiting for a disc change"},
    {961, "Waiting for a disc"},
    {962, "Writing the trailing data"},
    {963, "Writing file: "},
    {964, "Writing files"},
    {965, "Writing file extent padding"},
    {966, "Writing file system directories"},
    {967, "Flushing internal buffers"},
    {968, "Loading Image Data"},
    {969, "Loading Leadin Control"},
    {970, "Loading VOB table"},
    {971, "Loading T5text"},
    {972, "Loading DDPMS"},
    {973, "Loading DPPID"},
    {974, "Reading tape label"},
    {975, "Ejecting disk"},
    {976, "Writing leadout.  This may take 12 minutes."},
    {977, "Reserving recording zone"},
    {978, "Sending time stamp"},
    {979, "Setting write mode"},
    {980, "Reading disc information"},
    {981, "Clearing Zone Information"},
    {982, "Checking disc capacity"},
    {983, "Waiting for the disc to be ready"},
    {984, "Loading the disc"},
    {985, "Writing the image file"},
    {986, "Building the disc image map"},
    {987, "Loading second tape"},
    {988, "Finishing Image.dat"},
    {989, "Starting Image.dat"},
    {990, "Writing T5 Text"},
    {991, "No T5 Text"},
    {992, "No leadin control data"},
    {993, "Writing leadin-control"},
    {994, "Writing VOB table"},
    {995, "Writing DDPID/DDVID"},
    {996, "Rewinding Tape"},
    {997, "Postroll"},
    {998, "Preroll"},
    {999, "Validating media"},
    {1000, "Opening the image file"},
};

// Errors and prompts in the DVD domain: -19012, -19024, then -27201 to -27222, -27230 to -27236
// and -27301 to -27320, 51 codes in all.
constexpr Expected kErrorsAndPrompts[] = {
    {-19012, "User cancel"},
    {-19024, "Internal Software Error"},
    {-27201, "Could not make the disc ready for writing"},
    {-27202, "Disc capacity is too small. Hit OK if you would like to continue with the record."},
    {-27203, "Disc is not a blank DVD-R"},
    {-27204, "No Disc"},
    {-27205, "Please insert media for second layer... "},
    {-27206, "A media error has occured. Please correct the problem and hit OK"},
    {-27207, "This Image is not an integral of 2048 sector size"},
    {-27208,
     "The target media is full. The transfer has completed successfully although some data has "
     "been omitted."},
    {-27209,
     "This Image has sector headers. Hit OK if you would like to continue with the record with "
     "the sector headers removed."},
    {-27210, "Insert a blank disc, then click OK."},
    {-27211, "Insert a blank disc and close the tray, then click OK."},
    {-27212, "The disc is probably upside down.  Please turn it over, then click OK."},
    {-27213, "Recorder cannot record on this kind of disc."},
    {-27214, "Recorder does not recognize this disc format."},
    {-27215, "Recorder cannot record on this kind of disc format."},
    {-27216, "Recorder cannot record on a cleaning cartridge."},
    {-27217,
     "You have chosen to test-write the disc but the recorder doesn't know how to do that."},
    {-27218,
     "The disc is write protected.  Move the write-protect tab or switch to the off position "
     "and try again."},
    {-27219, "The disc is persistently write protected.  You should use a different disc."},
    {-27220,
     "The disc is write protected by the drive.  If the drive is external, turn it off and on "
     "again.  If not, restart to make the disc writable."},
    {-27221, "The disc is write protected for unknown reasons.  Use another disc."},
    {-27222, "This disc is not blank.  Are you sure you want to erase everything on it?"},
    {-27230, "Please insert media for the next copy... "},
    {-27231, "Target Media is not ready... "},
    {-27232, "Hit OK to continue."},
    {-27233, "Waiting...."},
    {-27234, "Media Is Write Protected. Please Insert New Media... "},
    {-27235, "Unknown Media Error has occured.  Please Insert New Media."},
    {-27236,
     "An underrun condition occured. Please refer to your user manual for tips on workaround "
     "solutions"},
    {-27301, "Cannot build a disc image with no files in it"},
    {-27302, "purported root directory isn't a directory"},
    {-27303, "Unexpected files were found in the AUDIO_TS or VIDEO_TS directory."},
    {-27304, "Cannot Generate Legal ISO9660 Name"},
    {-27305, "Cannot Convert File Name to Unicode"},
    {-27306, "Cannot Generate Legal Joliet File Name"},
    {-27307, "Cannot Generate Legal UDF Compressed File Name"},
    {-27308, "Cannot Generate Legal UDF File Name"},
    {-27309, "Found a file in VIDEO_TS with a length that is not an integer number of sectors!"},
    {-27310, "Duplicate File found"},
    {-27311, "Unable to Resolve Alias"},
    {-27312, "Invalid Stream"},
    {-27313, "Target Volume will fit on a Single Layer"},
    {-27314, "Unexpected error in layer planner."},
    {-27315, "Target is not a folder. Hit OK if you'd like to delete it."},
    {-27316,
     "There is already a VIDEO_TS folder at this location. Hit OK if you'd like to delete it."},
    {-27317, "Layer Break has not been properly set during Formatting"},
    {-27318,
     "This Authoring Script has not been run through the Project Verifier. Do you wish to "
     "continue"},
    {-27319,
     "This Authoring Script has some outstanding violations in the Project Verifier. Do you "
     "wish to continue"},
    {-27320, "Rom Data folder does not exist"},
};

TEST(ImagingMessages, EveryCodeHasItsDomainAndText) {
    // FourCharCode packs four characters into one number with the first in the high byte: 'H' is
    // 0x48, 'L' 0x4C, 'e' 0x65, 'r' 0x72.
    EXPECT_EQ(FourCharCode("HLer"), 0x484C6572u);
    EXPECT_EQ(FourCharCode("DVer"), 0x44566572u);
    std::set<std::pair<ErrorDomain, int32_t>> expected;
    using Table = std::pair<std::span<const Expected>, ErrorDomain>;
    // Each table is looked up in its own domain, and every domain and code pair is gathered in a
    // set.
    for (const Table& entry :
         {Table{kProgressTexts, kDomainHL}, Table{kErrorsAndPrompts, kDomainDVD}}) {
        const auto& [table, domain] = entry;
        for (const Expected& message : table) {
            SCOPED_TRACE(message.code);
            const CorvoMessage* found = FindImagingMessage(domain, message.code);
            // ASSERT ends the test on a missing code, so GetText is never called through null.
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found->GetText(), message.text);
            expected.emplace(domain, message.code);
        }
    }
    // Nothing beyond the tables, and no code twice.
    EXPECT_EQ(AllImagingMessages().size(), expected.size());
    // A code is found only in its own domain: 945 is a progress code in HL, so a DVD lookup gives
    // null.
    EXPECT_EQ(FindImagingMessage(kDomainDVD, 945), nullptr);
}

TEST(ImagingMessages, TheSectorSizeErrorNamesTheSizeItChecks) {
    // The constant's text must keep naming 2048 as the size it checks.
    EXPECT_NE(std::string(kNotIntegralSectorSize.GetText()).find("2048 sector size"),
              std::string::npos);
}

TEST(ImagingMessages, ACodeTheMessageFilesLackShowsItsBuiltInText) {
    testing::TempFolder empty_folder;
    // An empty folder holds no message files, so the finder has no text of its own for
    // kDuplicateFile and must show the built-in one.
    SetErrorStringsFolder(empty_folder.Path().string());
    const std::string shown = CErrorMessageFinder::Instance().GetMessageText(kDuplicateFile);
    // The folder setting lives on in the shared finder after this test, so it is reset before the
    // check, whether the check passes or not.
    SetErrorStringsFolder("");
    EXPECT_EQ(shown, "Duplicate File found");
}

}  // namespace
}  // namespace lumora::imaging
