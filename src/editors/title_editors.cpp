/*
 * Keeps the parts of title and the title types of title sets in step with their program chains.
 * RebuildPTTs first builds a plan in PlanSet: it reads each title, each title search pointer's
 * chain and that chain's part-starting entry points, and lets PlanPartsOfTitles decide which
 * entries become parts of which title. Only then does it clear each title's parts and add the
 * planned ones, linking every used entry point back to its new part by name. UpdateTitleTypes sets
 * each title's type from whether a single sequential chain plays it.
 */
#include <string>
#include <utility>
#include <vector>

#include "editors/editor_arrays.h"
#include "editors/parts_of_title_plan.h"
#include "schema/title_playback_bits.h"

namespace lumora {
namespace {

// Only bits 1 through 4 let the playback-type element be fetched. Any other bit reaches AuthorCore
// with a default-constructed editor.
bool IsPlaybackTypeBit(uint32_t bit) {
    return bit >= 1 && bit <= 4;
}

// The navigation links of a chain, read without creating its navigation control.
struct ChainLinks {
    std::string next;
    std::string previous;
    std::string goUp;
};

// A chain without a "PGC_NV_CTL" child yields three empty strings, so reading links never creates
// the control.
ChainLinks LinksOf(PGCEditor chain) {
    if (!chain.HasChild("PGC_NV_CTL")) return {};
    NavigationControlEditor control;
    chain.GetNavigationControl(control);
    return {control.GetSrpIDReferenceNextPGCN(), control.GetSrpIDReferencePreviousPGCN(),
            control.GetSrpIDReferenceGoUpPGCN()};
}

// The parts of title of a set's titles, planned on the facts of the chains of its title search
// pointers (each looked up before anything changes, so a dangling reference changes nothing),
// with the entry points that start them.
struct SetPlan {
    std::vector<TTEditor> titles;
    std::vector<PTTChainFacts> chains;                   // per pointer
    std::vector<std::vector<EntryPointEditor>> entries;  // per pointer, the part-starting ones
    std::vector<std::vector<PlannedPart>> parts;         // per title
};

// With no titles or no search-pointer table, the plan still holds one empty part list per title.
// RebuildPTTs then clears every title's parts and adds none.
SetPlan PlanSet(VTSEditor& set, const PGCArray& pgcs) {
    SetPlan plan;
    TTEditorArray titleArray;
    std::vector<std::string> titleKeys;
    for (TTEditor title : set.GetTitleArray(titleArray)) {
        plan.titles.push_back(title);
        titleKeys.push_back(title.GetName());
    }
    if (titleKeys.empty() || !set.HasChild("VTS_PGCI_SRP")) {
        plan.parts.resize(titleKeys.size());
        return plan;
    }
    TitleSRPEditorArray pointers;
    set.GetTitleSRPArray(pointers);
    // Each pointer appends exactly one entry to both chains and entries, in pointer order, so a
    // planned part's pointer index is valid in both.
    for (SRPEditor pointer : pointers) {
        PGCEditor chain = pgcs.Find(pointer.GetBpIDReference());
        std::vector<EntryPointEditor> starts;
        // Testing for the child first means a chain without entry points contributes an empty list
        // and a part-start count of 0.
        if (chain.HasChild("entryPoint")) {
            EntryPointEditorArray entries;
            for (EntryPointEditor entry : chain.GetEntryPointArray(entries)) {
                if (entry.GetIsPTT()) starts.push_back(entry);
            }
        }
        // The search-pointer key stored here is what RebuildPTTs later writes into each new part.
        // The last field is the number of part-starting entry points just gathered.
        plan.chains.push_back({chain.GetTtIDReference(), static_cast<bool>(chain.GetEntryType()),
                               chain.GetParentalGroupIDReference(), chain.GetSrpIDReference(),
                               LinksOf(chain).next, starts.size()});
        plan.entries.push_back(std::move(starts));
    }
    // The callback gives the planner a pointer's position among the set's pointers, looked up by
    // its key.
    plan.parts = PlanPartsOfTitles(plan.chains, titleKeys, [&](const std::string& key) {
        return pointers.Find(key).GetIndexInParent();
    });
    return plan;
}

}  // namespace

// A chain with no navigation control counts as sequential; otherwise only playback mode 0 does.
bool PGCEditor::IsSequential() {
    if (!HasChild("PGC_NV_CTL")) return true;
    NavigationControlEditor control;
    return GetNavigationControl(control).GetPGPlaybackMode() == 0;
}

TT_PB_TYEditor& TTEditor::GetPlaybackType(TT_PB_TYEditor& editor) {
    return editor = TT_PB_TYEditor(GetTT_PB_TY());
}

uint32_t TTEditor::GetTT_PB_TYBit(uint32_t bit) {
    // The bit is checked before the playback-type element is made, so a bad bit changes nothing.
    TT_PB_TYEditor type;
    if (IsPlaybackTypeBit(bit)) GetPlaybackType(type);
    return AuthorCore::GetTT_PB_TYBit(type, bit);
}

void TTEditor::SetTT_PB_TYBit(uint32_t bit, uint32_t value) {
    TT_PB_TYEditor type;
    if (IsPlaybackTypeBit(bit)) GetPlaybackType(type);
    AuthorCore::SetTT_PB_TYBit(type, bit, value);
}

// The playback-type element is always fetched here, unlike the bit setters, which fetch it only
// for valid bits.
void TTEditor::SetTitleType(uint32_t value) {
    TT_PB_TYEditor type;
    GetPlaybackType(type).SetTT_TY(value);
}

// Only title-domain chains that name this title are considered. Gathering stops at the second, so
// the helper sees zero, one or two chains.
bool TTEditor::IsOneSequentialPGCTitle(const PGCArray& pgcs) {
    const std::string key = GetName();
    std::vector<TitleChainFacts> chains;
    for (PGCEditor chain : pgcs) {
        if (chain.GetDomainCode() != kDomainTitle || chain.GetTtIDReference() != key) continue;
        const ChainLinks links = LinksOf(chain);
        // The first fact is true when any of the next, previous or go-up links is set.
        chains.push_back({!links.next.empty() || !links.previous.empty() || !links.goUp.empty(),
                          chain.IsSequential()});
        if (chains.size() == 2) break;
    }
    return lumora::IsOneSequentialPGCTitle(chains);
}

void TTEditor::UpdateTitleType(const PGCArray& pgcs) {
    // Type 0 marks a title played by one sequential chain; every other answer gives type 1.
    SetTitleType(IsOneSequentialPGCTitle(pgcs) ? 0 : 1);
}

PTTEditor TTEditor::AddPTT(const std::string& srpKey, const std::string& entryName,
                           std::string_view beforeKey) {
    EditorArray<PTTEditor> parts;
    GetPTTArray(parts);
    // An empty key appends, so with 3 parts the new one goes at index 3. Otherwise the new part
    // takes the index of the part with that key, pushing it back.
    const size_t index =
        beforeKey.empty() ? parts.GetCount() : parts.Find(beforeKey).GetIndexInParent();
    PTTEditor part = parts.Insert(index);
    part.SetSrpIDReference(srpKey);
    part.SetPgIDReference(entryName);
    return part;
}

TTEditor& VTSEditor::GetTitle(uint32_t index, TTEditor& editor) {
    TTEditorArray titles;
    return editor = GetTitleArray(titles).At(index);
}

// Gives the key of the first pointer whose chain is an entry chain of the title. It gives "" when
// there is none or the set has no pointer table.
std::string VTSEditor::FindTitleEntryPGC(std::string_view titleKey, const PGCArray& pgcs) {
    if (!HasChild("VTS_PGCI_SRP")) return "";
    TitleSRPEditorArray pointers;
    for (SRPEditor pointer : GetTitleSRPArray(pointers)) {
        const std::string key = pointer.GetBpIDReference();
        PGCEditor chain = pgcs.Find(key);
        if (chain.GetEntryType() && chain.GetTtIDReference() == titleKey) return key;
    }
    return "";
}

void VTSEditor::RebuildPTTs(const PGCArray& pgcs) {
    // Without a title array there is nothing to rebuild, and returning here avoids creating one.
    if (!HasChild("VTSTT")) return;
    SetPlan plan = PlanSet(*this, pgcs);
    for (size_t t = 0; t < plan.titles.size(); ++t) {
        TTEditor& title = plan.titles[t];
        if (title.HasChild("VTS_PTT")) {
            EditorArray<PTTEditor> parts;
            title.GetPTTArray(parts);
            // Removing from the last index down keeps every remaining index valid while the count
            // shrinks.
            for (size_t count = parts.GetCount(); count > 0; --count) parts.RemoveAt(count - 1);
        }
        for (const PlannedPart& part : plan.parts[t]) {
            // The part's pointer index picks the chain; its part index picks one of that chain's
            // part-starting entries, in their order in the chain.
            EntryPointEditor& entry = plan.entries[part.pointer][part.part];
            const PTTEditor added =
                title.AddPTT(plan.chains[part.pointer].srpKey, entry.GetName(), "");
            // The entry point now records the name of the part it starts, which is only known
            // after insertion.
            entry.SetPttIDReference(added.GetName());
        }
    }
}

void VTSEditor::UpdateTitleTypes(const PGCArray& pgcs) {
    TTEditorArray titles;
    GetTitleArray(titles).UpdateTitleTypes(pgcs);
}

void TTEditorArray::UpdateTitleTypes(const PGCArray& pgcs) {
    // Each title is updated through its own copy of the editor, against the same chain list.
    for (TTEditor title : *this) title.UpdateTitleType(pgcs);
}

uint32_t VTSEditorArray::GetTitleCount() const {
    uint32_t count = 0;
    // A set without a title array has no titles; counting creates nothing.
    for (VTSEditor set : *this) {
        if (set.HasChild("VTSTT")) count += set.GetTitleCount();
    }
    return count;
}

void VTSEditorArray::RebuildPTTs(const PGCArray& pgcs) {
    for (VTSEditor set : *this) set.RebuildPTTs(pgcs);
}

void VTSEditorArray::UpdateTitleTypes(const PGCArray& pgcs) {
    for (VTSEditor set : *this) set.UpdateTitleTypes(pgcs);
}

}  // namespace lumora
