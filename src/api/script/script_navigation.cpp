// The navigation commands of a generated script: the register protocol that ties first play, the
// menus and the titles together.
#include "accessors/vts_accessors.h"
#include "api/button.h"
#include "api/menu.h"
#include "api/project.h"
#include "api/script/command_forms.h"
#include "api/script/media_script_builder.h"
#include "api/timeline.h"
#include "editors/domain_code.h"
#include "runtime/errors.h"

namespace lumora::MediaScript {

namespace {

// General registers: the menu to show, whether the title played to its end, and a zero.
constexpr int32_t kMenuRegister = 0;
// Set to 0 when a title starts and to 1 by its last cell, so post commands can tell a title that
// played to its end from one that was left early.
constexpr int32_t kPlayedRegister = 1;
// Zeroed by first play together with the menu register.
constexpr int32_t kZeroRegister = 8;

// Throws when the program chain has no entry point with that number; numbering starts at 1.
CBPArrayAccessor EntryPointOf(const CPGCArrayAccessor& pgc, int32_t number) {
    CBPArrayAccessor cursor;
    ThrowIfFalse(pgc.GetEntryPointByNumber(number, cursor));
    return cursor;
}

std::string FirstEntryName(const CPGCArrayAccessor& pgc) {
    return EntryPointOf(pgc, 1).GetName();
}

}  // namespace

// Asks the VTS that the program chain belongs to for its menu number; this is the value the menu
// register carries.
int32_t MediaScriptBuilder::MenuNumber(const CPGCArrayAccessor& pgc) const {
    return root_.FindVTS(pgc.GetVtsIDReference()).GetMenuPGCNumber(pgc);
}

// Looks the menu up by its stored PGC ID, so the menu's program chain must already exist.
int32_t MediaScriptBuilder::MenuNumberOf(const Menu& menu) const {
    return MenuNumber(FindPGC(menu.GetPGCID()));
}

// Both registers start at 0. Exactly one target is then chosen, in this order: the first-play
// timeline; else the first-play menu, with its number in the menu register and a jump to its VTS
// root menu; else the root menu, with register value 1. With none of these, first play only sets
// the registers.
void MediaScriptBuilder::CreateFirstPlayCommands(CPGCArrayAccessor& pgc,
                                                 const std::string& rootMenuID) {
    CCommandArrayAccessor pre = pgc.GetPreCommandArray(1);
    SetRegisterCommand(AppendCommand(pre), kMenuRegister, 0);
    SetRegisterCommand(AppendCommand(pre), kZeroRegister, 0);
    if (const auto timeline = project_->GetFirstPlayTimeline().Get()) {
        JumpTitleCommand(AppendCommand(pre), timeline->GetPGCID());
    } else if (const auto menu = project_->GetFirstPlayMenu().Get()) {
        const CPGCArrayAccessor menuPGC = FindPGC(menu->GetPGCID());
        SetRegisterCommand(AppendCommand(pre), kMenuRegister, MenuNumber(menuPGC));
        JumpRootMenuCommand(AppendCommand(pre), menuPGC.GetVtsIDReference());
    } else if (!rootMenuID.empty()) {
        AddJumpToRootMenu(pgc, rootMenuID);
    }
}

void MediaScriptBuilder::AddJumpToRootMenu(CPGCArrayAccessor& pgc, const std::string& rootMenuID) {
    CCommandArrayAccessor pre = pgc.GetPreCommandArray(1);
    SetRegisterCommand(AppendCommand(pre), kMenuRegister, 1);
    JumpRootMenuCommand(AppendCommand(pre), FindPGC(rootMenuID).GetVtsIDReference());
}

// For each other VTS menu, the root gets a conditional link taken when the menu register holds
// that menu's number, and that menu's pre commands set the register to its own number. As a
// result, the register names the menu shown last. The root sets its own number only after all the
// links, so a stored number is followed before the root takes over the register.
void MediaScriptBuilder::CreateMenuDispatch(CPGCArrayAccessor& root) {
    const std::string entry = FirstEntryName(root);
    const int32_t own = MenuNumber(root);
    CCommandArrayAccessor rootPre = root.GetPreCommandArray(1);
    for (int i = 0; i < root_.GetPGCCount(); ++i) {
        CPGCArrayAccessor pgc = root_.GetPGCAt(i);
        if (pgc.GetDomainCode() != kDomainVTSMenu) continue;
        const int32_t number = MenuNumber(pgc);
        if (number == own) continue;
        LinkPGCIfEqualCommand(AppendCommand(rootPre, entry), pgc.GetID(), number);
        CCommandArrayAccessor pre = pgc.GetPreCommandArray(1);
        SetRegisterCommand(AppendCommand(pre), kMenuRegister, number);
    }
    SetRegisterCommand(AppendCommand(rootPre), kMenuRegister, own);
}

void MediaScriptBuilder::CreateMenuCallCommands(Timeline& timeline) {
    // A timeline reached by several buttons and by first play gets its commands only once;
    // ClearScriptIdentifiers resets this flag.
    if (timeline.AreCommandsDone()) return;
    CPGCArrayAccessor pgc = FindPGC(timeline.GetPGCID());
    CCommandArrayAccessor pre = pgc.GetPreCommandArray(1);
    SetRegisterCommand(AppendCommand(pre), kPlayedRegister, 0);

    CBPArrayAccessor last = EntryPointOf(pgc, pgc.GetEntryPointCount());
    CCommandArrayAccessor cell = last.GetCellCommandArray(true);
    // The last entry point's first cell command is replaced by the set of the played register, not
    // added alongside it.
    if (cell.GetCount() > 0) cell.RemoveAt(0);
    SetRegisterCommand(AppendCommand(cell, last.GetName()), kPlayedRegister, 1);

    switch (timeline.GetMenuCallMode()) {
        case 0: {
            const auto menu = ThrowIfNil(timeline.GetMenuCallMenu().Get().get());
            SetRegisterCommand(AppendCommand(pre), kMenuRegister, MenuNumberOf(*menu));
            break;
        }
        case 1:
            break;
        // Mode 4 sets the title and root menu-call user-operation flags for this title.
        case 4:
            pgc.SetUOPByName("MenuCallTitle", true);
            pgc.SetUOPByName("MenuCallRoot", true);
            break;
        default:
            ThrowDVDErr(-1);
    }

    const std::string entry = FirstEntryName(pgc);
    CCommandArrayAccessor post = pgc.GetPostCommandArray(1);
    // Each after-play command is made conditional on the played register being 1.
    auto whenPlayed = [&] {
        CCommandAccessor command = AppendCommand(post);
        AddIfPlayedToEnd(command);
        return command;
    };
    // Every after-play case ends in a call or a link, and these are all appended before the
    // unconditional end-action commands.
    switch (timeline.GetAfterPlayMode()) {
        case 0:
            if (const auto menu = timeline.GetAfterPlayMenu().Get())
                SetRegisterCommand(whenPlayed(), kMenuRegister, MenuNumberOf(*menu));
            CallRootMenuCommand(whenPlayed(), entry);
            break;
        case 1:
            CallRootMenuCommand(whenPlayed(), entry);
            break;
        case 2:
            LinkPGCCommand(whenPlayed(),
                           ThrowIfNil(timeline.GetAfterPlayTimeline().Get().get())->GetPGCID());
            break;
        // Mode 3 links the title back to its own program chain.
        case 3:
            LinkPGCCommand(whenPlayed(), pgc.GetID());
            break;
        default:
            ThrowDVDErr(-1);
    }

    switch (timeline.GetEndAction()) {
        case 0:
            if (const auto menu = timeline.GetEndMenu().Get())
                SetRegisterCommand(AppendCommand(post), kMenuRegister, MenuNumberOf(*menu));
            CallRootMenuCommand(AppendCommand(post), entry);
            break;
        case 1:
            CallRootMenuCommand(AppendCommand(post), entry);
            break;
        case 2:
            LinkPGCCommand(AppendCommand(post),
                           ThrowIfNil(timeline.GetEndTimeline().Get().get())->GetPGCID());
            break;
        // Mode 4 clears the next program-chain link.
        case 4:
            pgc.SetNextPGCReference("");
            break;
        default:
            ThrowDVDErr(-1);
    }

    switch (timeline.GetPreviousMode()) {
        // LinkPreviousPGC throws if a previous link is already set.
        case 2: {
            const auto previous = ThrowIfNil(timeline.GetPreviousTimeline().Get().get());
            LinkPreviousPGC(pgc, FindPGC(previous->GetPGCID()));
            break;
        }
        case 4:
            pgc.SetPreviousPGCReference("");
            break;
        default:
            ThrowDVDErr(-1);
    }
    timeline.SetCommandsDone(true);
}

// Visits first play and then the menu buttons in the order ReachedTimelines uses, and gives each
// menu that has a parent its go-up link. LinkPGC refuses a second go-up link, so this runs once
// per generation.
void MediaScriptBuilder::CreateNavigation() {
    if (const auto first = project_->GetFirstPlayTimeline().Get()) CreateMenuCallCommands(*first);
    for (const auto& link : project_->GetMenus()) {
        const auto menu = link.Get();
        if (menu == nullptr) continue;
        if (const auto parent = menu->GetParentMenu().Get()) {
            CPGCArrayAccessor pgc = FindPGC(menu->GetPGCID());
            LinkGoUpPGC(pgc, FindPGC(parent->GetPGCID()));
        }
        for (const auto& buttonLink : menu->GetButtons()) {
            const auto button = buttonLink.Get();
            if (button == nullptr || button->GetMenu().Get() != nullptr) continue;
            if (const auto timeline = button->GetTimeline().Get())
                CreateMenuCallCommands(*timeline);
        }
    }
}

// Precedence: a first-play button jumps there even when it also names a menu or timeline. A menu
// link comes next. Otherwise the button jumps to its stored entry point in the chain named by its
// PGC ID.
void MediaScriptBuilder::FillButtonCommand(CCommandAccessor command, const Button& button) {
    if (button.GoesToFirstPlay()) {
        JumpFirstPlayCommand(command);
    } else if (const auto menu = button.GetMenu().Get()) {
        SetRegisterAndLinkPGCCommand(command, menu->GetPGCID());
    } else {
        JumpPartCommand(command, button.GetPGCID(), button.GetEntryPointName());
    }
}

}  // namespace lumora::MediaScript
