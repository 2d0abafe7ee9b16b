/*
 * Tests the writing of single tree values as XML. Text elements escape &, ", <, ' and >, and
 * elements are indented by the context's level and end with a newline. Attributes come out as
 * space-separated name="value" pairs, with bools as true and wide strings as UTF-8. A container
 * node throws xml_bad_tree and writes nothing.
 */
#include "tree/xml_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tree/avtree.h"

namespace lumora {
namespace {

TEST(XmlWriterTest, ElementsAndAttributesCarryEscapedValues) {
    AVTree tree("xml");
    tree.SetString("name", "Tom & \"Jerry\" <'s>");
    tree.SetInt("count", 12);
    tree.SetBool("on", true);
    tree.SetWString("title", u"caf\u00e9");
    std::ostringstream out;
    AVTranslate::osContext context(out);
    // Level 2 puts two tabs before each element; attributes get no indent of their own.
    context.mLevel = 2;
    AVTreeToXML::WriteTextElement(*tree.Get("name"), context);
    AVTreeToXML::WriteElement(*tree.Get("count"), context);
    out << "<x";
    AVTreeToXML::WriteAttribute(*tree.Get("on"), context);
    AVTreeToXML::WriteAttribute(*tree.Get("title"), context);
    out << "/>";
    EXPECT_EQ(out.str(),
              "\t\t<name>Tom &amp; &quot;Jerry&quot; &lt;&apos;s&gt;</name>\n"
              "\t\t<count>12</count>\n"
              "<x on=\"true\" title=\"caf\xc3\xa9\"/>");
}

TEST(XmlWriterTest, ContainersHaveNoXmlValue) {
    AVTree tree("xml");
    tree.GetOrAddTree("sub");
    std::ostringstream out;
    AVTranslate::osContext context(out);
    try {
        AVTreeToXML::WriteAttribute(*tree.Get("sub"), context);
        FAIL();
    } catch (const AVTreeToXML::xml_bad_tree& error) {
        EXPECT_STREQ(error.what(), "AVTree -> XML : Unsupported data type.");
    }
    EXPECT_THROW(AVTreeToXML::WriteElement(tree, context), AVTreeToXML::xml_bad_tree);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace lumora
