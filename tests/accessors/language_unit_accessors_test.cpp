/*
 * Tests the VMG language-unit accessors on a ScriptFixture script. units is the unit for code
 * 0x656E, taken from GetOrAddLanguageUnit, and pointer cursors come from its search-pointer list
 * 0. Insert adds a menu program chain and places a pointer with InsertSorted using the fixture's
 * Pgcs(), then sets the menu id and chain reference on it. Names lists pointer names in array
 * order. The tests show entry pointers first, then ascending menu id, with a run of one parental
 * group never split, and Sort moving existing elements while the cursor follows its element.
 */
#include "accessors/language_unit_accessors.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

#include "accessors/manager_accessors.h"
#include "script_fixture.h"
#include "tree/text_writer.h"

namespace lumora {
namespace {

class LanguageUnits : public ScriptFixture {
  protected:
    LanguageUnits() : units(script.GetVMG().GetOrAddLanguageUnit(0x656E)) {}

    /// Inserts a pointer named name for a new menu program chain.
    void Insert(const std::string& name, uint32_t menuID, bool entry = false,
                const char* group = "") {
        // AddPGC returns the new chain's name, which becomes the pointer's reference once the
        // pointer is placed.
        const std::string pgc = AddPGC("VMGM", entry, group);
        CLUSRPArrayAccessor pointers = units.GetSearchPointers(0);
        pointers.InsertSorted(name, entry, menuID, group, Pgcs());
        // InsertSorted leaves the cursor on the new element, so these setters fill it in.
        pointers.SetMenuID(static_cast<int32_t>(menuID));
        pointers.SetBpIDReference(pgc);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        CLUSRPArrayAccessor pointers = units.GetSearchPointers(0);
        for (int i = 0; i < pointers.GetCount(); ++i) {
            pointers.SetIndex(i);
            names.push_back(pointers.GetName());
        }
        return names;
    }

    CVMGLUArrayAccessor units;
};

TEST_F(LanguageUnits, NewUnitHasTheHexadecimalDefaultCode) {
    CVMGLUArrayAccessor fresh(units.GetArray(), 0, nullptr);
    fresh.AppendNamed("");
    EXPECT_EQ(fresh.GetLanguageCode(), 0x5A5Au);
    EXPECT_EQ(fresh.GetSearchPointerCount(), 0);
    std::ostringstream text;
    WriteAVTree(text, *fresh.GetCurrent()->Get("LCD"));
    // The default code is written in "$" hexadecimal form.
    EXPECT_EQ(text.str(), "LCD = $5a5a");
}

TEST_F(LanguageUnits, InsertedPointersTakeTheirSortedPlace) {
    Insert("m3", 3);
    Insert("m1", 1);
    Insert("m2", 2);
    Insert("e5", 5, true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"e5", "m1", "m2", "m3"}));
    // An equal menu id 2 goes after the existing m2.
    Insert("m2b", 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"e5", "m1", "m2", "m2b", "m3"}));
}

TEST_F(LanguageUnits, ARunOfOneParentalGroupIsNeverSplit) {
    Insert("m1", 1);
    Insert("g5", 5, false, "g");
    Insert("g6", 6, false, "g");
    // A new menu of group g joins the end of the group's run.
    Insert("g7", 7, false, "g");
    // By its id a menu 5 would go before g6; it cannot split the run and goes after it.
    Insert("m5", 5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"m1", "g5", "g6", "g7", "m5"}));
}

TEST_F(LanguageUnits, SortKeepsTheElementsAndTheirChildren) {
    Insert("m3", 3);
    Insert("e5", 5, true);
    Insert("m1", 1);
    // Put them back into the order 3, 5 (entry), 1, as an outside script may hold them.
    AVTreeArray* pointers = units.GetSearchPointers(0).GetArray();
    // The sorted order e5, m1, m3 becomes m3, e5, m1 after moving index 2 to the front.
    pointers->Move(2, 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"m3", "e5", "m1"}));
    AsTree(pointers->GetChild(0))->SetString("note", "kept");
    CLUSRPArrayAccessor cursor = units.GetSearchPointers(0);
    // The cursor stood on m3 at index 0. After sorting it follows m3 to index 2, and the extra
    // child shows the element itself moved rather than a copy.
    cursor.Sort(Pgcs());
    EXPECT_EQ(Names(), (std::vector<std::string>{"e5", "m1", "m3"}));
    EXPECT_EQ(cursor.GetName(), "m3");
    EXPECT_EQ(cursor.GetIndex(), 2);
    EXPECT_EQ(cursor.GetMenuID(), 3u);
    EXPECT_EQ(cursor.GetCurrent()->Get("note")->GetString(), "kept");
}

TEST_F(LanguageUnits, SortWithADanglingReferenceChangesNothing) {
    Insert("m3", 3);
    Insert("m1", 1);
    CLUSRPArrayAccessor pointers = units.GetSearchPointers(0);
    pointers.SetIndex(0);
    pointers.SetMenuID(9);
    pointers.SetIndex(1);
    pointers.SetBpIDReference("pgc99");
    // Setting menu id 9 on m1 would reorder the list, but the dangling reference pgc99 on m3 makes
    // Sort throw with no element moved. FindInsertPosition throws for the same reference.
    EXPECT_THROW(pointers.Sort(Pgcs()), std::runtime_error);
    EXPECT_EQ(Names(), (std::vector<std::string>{"m1", "m3"}));
    EXPECT_THROW(pointers.FindInsertPosition(false, 1, "", Pgcs()), std::runtime_error);
}

TEST_F(LanguageUnits, SortOfOneElementAndAppendingAreHandled) {
    Insert("m1", 1);
    units.GetSearchPointers(0).Sort(Pgcs());
    EXPECT_EQ(Names(), (std::vector<std::string>{"m1"}));
    CLUSRPArrayAccessor pointers = units.GetSearchPointers(0);
    // Appending by name is refused with AssertionException. Under log-only assertions, AppendNew
    // raises std::runtime_error instead, the count stays 1, and logOnly restores the previous
    // modes at the end of the test.
    EXPECT_THROW(pointers.AppendNamed("x"), AssertionException);
    AssertModes logOnly(kAssertLog);
    EXPECT_THROW(pointers.AppendNew(), std::runtime_error);
    EXPECT_EQ(pointers.GetCount(), 1);
}

}  // namespace
}  // namespace lumora
