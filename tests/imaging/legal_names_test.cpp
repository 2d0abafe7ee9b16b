// Legal ISO 9660, Joliet and UDF names (every name unique among its siblings) and the byte-wise
// name order of every folder.
#include "imaging/legal_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/errors.h"
#include "tree/avtree.h"

namespace lumora::imaging {
namespace {

// Names one folder's children in order, each against the names of the ones before it.
std::vector<std::string> Iso9660Names(const std::vector<std::string>& names, bool long_names) {
    // Only the long-name flag differs from the default limits.
    LegalNameLimits limits;
    limits.long_iso9660_names = long_names;
    SiblingNames siblings;
    std::vector<std::string> legal;
    // One SiblingNames serves every call, so each name is checked against the ones made before it.
    for (const std::string& name : names) legal.push_back(LegalIso9660Name(name, limits, siblings));
    return legal;
}

TEST(LegalNames, Iso9660NamesOfSiblings) {
    struct Case {
        std::vector<std::string> names;
        bool long_names;
        std::vector<std::string> expected;
    };
    // Short names are upper-cased and spaces become underscores. A name that has to be cut gets
    // "~1" even with no clash, and "Ü", two UTF-8 bytes, becomes two underscores. Long names keep
    // their case, but ':' and '?' become '_'.
    const Case cases[] = {
        {{"readme"}, false, {"README"}},
        {{"my file.txt"}, false, {"MY_FILE.TXT"}},
        {{"archive.tar.gz"}, false, {"ARCHIVE_TA~1"}},
        {{"ABCDEFGHI.TXT"}, false, {"ABCDEFGHI.TXT"}},
        {{"quarterly report.doc", "quarterly results.doc"},
         false,
         {"QUARTERLY_~1", "QUARTERLY_~2"}},
        // Names that become equal get distinct names too: the second file is not hidden.
        {{"README", "readme"}, false, {"README", "README~1"}},
        {{"A.B", "a.b"}, false, {"A.B", "A.B~1"}},
        {{"\xC3\x9C"
          "ber"},
         false,
         {"__BER"}},
        {{"Mixed Case a:b?.txt"}, true, {"Mixed Case a_b_.txt"}},
        {{std::string(31, 'x') + "\xC3\x9C"}, true, {std::string(28, 'x') + "~1"}},
        {{std::string(27, 'x') + "\xC3\x9C"
                                 "yy"},
         true,
         {std::string(27, 'x') + "~1"}},
    };
    // In the last two long-name cases the kept part is 28 bytes before "~1". Where 28 would split
    // the two bytes of "Ü", as with 27 x's ahead of it, the cut backs off to 27.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        EXPECT_EQ(Iso9660Names(c.names, c.long_names), c.expected);
    }
}

TEST(LegalNames, JolietAndUdfNames) {
    const LegalNameLimits limits;
    struct Case {
        std::vector<std::u16string> names;
        std::vector<std::u16string> joliet;
        std::vector<std::u16string> udf;
    };
    // Joliet keeps up to 110 UTF-16 units; 111 is cut to 108 and gets "~1".
    const std::u16string fits(110, u'j');
    const std::u16string over(111, u'j');
    // A cut at 108 units would separate the two halves of U+1F600.
    const std::u16string pair = std::u16string(107, u'p') + u"\U0001F600" + u"ppp";
    // UDF keeps up to 128 units, so 129 becomes 126 plus "~1", while 111 units pass unchanged.
    const std::u16string long_udf(129, u'u');
    // Joliet turns ':' and '*' into '_', so "a_b" then clashes and takes "~1". UDF keeps ':', '*'
    // and U+FFFF but drops U+FEFF and U+FFFE.
    const Case cases[] = {
        {{fits}, {fits}, {fits}},
        {{over}, {std::u16string(108, u'j') + u"~1"}, {over}},
        {{pair}, {std::u16string(107, u'p') + u"~1"}, {pair}},
        {{long_udf}, {std::u16string(108, u'u') + u"~1"}, {std::u16string(126, u'u') + u"~1"}},
        {{u"a:b", u"a_b"}, {u"a_b", u"a_b~1"}, {u"a:b", u"a_b"}},
        {{u"\uFEFFab\uFFFEc\uFFFF*"}, {u"\uFEFFab\uFFFEc\uFFFF_"}, {u"abc\uFFFF*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        // Both kinds of name share one SiblingNames, yet the UDF "a_b" does not clash with the
        // Joliet one.
        SiblingNames siblings;
        std::vector<std::u16string> joliet;
        std::vector<std::u16string> udf;
        for (const std::u16string& name : c.names) {
            joliet.push_back(LegalJolietName(name, limits, siblings));
            udf.push_back(LegalUdfName(name, limits, siblings));
        }
        EXPECT_EQ(joliet, c.joliet);
        EXPECT_EQ(udf, c.udf);
    }
}

TEST(LegalNames, ANameThatCannotBeMadeUniqueIsACodedError) {
    LegalNameLimits limits;
    limits.joliet = 1;  // not even "~1" fits
    SiblingNames siblings;
    LegalJolietName(u"a", limits, siblings);
    try {
        LegalJolietName(u"a", limits, siblings);
        FAIL() << "a second \"a\" was accepted";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        // -27306 is the code whose text is "Cannot Generate Legal Joliet File Name".
        EXPECT_EQ(error.GetCode(), -27306);
    }
}

// A folder tree of plain nodes: entries with "name", "is_directory" and "entries".
class NamedTree : public ::testing::Test {
  protected:
    // Appends an entry to the folder's "entries" array; only folders get "is_directory", and files
    // lack that child.
    AVTree* Add(AVTree* folder, const std::string& name, bool is_folder) {
        AVTree* entry = folder->GetOrAddArray("entries")->AppendTree();
        entry->SetString("name", name);
        if (is_folder) entry->SetBool("is_directory", true);
        return entry;
    }
    // Reads each entry's "name" in array order, which shows the order that sorting left.
    std::vector<std::string> Names(AVTree* folder) {
        std::vector<std::string> names;
        const AVTreeArray* entries = folder->FindChild("entries")->AsArray();
        for (size_t i = 0; i < entries->Count(); ++i)
            names.push_back(AsTree(entries->GetChild(i))->FindChild("name")->GetString());
        return names;
    }
    ImagerLib::DirEntryInfo Root() {
        return ImagerLib::DirEntryInfo(root_.AsTree(), root_.AsTree());
    }

    AVTreeNodeRef root_{new AVTree("root")};
};

TEST_F(NamedTree, EveryFolderIsNamedAgainstItsOwnSiblings) {
    AVTree* root = root_.AsTree();
    root->SetBool("is_directory", true);
    root->SetString("name", "volume");
    AVTree* folder = Add(root, "docs", true);
    AVTree* upper = Add(folder, "README", false);
    AVTree* lower = Add(folder, "readme", false);
    AVTree* other = Add(root, "readme", false);
    // The two README files in docs clash, so the second gets "~1". The root's "readme" is checked
    // only against the root's own children and keeps "README". Joliet and UDF names keep the case,
    // which already tells the two apart.
    GenerateLegalNames(Root(), LegalNameLimits());
    auto iso = [](AVTree* entry) { return entry->FindChild("name_iso9660")->GetString(); };
    EXPECT_EQ(iso(root), "VOLUME");
    EXPECT_EQ(iso(upper), "README");
    EXPECT_EQ(iso(lower), "README~1");
    EXPECT_EQ(iso(other), "README");
    EXPECT_EQ(lower->FindChild("name_joliet")->GetWString(), u"readme");
    EXPECT_EQ(lower->FindChild("name_udf")->GetWString(), u"readme");
}

TEST_F(NamedTree, SortingIsByteWiseStableAndRecursive) {
    AVTree* root = root_.AsTree();
    root->SetBool("is_directory", true);
    AVTree* folder = Add(root, "sub", true);
    for (const char* name : {"abc", "a", "B", "ab", "\xC3\x9C", "_"}) Add(folder, name, false);
    AVTree* first_twin = Add(folder, "twin", false);
    AVTree* second_twin = Add(folder, "twin", false);
    Add(root, "Z", false);
    Add(root, "A", false);
    SortDirectories(Root());
    // Byte order puts 'B' (0x42) and '_' (0x5F) before lowercase, and the two-byte "Ü", which
    // begins with 0xC3, last. A prefix comes before the longer name, and the folder's own entries
    // are sorted too.
    EXPECT_EQ(Names(root), (std::vector<std::string>{"A", "Z", "sub"}));
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{"B", "_", "a", "ab", "abc", "twin", "twin", "\xC3\x9C"}));
    // Equal names keep the order they were added in, so the first twin stays at index 5.
    const AVTreeArray* entries = folder->FindChild("entries")->AsArray();
    EXPECT_EQ(entries->GetChild(5), first_twin);
    EXPECT_EQ(entries->GetChild(6), second_twin);
}

}  // namespace
}  // namespace lumora::imaging
