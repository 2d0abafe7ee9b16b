/*
 * Tests CPGCArrayAccessor, a cursor over the PGC array of a script root, and the entry-point,
 * command and track accessors it hands out. The fixture adds a PGC array to a bare root and
 * appends one chain named by CLumoraAccessor::MakePGCID, which fills the element with its default
 * tables. Element, ArrayOf and EntryOf reach into that element by path, so results can be compared
 * with the raw tree. Errors are checked by kind. Range refusals are BR_X in the DVD domain with
 * kAccessorArgumentOutOfRange, and checks are AssertionException. Table entries that are not trees
 * raise std::bad_cast, and missing keys raise std::runtime_error.
 */
#include "accessors/pgc_accessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "accessors/accessor_support.h"
#include "accessors/vts_accessors.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

/// A script root with one new program chain.
class PGCAccessorTest : public ::testing::Test {
  protected:
    // root is declared before pgc, so it exists when the cursor is built. AppendNamed adds the
    // chain, fills its defaults and leaves the cursor on it.
    PGCAccessorTest() : pgc(root.AddArray("PGC"), 0, &root) {
        pgc.AppendNamed(CLumoraAccessor(&root).MakePGCID());
    }

    AVTree* Element() const { return pgc.GetCurrent(); }
    // Resolves a path inside the current chain element and views it as an array.
    AVTreeArray* ArrayOf(const char* path) const { return Element()->Get(path)->AsArray(); }
    // A table entry by index, viewed as a tree.
    AVTree* EntryOf(const char* path, size_t index) const {
        return ArrayOf(path)->GetChild(index)->AsTree();
    }

    AVTree root{"DVDTitle"};
    CPGCArrayAccessor pgc;
};

/// Expects the 'DVer' argument refusal.
template <class Call>
void ExpectOutOfRange(Call call) {
    // Fails the test when nothing is raised or when a BR_X carries another domain or code; other
    // exception types escape.
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        EXPECT_EQ(error.GetCode(), kAccessorArgumentOutOfRange);
    }
}

TEST_F(PGCAccessorTest, NewProgramChainHasTheDefaults) {
    EXPECT_EQ(pgc.GetID(), "pgc1");
    EXPECT_EQ(pgc.GetDomainText(), "");
    // An empty domain text reads as code 5, the same as any unrecognised text.
    EXPECT_EQ(pgc.GetDomainCode(), 5);
    EXPECT_EQ(pgc.GetVtsIDReference(), "");
    EXPECT_FALSE(pgc.IsEntry());

    // The 25 user-operation flags in stored order, all false on a new chain; index 4 is the
    // reserved slot that SetUOP refuses.
    const std::vector<std::string> uopNames = {"TimePlay_TimeSearch",
                                               "PTTPlay_PTTSearch",
                                               "TitlePlay",
                                               "Stop",
                                               "reserved",
                                               "TimeSearch_PTTSearch",
                                               "PrevPGSearch_TopPGSearch",
                                               "NextPGSearch",
                                               "ForwardScan",
                                               "BackwardScan",
                                               "MenuCallTitle",
                                               "MenuCallRoot",
                                               "MenuCallSubPicture",
                                               "MenuCallAudio",
                                               "MenuCallAngle",
                                               "MenuCallPTT",
                                               "Resume",
                                               "ButtonSelect_Activate",
                                               "StillOff",
                                               "Pause",
                                               "AudioStreamChange",
                                               "SubPictureStreamChange",
                                               "AngleChange",
                                               "KaraokeAudioPresentationModeChange",
                                               "VideoPresentationModeChange"};
    const AVTreeArray* uop = ArrayOf("UOP");
    ASSERT_EQ(uop->Count(), uopNames.size());
    for (size_t index = 0; index < uopNames.size(); ++index) {
        EXPECT_EQ(uop->GetChild(index)->Name(), uopNames[index]);
        EXPECT_FALSE(uop->GetChild(index)->GetBool()) << uopNames[index];
    }

    // Eight audio and 32 subpicture control entries, each an empty tree until a stream is made
    // available.
    ASSERT_EQ(ArrayOf("PGC_AST_CTLT")->Count(), 8u);
    ASSERT_EQ(ArrayOf("PGC_SPST_CTLT")->Count(), 32u);
    for (size_t index = 0; index < 8; ++index)
        EXPECT_EQ(EntryOf("PGC_AST_CTLT", index)->Count(), 0u);
    for (size_t index = 0; index < 32; ++index) {
        EXPECT_EQ(EntryOf("PGC_SPST_CTLT", index)->Count(), 0u);
    }

    // Sixteen palette entries. The first holds the YCrCb of red and the last that of black, the
    // same values RGBToYCrCb produces for them.
    ASSERT_EQ(ArrayOf("PGC_PLT")->Count(), 16u);
    const AVTree* first = EntryOf("PGC_PLT", 0);
    EXPECT_EQ(first->Get("Luminance")->GetInt(), 81);
    EXPECT_EQ(first->Get("Cr")->GetInt(), 240);
    EXPECT_EQ(first->Get("Cb")->GetInt(), 90);
    const AVTree* last = EntryOf("PGC_PLT", 15);
    EXPECT_EQ(last->Get("Luminance")->GetInt(), 16);
    EXPECT_EQ(last->Get("Cr")->GetInt(), 128);
    EXPECT_EQ(last->Get("Cb")->GetInt(), 128);

    EXPECT_EQ(pgc.GetTimeInterval(), 1);
    EXPECT_EQ(Element()->Get("PTL_ID_FLD")->GetInt(), 0);
    EXPECT_TRUE(Element()->Get("validtrkcount")->GetBool());
    EXPECT_EQ(Element()->Get("userPlayTime")->GetDouble(), 0.0);
    EXPECT_EQ(pgc.GetNextPGCReference(), "");
    EXPECT_EQ(pgc.GetGoUpPGCReference(), "");
    EXPECT_TRUE(pgc.IsSequentialPlayback());
    EXPECT_EQ(Element()->Get("PGC_NV_CTL/stillTime")->GetInt(), 0);
    for (const char* name : {"PreCommand", "PostCommand", "CellCommand", "NetdiscTimeMarker",
                             "track", "overview/receivedLinks", "overview/cachedButtonLinks"}) {
        EXPECT_EQ(ArrayOf(name)->Count(), 0u) << name;
    }
    EXPECT_EQ(Element()->Get("overview/ptlCountryCode")->GetInt(), 23130);
    EXPECT_EQ(Element()->Get("overview/location/height")->GetInt(), 0);
    EXPECT_FALSE(pgc.IsFiltered());

    // One entry point: a program entry that starts a part of title, not seamless.
    ASSERT_EQ(pgc.GetEntryPointCount(), 1);
    CBPArrayAccessor entry = pgc.GetEntryPointArray(0);
    EXPECT_EQ(entry.GetName(), "bp1");
    EXPECT_TRUE(entry.IsProgramEntry());
    EXPECT_TRUE(entry.IsPTT());
    // The entry point and its part of title are numbered alongside the chain: the second chain
    // gets bp2 and ptt2.
    EXPECT_EQ(entry.GetPTTIDReference(), "ptt1");
    EXPECT_FALSE(entry.GetCurrent()->Get("seamlessFlag")->GetBool());
    EXPECT_TRUE(entry.GetCurrent()->Get("userSeamlessFlag")->GetBool());
    EXPECT_TRUE(entry.GetCurrent()->Get("isValidBP")->GetBool());
    EXPECT_EQ(entry.GetPgcRelativeTime(), 0.0);
    EXPECT_EQ(pgc.GetProgramCount(), 1);

    // The next program chain takes the next ids.
    pgc.AppendNamed(CLumoraAccessor(&root).MakePGCID());
    EXPECT_EQ(pgc.GetID(), "pgc2");
    EXPECT_EQ(pgc.GetEntryPointArray(0).GetName(), "bp2");
    EXPECT_EQ(pgc.GetEntryPointArray(0).GetPTTIDReference(), "ptt2");
}

TEST_F(PGCAccessorTest, DomainCodes) {
    // Only the exact upper-case texts map to their codes; case changes, trailing spaces, empty and
    // unknown texts all give 5.
    const std::pair<const char*, int32_t> cases[] = {
        {"FP", 1}, {"VMGM", 2}, {"VTSM", 3}, {"VTS", 4},   {"AMGM", 6},
        {"", 5},   {"AG", 5},   {"vtsm", 5}, {"VTSM ", 5},
    };
    for (const auto& [text, code] : cases) {
        pgc.SetDomainText(text);
        EXPECT_EQ(pgc.GetDomainCode(), code) << '"' << text << '"';
    }
    pgc.SetVtsIDReference("vts2");
    int32_t code = 0;
    std::string vts = "x";
    pgc.SetDomainText("VTSM");
    // GetDomainAndVTS fills the title-set id only for VTSM. For VMGM it clears the string even
    // though the reference still holds vts2.
    pgc.GetDomainAndVTS(code, vts);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(vts, "vts2");
    pgc.SetDomainText("VMGM");
    pgc.GetDomainAndVTS(code, vts);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(vts, "");
}

TEST_F(PGCAccessorTest, UserOperations) {
    Element()->Remove("UOP");
    // On a chain without UOP, SetUOP first rebuilds all 25 flags as false and then sets the one
    // asked for.
    pgc.SetUOP(24, true);
    const AVTreeArray* uop = ArrayOf("UOP");
    ASSERT_EQ(uop->Count(), 25u);
    for (size_t index = 0; index < 25; ++index) {
        EXPECT_EQ(uop->GetChild(index)->GetBool(), index == 24) << index;
    }
    EXPECT_EQ(uop->GetChild(24)->Name(), "VideoPresentationModeChange");

    // By name, on an element without "UOP": the 25 flags are made first.
    Element()->Remove("UOP");
    pgc.SetUOPByName("Stop", true);
    ASSERT_EQ(ArrayOf("UOP")->Count(), 25u);
    EXPECT_TRUE(ArrayOf("UOP")->Get("Stop")->GetBool());
    EXPECT_FALSE(ArrayOf("UOP")->Get("TitlePlay")->GetBool());
}

TEST_F(PGCAccessorTest, UserOperationRefusalsChangeNothing) {
    Element()->Remove("UOP");
    // Index 4 is refused like -1 and 25 because it is the reserved slot.
    for (int32_t index : {-1, 4, 25}) {
        ExpectOutOfRange([&] { pgc.SetUOP(index, true); });
    }
    // Reserved is refused by name in either case, while an unknown name is a plain runtime_error.
    // None of these refusals creates the UOP array.
    ExpectOutOfRange([&] { pgc.SetUOPByName("reserved", true); });
    ExpectOutOfRange([&] { pgc.SetUOPByName("Reserved", true); });
    EXPECT_THROW(pgc.SetUOPByName("NoSuchOperation", true), std::runtime_error);
    EXPECT_EQ(Element()->FindChild("UOP"), nullptr);
}

TEST_F(PGCAccessorTest, StreamControl) {
    // Disabling leaves the entry empty. Enabling writes the flag and stream number, and disabling
    // again removes the keys rather than storing false.
    pgc.SetAudioStreamControl(3, false, 5);
    EXPECT_EQ(EntryOf("PGC_AST_CTLT", 3)->Count(), 0u);
    pgc.SetAudioStreamControl(3, true, 5);
    EXPECT_TRUE(EntryOf("PGC_AST_CTLT", 3)->Get("AvailabilityFlag")->GetBool());
    EXPECT_EQ(EntryOf("PGC_AST_CTLT", 3)->Get("DecodingAudioStreamNumber")->GetInt(), 5);
    pgc.SetAudioStreamControl(3, false, 5);
    EXPECT_EQ(EntryOf("PGC_AST_CTLT", 3)->Count(), 0u);

    // An enabled subpicture entry holds five keys: the flag plus one decoding stream for each
    // display mode.
    pgc.SetSubpictureStreamControl(31, true, 1, 2, 3, 4);
    const AVTree* entry = EntryOf("PGC_SPST_CTLT", 31);
    EXPECT_EQ(entry->Count(), 5u);
    EXPECT_EQ(entry->Get("DecodingSPStream4To3")->GetInt(), 1);
    EXPECT_EQ(entry->Get("DecodingSPStreamWide")->GetInt(), 2);
    EXPECT_EQ(entry->Get("DecodingSPStreamLetterbox")->GetInt(), 3);
    EXPECT_EQ(entry->Get("DecodingSPStreamPanScan")->GetInt(), 4);
    pgc.SetSubpictureStreamControl(31, false, 1, 2, 3, 4);
    EXPECT_EQ(EntryOf("PGC_SPST_CTLT", 31)->Count(), 0u);

    // Without the arrays they are made with all their entries first.
    Element()->Remove("PGC_AST_CTLT");
    // A missing audio table is rebuilt with all eight entries before the write.
    pgc.SetAudioStreamControl(7, true, 0);
    EXPECT_EQ(ArrayOf("PGC_AST_CTLT")->Count(), 8u);

    // Valid audio indexes are 0 to 7 and subpicture indexes 0 to 31.
    ExpectOutOfRange([&] { pgc.SetAudioStreamControl(8, true, 1); });
    ExpectOutOfRange([&] { pgc.SetAudioStreamControl(-1, true, 1); });
    ExpectOutOfRange([&] { pgc.SetSubpictureStreamControl(32, true, 1, 1, 1, 1); });
}

TEST_F(PGCAccessorTest, TableEntryThatIsNotAnElementIsRefused) {
    // A script may hold a plain value where a table entry belongs: refused, never followed.
    for (const char* name : {"PGC_AST_CTLT", "PGC_SPST_CTLT", "PGC_PLT"}) {
        Element()->Remove(name);
        AVTreeArray* table = Element()->AddArray(name);
        // Each table gets 32 plain integers, enough for every index used below, so the refusal
        // comes from the entry kind and not the range.
        for (int i = 0; i < 32; ++i) table->AppendInt(i);
    }
    EXPECT_THROW(pgc.SetAudioStreamControl(2, true, 1), std::bad_cast);
    EXPECT_THROW(pgc.SetSubpictureStreamControl(2, true, 1, 1, 1, 1), std::bad_cast);
    EXPECT_THROW(pgc.SetPaletteEntry(2, 1, 1, 1), std::bad_cast);
}

TEST_F(PGCAccessorTest, Palette) {
    Element()->Remove("PGC_PLT");
    // A rebuilt palette has 16 zeroed entries rather than the default colours. The arguments are
    // luminance, Cr and Cb, so entry 2 gets Cb 120.
    pgc.SetPaletteEntry(2, 100, 110, 120);
    ASSERT_EQ(ArrayOf("PGC_PLT")->Count(), 16u);
    EXPECT_EQ(EntryOf("PGC_PLT", 2)->Get("Luminance")->GetInt(), 100);
    EXPECT_EQ(EntryOf("PGC_PLT", 2)->Get("Cb")->GetInt(), 120);
    EXPECT_EQ(EntryOf("PGC_PLT", 0)->Get("Luminance")->GetInt(), 0);
    EXPECT_EQ(EntryOf("PGC_PLT", 15)->Get("Cr")->GetInt(), 0);
    ExpectOutOfRange([&] { pgc.SetPaletteEntry(16, 1, 1, 1); });
    ExpectOutOfRange([&] { pgc.SetPaletteEntry(-1, 1, 1, 1); });
}

TEST(PGCAccessorColour, RGBToYCrCb) {
    struct Case {
        int32_t r, g, b, y, cr, cb;
    };
    // Components are 16-bit, so 65535 is full intensity; white gives luminance 235 and black 16,
    // both with chroma 128.
    const Case cases[] = {
        {65535, 65535, 65535, 235, 128, 128},      // white
        {0, 0, 0, 16, 128, 128},                   // black
        {65535, 0, 0, 81, 240, 90},                // red
        {0, 65535, 0, 145, 34, 54},                // green
        {0, 0, 65535, 41, 110, 240},               // blue
        {0x1FFFF, 0x10000, 0x10000, 81, 240, 90},  // only the low 16 bits count
    };
    for (const Case& c : cases) {
        int32_t y = 0, cr = 0, cb = 0;
        CPGCArrayAccessor::RGBToYCrCb(c.r, c.g, c.b, y, cr, cb);
        EXPECT_EQ(y, c.y) << c.r << ',' << c.g << ',' << c.b;
        EXPECT_EQ(cr, c.cr) << c.r << ',' << c.g << ',' << c.b;
        EXPECT_EQ(cb, c.cb) << c.r << ',' << c.g << ',' << c.b;
    }
}

TEST_F(PGCAccessorTest, CommandArrays) {
    // On the empty array of a new program chain the cursor is ready for the first command.
    CCommandArrayAccessor post = pgc.GetPostCommandArray(1);
    EXPECT_EQ(post.GetCurrentTree(), nullptr);
    post.AppendNew();
    EXPECT_EQ(ArrayOf("PostCommand")->Count(), 1u);
    EXPECT_EQ(post.GetCurrent().GetCommand(), 0u);
    EXPECT_ANY_THROW(pgc.GetPostCommandArray(2));  // no command 2

    AVTreeArray* pre = ArrayOf("PreCommand");
    // Two commands are appended through separate cursors. Number 2 then lands on index 1 and
    // carries the script root as owner for itself and its command.
    CCommandArrayAccessor(pre, 0, &root).AppendNew();
    CCommandArrayAccessor(pre, 0, &root).AppendNew();
    CCommandArrayAccessor second = pgc.GetPreCommandArray(2);
    EXPECT_EQ(second.GetIndex(), 1);
    EXPECT_EQ(second.GetOwner(), &root);
    EXPECT_EQ(second.GetCurrent().GetScriptRoot(), &root);
    EXPECT_EQ(second.GetCurrent().GetCommand(), 0u);

    // With the array gone, even command 1 raises.
    Element()->Remove("PostCommand");
    EXPECT_THROW(pgc.GetPostCommandArray(1), std::runtime_error);
}

TEST_F(PGCAccessorTest, EntryPointsByNumber) {
    CBPArrayAccessor entries = pgc.GetEntryPointArray(0);
    // The appended point is no program entry, so it raises the entry count to 2 while the program
    // count stays 1.
    entries.AppendNamed("bpx");
    entries.SetPgcRelativeTime(4.0);
    EXPECT_EQ(pgc.GetEntryPointCount(), 2);
    EXPECT_EQ(pgc.GetProgramCount(), 1);
    int32_t all = 0, programs = 0;
    pgc.GetEntryPointCounts(all, programs);
    EXPECT_EQ(all, 2);
    EXPECT_EQ(programs, 1);
    EXPECT_EQ(CPGCArrayAccessor::GetMaxProgramCount(), 99);

    CBPArrayAccessor cursor;
    // Entry-point numbers start at 1: number 0 and numbers past the count return false.
    EXPECT_FALSE(pgc.GetEntryPointByNumber(0, cursor));
    EXPECT_FALSE(pgc.GetEntryPointByNumber(3, cursor));
    ASSERT_TRUE(pgc.GetEntryPointByNumber(1, cursor));
    EXPECT_EQ(cursor.GetName(), "bp1");
    std::string id;
    ASSERT_TRUE(pgc.GetEntryPointID(2, id));
    EXPECT_EQ(id, "bpx");
    EXPECT_FALSE(pgc.GetEntryPointID(3, id));

    // Without entryPoint the program count reads 0, but the entry count raises.
    Element()->Remove("entryPoint");
    EXPECT_EQ(pgc.GetProgramCount(), 0);
    EXPECT_THROW(pgc.GetEntryPointCount(), std::runtime_error);
}

TEST_F(PGCAccessorTest, EntryPointsAtTime) {
    // Insertion keeps entries ordered by relative time and moves the cursor to the new entry. A
    // time already present goes after it: bpSame follows bpLate, and bpMid follows bp1.
    CBPArrayAccessor entries = pgc.GetEntryPointArray(0);
    entries.SetPgcRelativeTime(2.0);
    entries.AddEntryPointAtTime("bpLate", 5.0);
    EXPECT_EQ(entries.GetIndex(), 1);
    entries.AddEntryPointAtTime("bpEarly", 1.0);
    EXPECT_EQ(entries.GetIndex(), 0);
    EXPECT_EQ(entries.GetPgcRelativeTime(), 1.0);
    // Points added by time are neither part-of-title nor program entries.
    EXPECT_FALSE(entries.IsPTT());
    EXPECT_FALSE(entries.IsProgramEntry());
    entries.AddEntryPointAtTime("bpSame", 5.0);  // equal to the last: after it
    EXPECT_EQ(entries.GetIndex(), 3);
    entries.AddEntryPointAtTime("bpMid", 2.0);  // after the one at the same time
    EXPECT_EQ(entries.GetIndex(), 2);
    std::vector<std::string> order;
    for (int index = 0; index < entries.GetCount(); ++index) {
        order.push_back(pgc.GetEntryPointArray(index).GetName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"bpEarly", "bp1", "bpMid", "bpLate", "bpSame"}));
}

TEST_F(PGCAccessorTest, EntryPointAtTimeRefusesAnEntryThatIsNotAnElement) {
    CBPArrayAccessor entries = pgc.GetEntryPointArray(0);
    // A plain integer among the entry points makes the ordered insert throw bad_cast; the count of
    // 2 shows nothing was added.
    Element()->Get("entryPoint")->AsArray()->AppendInt(7);
    EXPECT_THROW(entries.AddEntryPointAtTime("bpLate", 5.0), std::bad_cast);
    EXPECT_EQ(Element()->Get("entryPoint")->AsArray()->Count(), 2u);
}

TEST_F(PGCAccessorTest, EntryPointKeys) {
    CBPArrayAccessor entry = pgc.GetEntryPointArray(0);
    // Type texts are matched exactly, so neither PTTENTRY nor the lower-case pgentry counts as a
    // program entry.
    entry.SetBPointType("PTTENTRY");
    EXPECT_FALSE(entry.IsProgramEntry());
    entry.SetBPointType("pgentry");  // compared exactly
    EXPECT_FALSE(entry.IsProgramEntry());
    entry.SetStillTime(255);
    EXPECT_EQ(entry.GetStillTime(), 255);
    entry.SetIsValidBP(false);
    entry.SetUserName("Scene");
    entry.SetSeamlessFlag(true);
    entry.SetUserSeamlessFlag(false);
    entry.SetAccessRestrictionFlag(true);
    entry.SetCellIDReference("cell3");
    const AVTree* tree = entry.GetCurrent();
    EXPECT_FALSE(tree->Get("isValidBP")->GetBool());
    EXPECT_EQ(tree->Get("userName")->GetString(), "Scene");
    EXPECT_TRUE(tree->Get("seamlessFlag")->GetBool());
    EXPECT_FALSE(tree->Get("userSeamlessFlag")->GetBool());
    EXPECT_TRUE(tree->Get("accessRestrictionFlag")->GetBool());
    EXPECT_EQ(tree->Get("cellIDReference")->GetString(), "cell3");
}

TEST_F(PGCAccessorTest, CellCommands) {
    CBPArrayAccessor entry = pgc.GetEntryPointArray(0);
    // With false, a missing CellCommand stays absent and the cursor has no array. With true, the
    // array is made with one zeroed command and no owner.
    CCommandArrayAccessor none = entry.GetCellCommandArray(false);
    EXPECT_EQ(none.GetArray(), nullptr);
    EXPECT_EQ(entry.GetCurrent()->FindChild("CellCommand"), nullptr);

    CCommandArrayAccessor made = entry.GetCellCommandArray(true);
    ASSERT_EQ(made.GetCount(), 1);
    EXPECT_EQ(made.GetIndex(), 0);
    EXPECT_EQ(made.GetOwner(), nullptr);
    EXPECT_EQ(made.GetCurrent().GetCommand(), 0u);
    made.AppendNew();
    EXPECT_EQ(entry.GetCellCommandArray(true).GetCount(), 2);
    // Once made, asking with false finds the array and starts at index 0.
    EXPECT_EQ(entry.GetCellCommandArray(false).GetIndex(), 0);
}

TEST_F(PGCAccessorTest, TracksOfAType) {
    EXPECT_EQ(pgc.GetTrackCount(), 0);
    CTrackArrayAccessor tracks(ArrayOf("track"), 0, Element());
    // Type 3 gets sequences 1, 1 and 2, giving a logical count of 2; type 4 has only sequence 0,
    // giving 0.
    const std::pair<int32_t, int32_t> typeAndSequence[] = {
        {1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 1}, {3, 2}, {4, 0}, {4, 0},
    };
    for (const auto& [type, sequence] : typeAndSequence) {
        tracks.AppendNew();
        tracks.SetTrackType(type);
        tracks.SetLogicalSequence(sequence);
    }
    EXPECT_EQ(pgc.GetTrackCount(), 8);
    EXPECT_EQ(pgc.GetTrackAt(0).GetOwner(), Element());
    EXPECT_EQ(pgc.GetTrackCountOfType(3), 3);
    EXPECT_EQ(pgc.GetTrackCountOfType(5), 0);
    EXPECT_EQ(pgc.GetLogicalTrackCount(3), 2);
    EXPECT_EQ(pgc.GetLogicalTrackCount(2), 2);
    EXPECT_EQ(pgc.GetLogicalTrackCount(4), 0);

    CTrackArrayAccessor found;
    // Type 2 first occurs at index 1 and type 3 last at 5. GetTrackOfType counts occurrences from
    // 0, so type 3 occurrence 1 is index 4 and occurrence 3 has no track.
    ASSERT_TRUE(pgc.FindTrackOfType(2, found));
    EXPECT_EQ(found.GetIndex(), 1);
    ASSERT_TRUE(pgc.FindLastTrackOfType(3, found));
    EXPECT_EQ(found.GetIndex(), 5);
    EXPECT_FALSE(pgc.FindTrackOfType(5, found));
    EXPECT_EQ(pgc.GetTrackOfType(3, 1).GetIndex(), 4);
    EXPECT_EQ(pgc.GetTrackOfType(3, 3).GetArray(), nullptr);
}

TEST_F(PGCAccessorTest, TrackTypesAndDefaults) {
    CTrackArrayAccessor tracks(ArrayOf("track"), 0, Element());
    tracks.AppendNew();
    const AVTree* track = tracks.GetCurrent();
    // A new track defaults to type NONE, PANSCAN decoding, the dirty flag set and an empty stream
    // list.
    EXPECT_EQ(track->Get("trackType")->GetString(), "NONE");
    EXPECT_EQ(track->Get("decodeType")->GetString(), "PANSCAN");
    EXPECT_TRUE(track->Get("dirty")->GetBool());
    EXPECT_EQ(track->Get("stream")->AsArray()->Count(), 0u);
    EXPECT_EQ(tracks.GetTrackType(), 0);
    // Type 9 has no name and leaves the text unchanged, while 3 stores SUBPICTURE. Reading
    // compares the text exactly, so lower-case video reads as 0.
    tracks.SetTrackType(9);
    EXPECT_EQ(track->Get("trackType")->GetString(), "NONE");
    tracks.SetTrackType(3);
    EXPECT_EQ(track->Get("trackType")->GetString(), "SUBPICTURE");
    EXPECT_EQ(tracks.GetTrackType(), 3);
    tracks.GetCurrent()->SetString("trackType", "video");  // compared exactly
    EXPECT_EQ(tracks.GetTrackType(), 0);
}

TEST_F(PGCAccessorTest, OverviewAndLinks) {
    // Position, size and user name are written under overview/location and overview;
    // AddReceivedLink keys each link by the chain id.
    pgc.SetLocation(10, 20);
    pgc.SetSize(300, 400);
    pgc.SetUserName("Main");
    pgc.SetFiltered(true);
    pgc.SetPTLCountryCode(0x5553);
    pgc.AddReceivedLink("pgc7", 6);
    EXPECT_EQ(Element()->Get("overview/location/left")->GetInt(), 10);
    EXPECT_EQ(Element()->Get("overview/location/top")->GetInt(), 20);
    EXPECT_EQ(Element()->Get("overview/location/width")->GetInt(), 300);
    EXPECT_EQ(Element()->Get("overview/location/height")->GetInt(), 400);
    EXPECT_EQ(Element()->Get("overview/userName")->GetString(), "Main");
    EXPECT_TRUE(pgc.IsFiltered());
    EXPECT_EQ(Element()->Get("overview/ptlCountryCode")->GetInt(), 0x5553);
    EXPECT_EQ(ArrayOf("overview/receivedLinks")->Get("pgc7")->GetInt(), 6);

    Element()->Get("overview")->AsTree()->Remove("receivedLinks");
    // AddReceivedLink does not recreate a removed receivedLinks array; it raises.
    EXPECT_THROW(pgc.AddReceivedLink("pgc8", 5), std::runtime_error);

    pgc.SetNextPGCReference("srp3");
    pgc.SetPreviousPGCReference("srp1");
    pgc.SetGoUpPGCReference("srp9");
    // Playback mode 0x81 makes IsSequentialPlayback false, while a new chain reads true.
    pgc.SetPGPlaybackMode(0x81);
    EXPECT_EQ(pgc.GetNextPGCReference(), "srp3");
    EXPECT_EQ(pgc.GetPreviousPGCReference(), "srp1");
    EXPECT_EQ(pgc.GetGoUpPGCReference(), "srp9");
    EXPECT_FALSE(pgc.IsSequentialPlayback());

    pgc.SetUserPlayTime(12.5);
    pgc.SetTimeInterval(3);
    EXPECT_EQ(Element()->Get("userPlayTime")->GetDouble(), 12.5);
    EXPECT_EQ(pgc.GetTimeInterval(), 3);
}

TEST(PGCAccessorInAScript, StreamAttributesOfTheDomain) {
    AVTreeNodeRef held(new AVTree("DVDTitle"));
    AVTree* root = held.AsTree();
    CLumoraAccessor script(root);
    script.InitDefaultScript();
    script.AddVTS();
    CPGCArrayAccessor pgc = script.AddPGC();
    pgc.SetVtsIDReference("vts1");
    const std::pair<const char*, const char*> cases[] = {
        {"VTS", "VTS/vts1/TitleStreamAttributes"},
        {"VTSM", "VTS/vts1/MenuStreamAttributes"},
        {"VMGM", "VMG/MenuStreamAttributes"},
    };
    for (const auto& [domain, path] : cases) {
        // The attributes follow the domain text together with the chain's title-set reference;
        // first play has none and yields an invalid editor.
        pgc.SetDomainText(domain);
        const AVTreeMultiNode* node = pgc.GetStreamAttributes().GetNode();
        ASSERT_NE(node, nullptr) << domain;
        EXPECT_EQ(node, root->FindPath(path)) << domain;
    }
    pgc.SetDomainText("FP");
    EXPECT_FALSE(pgc.GetStreamAttributes().IsValid());
}

TEST(PGCAccessorWithoutElement, OperationsRaise) {
    AVTree root("DVDTitle");
    CPGCArrayAccessor empty(root.AddArray("PGC"), 0, &root);
    // With no element under the cursor, GetID, SetUOP and SetPaletteEntry fail their assertions.
    EXPECT_THROW(empty.GetID(), AssertionException);
    EXPECT_THROW(empty.SetUOP(1, true), AssertionException);
    EXPECT_THROW(empty.SetPaletteEntry(0, 16, 128, 128), AssertionException);
    // The operations without a check of their own still refuse a cursor without element.
    for (auto call : std::initializer_list<std::function<void()>>{
             [&] { empty.GetTimeInterval(); }, [&] { empty.SetUserPlayTime(1.0); },
             [&] { empty.GetEntryPointCount(); }, [&] { empty.GetTrackCount(); }}) {
        // The remaining calls raise a BR_X in the BR domain with code 1.
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetDomain(), kDomainBR);
            EXPECT_EQ(error.GetCode(), 1);
        }
    }
}

TEST(PGCAccessorOutsideAScript, NewProgramChainIsRefusedBeforeAnyWrite) {
    AVTreeArray loose("PGC");
    CPGCArrayAccessor pgc(&loose, 0, nullptr);
    // Without an owning root AppendNamed fails its assertion. The array keeps one element with no
    // keys, so no defaults were written before the failure.
    EXPECT_THROW(pgc.AppendNamed("pgc1"), AssertionException);
    ASSERT_EQ(loose.Count(), 1u);
    EXPECT_EQ(loose.GetChild(0)->AsTree()->Count(), 0u);
}

}  // namespace
}  // namespace lumora
