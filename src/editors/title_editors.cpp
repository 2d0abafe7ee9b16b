#include <string>
#include <vector>

#include "editors/editor_arrays.h"
#include "schema/title_playback_bits.h"

namespace lumora {
namespace {

bool IsPlaybackTypeBit(uint32_t bit) {
    return bit >= 1 && bit <= 4;
}

// The navigation links of a chain, read without creating its navigation control.
struct ChainLinks {
    std::string next;
    std::string previous;
    std::string goUp;
};

ChainLinks LinksOf(PGCEditor chain) {
    if (!chain.HasChild("PGC_NV_CTL")) return {};
    NavigationControlEditor control;
    chain.GetNavigationControl(control);
    return {control.GetSrpIDReferenceNextPGCN(), control.GetSrpIDReferencePreviousPGCN(),
            control.GetSrpIDReferenceGoUpPGCN()};
}

// One part of title to add: the search pointer of its chain and the entry point that starts it.
struct PlannedPart {
    std::string srpKey;
    EntryPointEditor entry;
};

struct TitlePlan {
    TTEditor title;
    std::vector<PlannedPart> parts;
};

// Works out the parts of title of every title of a set from the current script, changing
// nothing, so that a dangling reference is found before the first change is made.
class PTTPlanner {
  public:
    PTTPlanner(VTSEditor& set, const PGCArray& pgcs) : set_(set), pgcs_(pgcs) {
        if (set.HasChild("VTS_PGCI_SRP")) set.GetTitleSRPArray(pointers_);
        used_.assign(pointers_.GetCount(), false);
    }

    TitlePlan PlanTitle(TTEditor title) {
        TitlePlan plan{title, {}};
        const std::string titleKey = title.GetName();
        // Along the entry chain and its next links; a flag already set ends a loop of links.
        std::string key = set_.FindTitleEntryPGC(titleKey, pgcs_);
        while (!key.empty()) {
            PGCEditor chain = pgcs_.Find(key);
            const size_t pointer = pointers_.Find(chain.GetSrpIDReference()).GetIndexInParent();
            if (used_[pointer]) break;
            AddPartsOf(chain, plan);
            used_[pointer] = true;
            const std::string next = LinksOf(chain).next;
            key = next.empty() ? std::string() : pointers_.Find(next).GetBpIDReference();
        }
        // Then the other chains of the title in search-pointer order, one per parental run.
        for (size_t i = 0, count = used_.size(); i < count; ++i) {
            if (used_[i]) continue;
            PGCEditor chain = pgcs_.Find(pointers_.At(i).GetBpIDReference());
            if (chain.GetTtIDReference() != titleKey) continue;
            const std::string group = chain.GetParentalGroupIDReference();
            if (!group.empty() && i > 0) {
                PGCEditor previous = pgcs_.Find(pointers_.At(i - 1).GetBpIDReference());
                if (previous.GetParentalGroupIDReference() == group) continue;
            }
            AddPartsOf(chain, plan);
            used_[i] = true;
        }
        return plan;
    }

  private:
    static void AddPartsOf(PGCEditor chain, TitlePlan& plan) {
        if (!chain.HasChild("entryPoint")) return;
        EntryPointEditorArray entries;
        const std::string srpKey = chain.GetSrpIDReference();
        for (EntryPointEditor entry : chain.GetEntryPointArray(entries)) {
            if (entry.GetIsPTT()) plan.parts.push_back({srpKey, entry});
        }
    }

    VTSEditor& set_;
    const PGCArray& pgcs_;
    TitleSRPEditorArray pointers_;
    std::vector<bool> used_;
};

}  // namespace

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

void TTEditor::SetTitleType(uint32_t value) {
    TT_PB_TYEditor type;
    GetPlaybackType(type).SetTT_TY(value);
}

bool TTEditor::IsOneSequentialPGCTitle(const PGCArray& pgcs) {
    const std::string key = GetName();
    bool seen = false;
    for (PGCEditor chain : pgcs) {
        if (chain.GetDomainCode() != kDomainTitle || chain.GetTtIDReference() != key) continue;
        if (seen) return false;
        seen = true;
        const ChainLinks links = LinksOf(chain);
        if (!links.next.empty() || !links.previous.empty() || !links.goUp.empty()) return false;
        if (!chain.IsSequential()) return false;
    }
    return true;
}

void TTEditor::UpdateTitleType(const PGCArray& pgcs) {
    SetTitleType(IsOneSequentialPGCTitle(pgcs) ? 0 : 1);
}

PTTEditor TTEditor::AddPTT(const std::string& srpKey, const std::string& entryName,
                           std::string_view beforeKey) {
    EditorArray<PTTEditor> parts;
    GetPTTArray(parts);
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
    if (!HasChild("VTSTT")) return;
    PTTPlanner planner(*this, pgcs);
    std::vector<TitlePlan> plans;
    TTEditorArray titles;
    for (TTEditor title : GetTitleArray(titles)) plans.push_back(planner.PlanTitle(title));

    for (TitlePlan& plan : plans) {
        if (plan.title.HasChild("VTS_PTT")) {
            EditorArray<PTTEditor> parts;
            plan.title.GetPTTArray(parts);
            for (size_t count = parts.GetCount(); count > 0; --count) parts.RemoveAt(count - 1);
        }
        for (PlannedPart& part : plan.parts) {
            const PTTEditor added = plan.title.AddPTT(part.srpKey, part.entry.GetName(), "");
            part.entry.SetPttIDReference(added.GetName());
        }
    }
}

void VTSEditor::UpdateTitleTypes(const PGCArray& pgcs) {
    TTEditorArray titles;
    GetTitleArray(titles).UpdateTitleTypes(pgcs);
}

void TTEditorArray::UpdateTitleTypes(const PGCArray& pgcs) {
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
