// Every key the accessors write into a script is one the element tables declare for that
// element, so the editors generated from the tables read what the accessors wrote.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "accessors/vts_accessors.h"
#include "script_fixture.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

// The members of one element of the tables.
struct ElementMembers {
    std::set<std::string> values;                 // keys and arrays of values
    std::map<std::string, std::string> children;  // child name -> its element
};

std::map<std::string, ElementMembers> ElementTables() {
    std::map<std::string, ElementMembers> tables;
    std::map<std::string, std::string> elementOfBase;
#define SCHEMA_ELEMENT(ns, base, tag) elementOfBase[#base] = tag;
#define SCHEMA_KEY(ns, base, Upper, type, name, value, hex) \
    tables[elementOfBase.at(#base)].values.insert(name);
#define SCHEMA_ARRAY_KEY(ns, base, Upper, type, name, ArrayUpper, arrayName, value) \
    tables[elementOfBase.at(#base)].values.insert(name);
#define SCHEMA_CHILD(ns, base, Upper, kind, name, element, itemTag) \
    tables[elementOfBase.at(#base)].children[name] = element;
#include "schema/generated/schema_rows.inc"
#undef SCHEMA_ELEMENT
#undef SCHEMA_KEY
#undef SCHEMA_ARRAY_KEY
#undef SCHEMA_CHILD
    return tables;
}

// The paths below the node whose names its element does not declare. Elements the tables do
// not hold (file references) are not walked.
void CollectUndeclared(const AVTreeNode& node, const std::string& element, const std::string& path,
                       const std::map<std::string, ElementMembers>& tables,
                       std::set<std::string>& undeclared) {
    const auto members = tables.find(element);
    if (members == tables.end()) return;
    const auto& container = dynamic_cast<const AVTreeMultiNode&>(node);
    for (size_t i = 0; i < container.Count(); ++i) {
        const AVTreeNode& child = *container.GetChild(i);
        const std::string where = path + "/" + child.Name();
        if (members->second.values.count(child.Name()) != 0) continue;
        const auto declared = members->second.children.find(child.Name());
        if (declared == members->second.children.end()) {
            undeclared.insert(element + "." + child.Name());
            continue;
        }
        if (child.NodeType() != tArray) {
            CollectUndeclared(child, declared->second, where, tables, undeclared);
            continue;
        }
        const auto& items = dynamic_cast<const AVTreeMultiNode&>(child);
        for (size_t n = 0; n < items.Count(); ++n)
            CollectUndeclared(*items.GetChild(n), declared->second,
                              where + "/" + items.GetChild(n)->Name(), tables, undeclared);
    }
}

class SchemaKeys : public ScriptFixture {};

TEST_F(SchemaKeys, EveryKeyTheAccessorsWriteIsDeclared) {
    CVTSArrayAccessor titleSet = script.AddVTS();
    CTTArrayAccessor titles = titleSet.GetTitleAt(0);
    titles.AppendNamed("tt1");
    titles.AppendNamed("tt2");
    const struct {
        const char* title;
        bool entry;
    } chains[] = {{"tt1", true}, {"tt1", false}, {"tt2", true}};
    for (const auto& [title, entry] : chains) {
        const std::string id = AddPGC("VTS", entry);
        CPGCArrayAccessor pgc = script.FindPGC(id);
        pgc.SetVtsIDReference("vts1");
        pgc.SetTTIDReference(title);
        pgc.SetSrpIDReference("srp" + id.substr(3));
        CPGCISRPArrayAccessor pointers = titleSet.GetTitleSearchPointerAt(0);
        pointers.InsertSorted("srp" + id.substr(3), pgc.IsEntry(),
                              script.GetTitleNumber("vts1", title), "", Pgcs());
        pointers.SetBpIDReference(id);
    }
    const std::string menu = AddPGC("VTSM", true);
    script.FindPGC(menu).SetSrpIDReference("srp" + menu.substr(3));
    CLUSRPArrayAccessor menus = titleSet.GetOrAddLanguageUnit(0x656E).GetSearchPointers(0);
    menus.InsertSorted("srp" + menu.substr(3), true, 1, "", Pgcs());
    menus.SetMenuID(3);
    menus.SetBpIDReference(menu);
    AddPGC("VMGM", true);
    AddPGC("FP");
    script.PrepareForSave();

    // Keys the accessors write under the names their readers use, which the element tables do
    // not declare yet. A key leaves this list when its table declares it; none joins it.
    const std::set<std::string> knownUndeclared = {
        "AutoDVD.dvdrCopies",
        "CMD.gprmNames",
        "EntryPoint.cellIDReference",
        "Lumora.overview",
        "Lumora.uniqueCounts",
        "Overview.PTLblockOpDone",
        "Overview.cachedButtonLinks",
        "Overview.receivedLinks",
        "PGC.CellCommand",
        "PGC.validtrkcount",
        "PrimaryVolumeDescriptor.PrimaryVolumeDescripter",
        "VolumeInformation.dvdROMpath",
    };
    std::set<std::string> undeclared;
    CollectUndeclared(*root, "Lumora", "", ElementTables(), undeclared);
    EXPECT_EQ(undeclared, knownUndeclared);
}

}  // namespace
}  // namespace lumora
