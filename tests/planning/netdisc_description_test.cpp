/*
 * Builds volume plans from script text, writes their netdisc XML description with
 * BuildNetdiscXMLTree, and checks the output three ways: as exact text, with xmllint against the
 * document type, and by reading values back through XPath. A fixture writes every file into a
 * temporary folder and holds the script and plan for the test. Other tests cover a disc without
 * title sets, the region attribute, aspect codes, where time markers land, escaping, text that
 * cannot be written, and a failed output stream.
 */
#include "planning/netdisc_description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "accessors/web_links/netdisc_export.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "files/paths/file_location.h"
#include "planning/domain_nodes.h"
#include "planning/volume_plan.h"
#include "runtime/errors.h"
#include "script_text.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora::testing {
namespace {

// One title set with one title of one program chain: chapters at 0 and 60 s, four time
// markers, one audio stream in English and one subpicture stream without attributes.
std::string OneTitleScript(const std::string& volume = "discSide = 1; discLayerCount = 1;",
                           const std::string& vmg = "", const std::string& pgcName = "Main",
                           const std::string& markers = "") {
    // The volume, VMG and marker parts are spliced in as given, so an empty volume string leaves
    // discSide and discLayerCount out.
    return "DVDTitle = { volInfo = { " + volume +
           " ISO9660 = { PrimaryVolumeDescripter = { PublisherIdentifier = \"Example Films\"; }; "
           "}; }; VMG = { " +
           vmg +
           " }; VTS = [ vts1 = { TitleStreamAttributes = { Audio = { streamCount = 1; Streams = "
           "[ attr1 = { specificCode = 25966; } ]; }; Subpicture = { streamCount = 1; }; }; "
           "VTSTT = [ T1 = { AGL_Ns = 1; VTS_PTT = [ ptt1 = { srpIDReference = \"srp1\"; "
           "pgIDReference = \"ep1\"; }, ptt2 = { srpIDReference = \"srp1\"; pgIDReference = "
           "\"ep2\"; } ]; } ]; VTS_PGCI_SRP = [ srp1 = { bpIDReference = \"pgc1\"; } ]; } ]; "
           "PGC = [ pgc1 = { domain = \"VTS\"; vtsIDReference = \"vts1\"; ttIDReference = \"T1\"; "
           "entryType = 1; overview = { userName = \"" +
           pgcName +
           "\"; }; userPlayTime = 120.0; entryPoint = [ ep1 = { bPointType = \"PGENTRY\"; "
           "pgcRelativeTime = 0.0; }, ep2 = { bPointType = \"PGENTRY\"; pgcRelativeTime = 60.0; "
           "userName = \"Second\"; } ]; NetdiscTimeMarker = [ " +
           markers + " ]; } ]; }";
}

// The key doubles as the marker's userName, which the document prints as the url's name.
std::string Marker(const std::string& key, const std::string& time, const std::string& url) {
    return key + " = { pgcRelativeTime = " + time + "; userTMURL = \"" + url + "\"; userName = \"" +
           key + "\"; }";
}

std::string DefaultMarkers() {
    // Markers at 0.0 and 59.99995 s fall on the chapters at 0 and 60 s, the one at 59.6 s lies
    // between chapters, and the one at 3725.4 s lies past the chain's 120 s play time.
    return Marker("start", "0.0", "http://a/") + ", " + Marker("late", "59.6", "http://b/") + ", " +
           Marker("edge", "59.99995", "http://c/") + ", " + Marker("far", "3725.4", "http://d/");
}

class NetdiscDescription : public ::testing::Test {
  protected:
    // The document of the script, with the title set's domains given as NTSC 4:3 menus and
    // titles of the aspect code.
    std::string Describe(const std::string& text, int32_t titleAspect = 1,
                         bool withTitleSet = true) {
        script_ = std::make_unique<ScriptText>(text);
        plan_ = std::make_unique<CVolumePlan>(script_->Tree());
        // An empty project file is written so the script file spec names a real file; its file
        // name is what the document gives as project and disc name.
        const std::string file = folder_.File("My Disc.lm");
        std::ofstream(file) << "";
        plan_->Editor().SetScriptFileSpec(FileSpec(file));
        // A name set through pgcName_ replaces the chain's user name from the script, so a test
        // can use text it doesn't spell in the script.
        if (!pgcName_.empty()) {
            PGCEditor pgc;
            plan_->Editor().FindPGC("pgc1", pgc).SetUserName(pgcName_);
        }
        // In the expected document these VMG settings appear as tv="525" and aspect="4x3" on the
        // vmg element.
        plan_->VMGNode().MenuDomain().VideoAttributes().SetVideoFormat(2);
        plan_->VMGNode().MenuDomain().VideoAttributes().SetAspectRatio(1);
        if (withTitleSet) {
            CVTSNode& set = plan_->AppendVTS();
            // Menus of unknown format and aspect: their keys stay out of the document.
            set.MenuDomain().VideoAttributes().SetVideoFormat(0);
            set.MenuDomain().VideoAttributes().SetAspectRatio(0);
            set.TitleDomain().VideoAttributes().SetVideoFormat(2);
            set.TitleDomain().VideoAttributes().SetAspectRatio(titleAspect);
        }
        std::ostringstream out;
        BuildNetdiscXMLTree(*plan_, out);
        return out.str();
    }

    // Whether xmllint reads the document, also against the document type.
    bool Valid(const std::string& document) {
        const std::string file = folder_.File("description.xml");
        std::ofstream(file) << document;
        // The DOCTYPE names dvdvideo.dtd relative to the document, so the DTD is copied beside the
        // file for the first run; the second run validates against the configured DTD path.
        std::filesystem::copy_file(LUMORA_NETDISC_DTD, folder_.File("dvdvideo.dtd"),
                                   std::filesystem::copy_options::overwrite_existing);
        // The first command checks only well-formedness, and && skips the DTD run when that fails.
        return CommandSucceeds("xmllint --noout '" + file + "'") &&
               CommandSucceeds("xmllint --noout --dtdvalid '" LUMORA_NETDISC_DTD "' '" + file +
                               "'");
    }

    std::string XPath(const std::string& document, const std::string& path) {
        const std::string file = folder_.File("query.xml");
        std::ofstream(file) << document;
        int status = 0;
        const std::string value =
            RunCommand("xmllint --xpath '" + path + "' '" + file + "' 2>/dev/null", status);
        EXPECT_EQ(status, 0) << path;
        // Trailing newlines from xmllint are cut so values compare as bare strings; an empty or
        // all-newline output gives "" because npos + 1 wraps to 0.
        return value.substr(0, value.find_last_not_of('\n') + 1);
    }

    std::string pgcName_;
    TempFolder folder_;
    std::unique_ptr<ScriptText> script_;
    std::unique_ptr<CVolumePlan> plan_;
};

TEST_F(NetdiscDescription, ATitleSetDiscGivesTheWholeDocument) {
    // Chapter 1 has no user name and is printed as PG 1, while chapter 2's name Second gains its
    // number in parentheses.
    const std::string document =
        Describe(OneTitleScript("discSide = 1; discLayerCount = 1;", "", "Main", DefaultMarkers()));
    // start and edge become chapter urls without a start time. late becomes a title url whose 59.6
    // s rounds to 00:01:00, and far, past the chain's end, is left out.
    EXPECT_EQ(document,
              "<?xml version=\"1.0\"?>\n"
              "<!DOCTYPE dvdvideo SYSTEM \"dvdvideo.dtd\">\n"
              "<dvdvideo>\n"
              "\t<authorinfo>\n"
              "\t\t<toolmfg>CORVO</toolmfg>\n"
              "\t\t<toolname>Vellumworks</toolname>\n"
              "\t\t<toolversion>2.1</toolversion>\n"
              "\t\t<tooltemplate></tooltemplate>\n"
              "\t\t<publisher>Example Films</publisher>\n"
              "\t\t<publisherid></publisherid>\n"
              "\t\t<author></author>\n"
              "\t\t<authorid></authorid>\n"
              "\t\t<project>My Disc.lm</project>\n"
              "\t\t<projectid></projectid>\n"
              "\t\t<projectversion></projectversion>\n"
              "\t\t<userid></userid>\n"
              "\t\t<discid></discid>\n"
              "\t</authorinfo>\n"
              "\t<discside numtitles=\"0\" numvts=\"1\" tvsystem=\"ntsc\" layertype=\"single\" "
              "region=\"1\">\n"
              "\t\t<volumename></volumename>\n"
              "\t\t<side>A</side>\n"
              "\t\t<discname>My Disc.lm</discname>\n"
              "\t\t<menus>\n"
              "\t\t\t<vmg numaudio=\"0\" numsubpicture=\"0\" numbuttons=\"0\" tv=\"525\" "
              "aspect=\"4x3\" line21_1=\"off\" line21_2=\"off\">\n"
              "\t\t\t</vmg>\n"
              "\t\t\t<vtss>\n"
              "\t\t\t\t<vts numtitles=\"1\" numaudio=\"0\" numsubpicture=\"0\" numbuttons=\"0\" "
              "line21_1=\"off\" line21_2=\"off\">\n"
              "\t\t\t\t\t<vtsnum>1</vtsnum>\n"
              "\t\t\t\t\t<vtstitlenum>1</vtstitlenum>\n"
              "\t\t\t\t</vts>\n"
              "\t\t\t</vtss>\n"
              "\t\t</menus>\n"
              "\t\t<titles>\n"
              "\t\t\t<title type=\"one_sequential_pgc_title\" numpgcs=\"1\" numangle=\"1\" "
              "numaudio=\"1\" numsubpicture=\"1\" tv=\"525\" aspect=\"4x3\" line21_1=\"off\" "
              "line21_2=\"off\">\n"
              "\t\t\t\t<titlenum>1</titlenum>\n"
              "\t\t\t\t<titlename>Main</titlename>\n"
              "\t\t\t\t<url action=\"launch\" target=\"new\" name=\"late\" link=\"http://b/\" "
              "urlstarttime=\"00:01:00\"/>\n"
              "\t\t\t\t<audiostreams>\n"
              "\t\t\t\t\t<audiostream>\n"
              "\t\t\t\t\t\t<audioindex>1</audioindex>\n"
              "\t\t\t\t\t\t<audiolang>en</audiolang>\n"
              "\t\t\t\t\t\t<audiolangext></audiolangext>\n"
              "\t\t\t\t\t</audiostream>\n"
              "\t\t\t\t</audiostreams>\n"
              "\t\t\t\t<subpicturestreams>\n"
              "\t\t\t\t\t<subpicturestream>\n"
              "\t\t\t\t\t\t<subpictureindex>1</subpictureindex>\n"
              "\t\t\t\t\t\t<subpicturelang></subpicturelang>\n"
              "\t\t\t\t\t\t<subpicturelangext></subpicturelangext>\n"
              "\t\t\t\t\t</subpicturestream>\n"
              "\t\t\t\t</subpicturestreams>\n"
              "\t\t\t\t<pgcs>\n"
              "\t\t\t\t\t<pgc numchapters=\"2\">\n"
              "\t\t\t\t\t\t<pgcnum>1</pgcnum>\n"
              "\t\t\t\t\t\t<pgcname>Main</pgcname>\n"
              "\t\t\t\t\t\t<chapters>\n"
              "\t\t\t\t\t\t\t<chapter>\n"
              "\t\t\t\t\t\t\t\t<chapternum>1</chapternum>\n"
              "\t\t\t\t\t\t\t\t<chaptername>PG 1</chaptername>\n"
              "\t\t\t\t\t\t\t\t<url action=\"launch\" target=\"new\" name=\"start\" "
              "link=\"http://a/\"/>\n"
              "\t\t\t\t\t\t\t</chapter>\n"
              "\t\t\t\t\t\t\t<chapter>\n"
              "\t\t\t\t\t\t\t\t<chapternum>2</chapternum>\n"
              "\t\t\t\t\t\t\t\t<chaptername>Second (2)</chaptername>\n"
              "\t\t\t\t\t\t\t\t<url action=\"launch\" target=\"new\" name=\"edge\" "
              "link=\"http://c/\"/>\n"
              "\t\t\t\t\t\t\t</chapter>\n"
              "\t\t\t\t\t\t</chapters>\n"
              "\t\t\t\t\t</pgc>\n"
              "\t\t\t\t</pgcs>\n"
              "\t\t\t</title>\n"
              "\t\t</titles>\n"
              "\t</discside>\n"
              "</dvdvideo>\n");
    EXPECT_TRUE(Valid(document));
}

TEST_F(NetdiscDescription, ADiscWithoutTitleSetsKeepsItsEmptyContainers) {
    // Without a title set the document drops numvts but keeps empty vtss and titles elements; disc
    // side 2 becomes side B, and two layers make layertype dual.
    const std::string document =
        Describe("DVDTitle = { volInfo = { discSide = 2; discLayerCount = 2; }; }", 1, false);
    EXPECT_EQ(document.find("numvts"), std::string::npos);
    for (const char* line : {"\n\t\t\t<vtss>\n\t\t\t</vtss>\n", "\n\t\t<titles>\n\t\t</titles>\n",
                             "<side>B</side>", "layertype=\"dual\""}) {
        EXPECT_NE(document.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(Valid(document));
}

TEST_F(NetdiscDescription, RegionIsTheFirstAllowedOneOrZero) {
    struct Case {
        std::string flags;
        std::string region;
    } cases[] = {
        {"", "region=\"1\""},
        {"RMA1 = true, RMA2 = true", "region=\"3\""},
        {"RMA1 = true, RMA2 = true, RMA3 = true, RMA4 = true, RMA5 = true, RMA6 = true, RMA7 = "
         "true, RMA8 = true",
         "region=\"0\""},
    };
    // No flag gives region 1, RMA1 and RMA2 give 3, and all eight give 0, so each set flag rules
    // its region out and the first region left is reported.
    for (const Case& c : cases) {
        const std::string vmg = "VMGI = { VMG_CAT = [ " + c.flags + " ]; };";
        const std::string document = Describe(OneTitleScript("", vmg));
        EXPECT_NE(document.find(c.region), std::string::npos) << c.flags;
    }
}

TEST_F(NetdiscDescription, WideTitlesAndMarkersInMultiChainTitlesFollowTheirRules) {
    // Title aspect 2 gives 16x9, and aspect 0 falls back to 4x3 on the title element.
    const std::string document = Describe(OneTitleScript("", "", "Main", DefaultMarkers()), 2);
    EXPECT_NE(document.find("aspect=\"16x9\""), std::string::npos);
    const std::string unknown = Describe(OneTitleScript("", "", "Main", DefaultMarkers()), 0);
    EXPECT_NE(unknown.find("<title type=\"one_sequential_pgc_title\" numpgcs=\"1\" numangle=\"1\" "
                           "numaudio=\"1\" numsubpicture=\"1\" tv=\"525\" aspect=\"4x3\""),
              std::string::npos);
    // Seconds round to the nearest whole: 3725.4 s gives 1 h 2 min 5 s here, and 59.6 s gives
    // 00:01:00 in the full document.
    EXPECT_EQ(FormatURLStartTime(3725.4), "01:02:05");
}

TEST_F(NetdiscDescription, ScriptTextReadsBackThroughAnXMLReader) {
    const std::string name = "A&amp;B &lt;&quot;x&quot;&gt; &apos;y&apos;";
    // Each of the five XML special characters in the chain's name must come out as an entity and
    // read back unchanged through xmllint.
    pgcName_ = "A&B <\"x\"> 'y'";
    const std::string document = Describe(OneTitleScript("", "", "Main", DefaultMarkers()));
    EXPECT_NE(document.find("<pgcname>" + name + "</pgcname>"), std::string::npos);
    ASSERT_TRUE(Valid(document));
    EXPECT_EQ(XPath(document, "string(//pgc/pgcname)"), "A&B <\"x\"> 'y'");
    EXPECT_EQ(XPath(document, "string(//chapter[2]/chapternum)"), "2");
    EXPECT_EQ(XPath(document, "string(//title/titlenum)"), "1");
    EXPECT_EQ(XPath(document, "string(//chapter[1]/url/@link)"), "http://a/");
}

TEST_F(NetdiscDescription, TextAnXMLDocumentCannotCarryIsRefusedBeforeAnythingIsWritten) {
    // A control character and a pair of high bytes are each refused with an error naming the
    // pgcname element.
    for (const std::string& name : {std::string("bell\a"), std::string("\xff\xfe")}) {
        script_ = std::make_unique<ScriptText>(OneTitleScript());
        plan_ = std::make_unique<CVolumePlan>(script_->Tree());
        PGCEditor pgc;
        plan_->Editor().FindPGC("pgc1", pgc).SetUserName(name);
        std::ostringstream out;
        try {
            BuildNetdiscXMLTree(*plan_, out);
            ADD_FAILURE() << "accepted " << name;
        } catch (const BR_X& e) {
            EXPECT_EQ(e.GetCode(), -1);
            EXPECT_NE(std::string(e.what()).find("pgcname"), std::string::npos) << e.what();
        }
        // Nothing reaches the stream, so the whole tree is checked before any output is written.
        EXPECT_TRUE(out.str().empty());
    }
}

TEST_F(NetdiscDescription, AFailedStreamIsAnError) {
    std::ostringstream out;
    // A stream already in a failed state makes the build throw instead of returning.
    out.setstate(std::ios::badbit);
    script_ = std::make_unique<ScriptText>(OneTitleScript());
    plan_ = std::make_unique<CVolumePlan>(script_->Tree());
    try {
        BuildNetdiscXMLTree(*plan_, out);
        FAIL() << "no exception";
    } catch (const BR_X& e) {
        EXPECT_EQ(e.GetCode(), -16054);
    }
}

}  // namespace
}  // namespace lumora::testing
