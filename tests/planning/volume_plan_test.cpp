/*
 * Tests CVolumePlan: title-set naming and sector counts, the folder and file entries it adds to a
 * volume image, and deep copies of title sets. It also covers program-chain lookup, base-directory
 * setup, saving the script and the text dump. The fixture builds a default script, makes the plan
 * from it only when Plan() is first called, and gives each test a fresh temporary folder.
 * FileSizeLimit makes writes past a size fail, so a script save can be broken part way.
 */
#include "planning/volume_plan.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "accessors/lumora_accessor.h"
#include "editors/element_editors.h"
#include "planning/vob_node.h"
#include "runtime/errors.h"
#include "schema/element_support.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Limits the size of files the process writes while it lives; writes past it fail with EFBIG
// instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    // The old SIGXFSZ handler is kept as signal returns it. The current limits are read first so
    // only the soft limit changes and the hard limit stays.
    explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is restored before the handler, so the lowered limit is gone by the time
        // SIGXFSZ is no longer ignored.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    // Copying is barred so the saved limit and handler are restored once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*handler_)(int);
};

// A plan over a fresh default script, with a temporary folder removed afterwards.
class VolumePlanTest : public ::testing::Test {
  protected:
    // The script is filled with defaults before any plan is built from it.
    VolumePlanTest() { CLumoraAccessor(script_.AsTree()).InitDefaultScript(); }

    void SetUp() override {
        // mkdtemp fills the X's in the string's own buffer, so pattern becomes the created path.
        std::string pattern = (fs::temp_directory_path() / "lumora-vplan-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The plan is built on first use, so a test that edits the script beforehand has those edits
    // in the plan.
    CVolumePlan& Plan() {
        if (!plan_) plan_ = std::make_unique<CVolumePlan>(script_.AsTree());
        return *plan_;
    }

    // Gives the domain one VOB of the packs.
    static void AddPacks(DomainPlan& domain, int32_t packs) {
        CVNode& vob = domain.VOBS().AppendBlock(CBlockNode()).AppendVNode();
        vob.AppendCell().AppendVOBU().SetPackCount(packs);
    }

    struct File {
        std::string name;
        uint32_t type;
        uint32_t sectors;
        bool headers;
    };

    // The entries of a folder of the volume entry.
    static std::vector<File> Files(Image::DirEntry& volume, const std::string& folder) {
        std::vector<File> files;
        // Lists only the entries of the named folder, in their stored order.
        Image::DirEntryArray entries = volume.Entries().FindByName(folder).Entries();
        for (size_t i = 0; i < entries.GetCount(); ++i) {
            Image::DirEntry entry = entries.At(i);
            EXPECT_EQ(entry.GetFileCreator(), 0x77526E4Bu) << entry.GetName();  // 'wRnK'
            files.push_back({entry.GetName(), entry.GetFileType(), entry.GetSectors(),
                             entry.GetHasSectorHeaders()});
        }
        return files;
    }

    AVTreeNodeRef script_{new AVTree("DVDTitle")};
    AVTreeNodeRef image_{new AVTree("volume")};
    // volume_ edits the tree held by image_, which is declared first so it exists when volume_ is
    // built.
    Image::DirEntry volume_{EditorHandle(image_.AsTree(), image_.AsTree(), {})};
    std::unique_ptr<CVolumePlan> plan_;
    fs::path folder_;
};

constexpr uint32_t kIF = 0x64564946;  // 'dVIF'
constexpr uint32_t kVO = 0x6456564F;  // 'dVVO'
constexpr uint32_t kBU = 0x64564255;  // 'dVBU'

TEST_F(VolumePlanTest, TitleSetsAreNamedByTheirNumberAndSplitLargeTitleDomains) {
    // Seven sets make the two-digit set number in the names visible.
    for (int i = 0; i < 7; ++i) Plan().AppendVTS();
    CVTSNode& seventh = Plan().VTSNodes()[6];
    EXPECT_EQ(seventh.DomainNumber(), 7);
    EXPECT_EQ(seventh.IFOName(), "VTS_07_0.IFO");
    EXPECT_EQ(seventh.BUPName(), "VTS_07_0.BUP");
    // VOB 0 is named _0 and title VOB 1 is _1, after the set number.
    EXPECT_EQ(seventh.VOBName(0), "VTS_07_0.VOB");
    EXPECT_EQ(seventh.VOBName(1), "VTS_07_1.VOB");
    EXPECT_EQ(seventh.TitleDomain().Owner(), &seventh);

    // One pack more than a single title VOB file holds here, so the domain must be split over two
    // files.
    AddPacks(seventh.TitleDomain(), 524273);
    const uint32_t ifo = InformationFileSectors(seventh.GetVTSI().Size(0));
    // The set counts its packs, the information file twice, and 16 more sectors.
    EXPECT_EQ(seventh.SectorCount(), 524273 + 2 * ifo + 16);
    Plan().AddDirEntries(volume_);
    EXPECT_EQ(volume_.GetName(), "DVDVolume");
    const std::vector<File> files = Files(volume_, "VIDEO_TS");
    // The video manager first, then the title sets; only the seventh set has title packs.
    ASSERT_EQ(files.size(), 2u + 6 * 2 + 4);
    const File* last = &files[files.size() - 4];
    EXPECT_EQ(last[0].name, "VTS_07_0.IFO");
    EXPECT_EQ(last[0].type, kIF);
    EXPECT_EQ(last[1].name, "VTS_07_1.VOB");
    // The split puts 524272 sectors in the first title VOB file and the remaining 1 in the second.
    EXPECT_EQ(last[1].sectors, 524272u);
    EXPECT_EQ(last[2].name, "VTS_07_2.VOB");
    EXPECT_EQ(last[2].type, kVO);
    EXPECT_EQ(last[2].sectors, 1u);
    EXPECT_EQ(last[3].name, "VTS_07_0.BUP");
    EXPECT_EQ(last[3].type, kBU);
    EXPECT_EQ(last[3].sectors, last[0].sectors);
    EXPECT_EQ(files[0].name, "VIDEO_TS.IFO");
    EXPECT_FALSE(files[0].headers);
    EXPECT_TRUE(Files(volume_, "AUDIO_TS").empty());
}

TEST_F(VolumePlanTest, InformationFilesTakeWholeSectorsAndAnEmptySetTheirTwoCopiesAnd16) {
    // Sizes round up to whole 2048-byte sectors, and zero bytes still take one.
    EXPECT_EQ(InformationFileSectors(0), 1u);
    EXPECT_EQ(InformationFileSectors(2048), 1u);
    EXPECT_EQ(InformationFileSectors(2049), 2u);
    CVTSNode& set = Plan().AppendVTS();
    // With no packs, only the two information files and the 16 extra sectors count.
    EXPECT_EQ(set.SectorCount(), 2 * InformationFileSectors(set.GetVTSI().Size(0)) + 16);
    EXPECT_EQ(set.ATSSectorCount(), 0u);
    EXPECT_FALSE(set.HasMenus());
    // A single menu program chain is enough for HasMenus.
    set.MenuDomain().NavPlan().AppendPGC();
    EXPECT_TRUE(set.HasMenus());
}

TEST_F(VolumePlanTest, ACopiedTitleSetOwnsItsRecordsAndDomains) {
    CVTSNode& set = Plan().AppendVTS();
    set.GetVTSI().VTSI_MAT.VTS_EA.Set(7);
    set.TitleDomain().NavPlan().AppendPGC().SetRef("t");
    // The copy keeps the set's number and plan but must own its records: setting the original's
    // VTS_EA to 9 leaves the copy at 7.
    const CVTSNode copy(set);
    EXPECT_EQ(copy.DomainNumber(), 1);
    EXPECT_EQ(copy.Owner(), &Plan());
    EXPECT_EQ(copy.GetVTSI().VTSI_MAT.VTS_EA.Get(), 7u);
    set.GetVTSI().VTSI_MAT.VTS_EA.Set(9);
    EXPECT_EQ(copy.GetVTSI().VTSI_MAT.VTS_EA.Get(), 7u);
    EXPECT_EQ(copy.TitleDomain().Owner(), &copy);
    EXPECT_EQ(copy.MenuDomain().VOBS().Owner(), &copy.MenuDomain());
    EXPECT_EQ(copy.TitleDomain().NavPlan().Owner(), &copy.TitleDomain());
    // Distinct program chains show that the navigation plan was copied, not shared.
    EXPECT_NE(copy.TitleDomain().NavPlan().FindPGC("t", true),
              set.TitleDomain().NavPlan().FindPGC("t", true));
}

TEST(VideoAttributesTest, FieldPeriodFollowsTheVideoFormat) {
    VideoAttributes attributes;
    EXPECT_EQ(VideoFieldPeriod(attributes), 450450);
    // Format 1 gives 540000, while format 3 has no field period and throws.
    attributes.SetVideoFormat(1);
    EXPECT_EQ(attributes.FieldPeriod(), 540000);
    attributes.SetVideoFormat(3);
    try {
        attributes.FieldPeriod();
        FAIL() << "format 3 accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Video format not supported on DVD.");
    }
}

TEST_F(VolumePlanTest, AVOBUReadsTheCSSFlagOfItsDomainNode) {
    CVTSNode& set = Plan().AppendVTS();
    AddPacks(set.TitleDomain(), 1);
    const CVobuNode& vobu = set.TitleDomain().VOBS().FindCell(1, 1).VOBUs().front();
    // The flag is read through the VOBU's owners each time, so enabling CSS on the set after the
    // lookup still shows. A VOBU with no owner reports false.
    EXPECT_FALSE(vobu.CSSFlag());
    set.SetCSSEnabled(1);
    EXPECT_TRUE(vobu.CSSFlag());
    EXPECT_FALSE(CVobuNode().CSSFlag());
}

TEST_F(VolumePlanTest, AnEmptyVolumeHasTwoEmptyFoldersAndEncryptedVolumesHaveHeaders) {
    // With no packs anywhere, both folders exist, AUDIO_TS first, and VIDEO_TS holds no files.
    Plan().AddDirEntries(volume_);
    Image::DirEntryArray entries = volume_.Entries();
    ASSERT_EQ(entries.GetCount(), 2u);
    EXPECT_EQ(entries.At(0).GetName(), "AUDIO_TS");
    EXPECT_EQ(entries.At(1).GetName(), "VIDEO_TS");
    EXPECT_TRUE(entries.At(1).GetIsDirectory());
    EXPECT_TRUE(Files(volume_, "VIDEO_TS").empty());

    LMEditor editor(script_.AsTree(), {});
    VolumeInformationEditor info;
    // Status 257 is written to the script, and a new plan built on it reports 1.
    editor.GetVolumeInformation(info).SetDiscEncryptionStatus(257);
    CVolumePlan encrypted(script_.AsTree());
    EXPECT_EQ(encrypted.DiscEncryptionStatus(), 1);
    AddPacks(encrypted.VMGNode().MenuDomain(), 5);
    AVTreeNodeRef image(new AVTree("volume"));
    Image::DirEntry volume(EditorHandle(image.AsTree(), image.AsTree(), {}));
    encrypted.AddDirEntries(volume);
    const std::vector<File> files = Files(volume, "VIDEO_TS");
    // Five VMGM packs add VIDEO_TS.VOB of 5 sectors between the two information files. On the
    // encrypted disc every file has sector headers.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].name, "VIDEO_TS.VOB");
    EXPECT_EQ(files[1].sectors, 5u);
    for (const File& file : files) EXPECT_TRUE(file.headers) << file.name;
}

TEST_F(VolumePlanTest, AudioManagerMenusBringTheAudioFilesAndTheTitleSetsAudioFiles) {
    AddPacks(Plan().AMGNode().MenuDomain(), 3);
    CVTSNode& set = Plan().AppendVTS();
    // An audio title set number makes the set count ATS sectors: two information files plus 16.
    set.SetATSNumber(2);
    const uint32_t ats = InformationFileSectors(set.GetATSI().Size(0));
    EXPECT_EQ(set.ATSSectorCount(), 2 * ats + 16);
    Plan().AddDirEntries(volume_);
    const std::vector<File> files = Files(volume_, "AUDIO_TS");
    std::vector<std::string> names;
    for (const File& file : files) {
        names.push_back(file.name);
        EXPECT_EQ(file.type, kVO) << file.name;
    }
    // Every AUDIO_TS entry uses the kVO type, and the set contributes only its ATS IFO and BUP.
    EXPECT_EQ(names, (std::vector<std::string>{"AUDIO_PP.IFO", "AUDIO_TS.IFO", "AUDIO_TS.VOB",
                                               "AUDIO_TS.BUP", "ATS_02_0.IFO", "ATS_02_0.BUP"}));
    // AUDIO_PP.IFO takes eight times the sectors of the SAPPT information.
    EXPECT_EQ(files[0].sectors, 8 * InformationFileSectors(Plan().AMGNode().GetSAPPT().Size(0)));
    EXPECT_EQ(files[2].sectors, 3u);
    EXPECT_EQ(files[4].sectors, ats);
    // VIDEO_TS keeps its two manager files plus the set's IFO and BUP; with no VMGM packs there is
    // no VIDEO_TS.VOB.
    EXPECT_EQ(Files(volume_, "VIDEO_TS").size(), 2u + 2);
}

TEST_F(VolumePlanTest, FindsProgramChainsInVideoManagerMenusFirstAndNeverInTheAudioManager) {
    CVolumePlan& plan = Plan();
    plan.VMGNode().MenuDomain().NavPlan().AppendPGC().SetRef("both");
    plan.AMGNode().MenuDomain().NavPlan().AppendPGC().SetRef("audio");
    CVTSNode& set = plan.AppendVTS();
    set.MenuDomain().NavPlan().AppendPGC().SetRef("both");
    PGCNode& title = set.TitleDomain().NavPlan().AppendPGC();
    title.SetRef("title");
    title.SetTitleNum(3);
    plan.AppendVTS().TitleDomain().NavPlan().AppendPGC().SetTitleNum(2);

    // "both" is found in the video-manager menus although the set's menus also hold it.
    EXPECT_EQ(&plan.FindPGC("both"), &plan.VMGNode().MenuDomain().NavPlan().PGCNodes()[0]);
    EXPECT_EQ(&plan.FindPGC("title"), &title);
    EXPECT_EQ(plan.TitleCount(), 5);
    // "audio" lives only in the audio-manager menus, which are not searched. "Title" differs in
    // case from "title", so neither is found.
    for (const char* ref : {"audio", "Title"}) {
        try {
            plan.FindPGC(ref);
            ADD_FAILURE() << ref;
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetDomain(), kDomainOS);
            EXPECT_EQ(error.GetCode(), -1);
            EXPECT_EQ(std::string(error.what()), "Error code: -1 (ERROR: PGC Reference '" +
                                                     std::string(ref) + "' not found.\n)");
        }
    }
}

TEST_F(VolumePlanTest, BaseDirectoryIsRequiredAndFoldersAreMadeBelowIt) {
    try {
        // A null directory spec is refused with a kDomainMF error and leaves the base directory
        // empty.
        Plan().SetBaseDirectory(nullptr, "DVDVolume", true);
        FAIL() << "an empty base directory was accepted";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainMF);
        EXPECT_NE(error.GetCode(), 0);
    }
    EXPECT_EQ(Plan().BaseDirectory(), "");
    // Without a base directory, saving fails and writes no build.lm in the working folder.
    EXPECT_THROW(Plan().SaveScript(), BR_X);
    EXPECT_FALSE(fs::exists("build.lm"));

    const FileSpec folder(folder_.string());
    Plan().SetBaseDirectory(&folder, "DVDVolume", true);
    // The base directory gains a trailing slash, and with true the volume's VIDEO_TS and AUDIO_TS
    // folders are created under it.
    EXPECT_EQ(Plan().BaseDirectory(), folder_.string() + "/");
    EXPECT_EQ(Plan().VideoTSPath(), folder_.string() + "/DVDVolume/VIDEO_TS/");
    EXPECT_TRUE(fs::is_directory(folder_ / "DVDVolume" / "VIDEO_TS"));
    EXPECT_TRUE(fs::is_directory(folder_ / "DVDVolume" / "AUDIO_TS"));
    // An empty volume name puts AUDIO_TS directly below the base directory.
    Plan().SetBaseDirectory(&folder, "", false);
    EXPECT_EQ(Plan().AudioTSPath(), folder_.string() + "/AUDIO_TS/");
}

TEST_F(VolumePlanTest, SavesTheScriptWholeOrRaisesNamingThePath) {
    const FileSpec folder(folder_.string());
    // With false no volume folders are made, which is why build.lm is the folder's only entry
    // below.
    Plan().SetBaseDirectory(&folder, "DVDVolume", false);
    Plan().SaveScript();
    std::ifstream saved(folder_ / "build.lm");
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_EQ(text.str().rfind("DVDTitle", 0), 0u) << text.str();
    // A single entry shows that no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

    // A folder that cannot take the file: the error names the path, nothing is left behind,
    // and what stood at the path before stays.
    fs::remove(folder_ / "build.lm");
    // A directory standing at the path of build.lm makes the save fail.
    fs::create_directories(folder_ / "build.lm" / "old");
    try {
        Plan().SaveScript();
        FAIL() << "the script was reported saved";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainMF);
        EXPECT_NE(std::string(error.what()).find((folder_ / "build.lm").string()),
                  std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(fs::is_directory(folder_ / "build.lm" / "old"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

    // A write that fails half way (the file-size limit stands in for a full disc) leaves the
    // earlier script as it was.
    fs::remove_all(folder_ / "build.lm");
    std::ofstream(folder_ / "build.lm") << "old";
    {
        // 16 bytes is less than the script needs, so the write fails with EFBIG part way; the
        // limit is lifted when the block ends.
        const FileSizeLimit limit(16);
        EXPECT_THROW(Plan().SaveScript(), BR_X);
    }
    std::ifstream old(folder_ / "build.lm");
    std::stringstream kept;
    kept << old.rdbuf();
    // The earlier content survives, and no partial file remains beside it.
    EXPECT_EQ(kept.str(), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

    const FileSpec missing((folder_ / "missing").string());
    Plan().SetBaseDirectory(&missing, "DVDVolume", false);
    // A base directory that does not exist makes the save fail.
    EXPECT_THROW(Plan().SaveScript(), BR_X);
}

TEST_F(VolumePlanTest, DumpsTheVolumeWithItsDomains) {
    // The title set has CSS enabled, so its dump shows IsCSSEnabled 1 while the video manager
    // shows 0.
    Plan().AppendVTS().SetCSSEnabled(1);
    std::ostringstream out;
    DumpVolumePlan(out, Plan());
    const std::string info =
        "      ##INFO\n"
        "      VideoFormat:          2\n"
        "      AspectRatio:          1\n"
        "      DisplayMode:          0\n"
        "      Line21Switch1:        0\n"
        "      Line21Switch2:        0\n"
        "      HorizontalResolution: 720\n"
        "      VerticalResolution:   480\n";
    auto protection = [](int css) {
        return "  Copyrighted:  0\n  IsCSSEnabled: " + std::to_string(css) +
               "\n  CGMS:         0\n  APS:          0\n";
    };
    // The VTS dump includes a VTSM section even though the set has no menus.
    EXPECT_EQ(out.str(), "##Volume\nDiskEncryptStatus: 2\nBaseDirectory:     \n  ##VMG\n" +
                             protection(0) + "    ##VMGM\n" + info + "  ##VTS\n" + protection(1) +
                             "    ##VTSM\n" + info + "    ##VTS_TT\n" + info);
}

}  // namespace
}  // namespace lumora
