// The subpicture and highlight session files of generated menus.
#include <memory>

#include "accessors/button_event_accessor.h"
#include "accessors/stream_accessor.h"
#include "api/button.h"
#include "api/button_colors.h"
#include "api/menu.h"
#include "api/project.h"
#include "api/script/command_forms.h"
#include "api/script/media_script_builder.h"
#include "api/script/route_buttons.h"
#include "editors/track_types.h"
#include "files/paths/path_strings.h"
#include "runtime/errors.h"
#include "runtime/pixmap.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "sessions/menu/highlight_accessor.h"
#include "sessions/menu/hli_encoder.h"
#include "sessions/menu/menu_param_managers.h"
#include "tree/node_ref.h"

namespace lumora::MediaScript {

namespace {

// First-entry still times equal to this count as endless menus, whose highlight then gets a
// duration of -1.
constexpr int32_t kEndlessStill = 255;
// Horizontal span used when button routing wraps around the screen edge.
constexpr uint16_t kScreenWidth = 720;

// Zero is success; any other result is thrown as a DVD error with the message.
void Check(int32_t result, const std::string& what) {
    if (result != 0) ThrowDVDErrMsg(result, what);
}

// Subpicture parameter numbers.
constexpr int32_t kMetaCommands = 0;
constexpr int32_t kMPEGType = 1;
constexpr int32_t kVideoFormat = 2;
constexpr int32_t kHSize = 3;
constexpr int32_t kVSize = 4;
constexpr int32_t kAspect = 5;

// The display-control commands of a menu subpicture: palette indices 11, 15, 0 and 8 with no
// contrast, so the picture shows only where a highlight gives its pixels colour.
AVTree MenuDisplayCommands(bool ntsc) {
    AVTree commands("SP_DCMetaCmds");
    auto add = [&](const char* name, std::initializer_list<std::pair<const char*, int32_t>> keys) {
        AVTree* command = commands.AddTree(name);
        for (const auto& [key, value] : keys) command->AddIntC(key, value);
        return command;
    };
    add("SetColor", {{"back", 11}, {"pat", 15}, {"e1", 0}, {"e2", 8}});
    add("SetContrast", {{"back", 0}, {"pat", 0}, {"e1", 0}, {"e2", 0}});
    add("SetDisplayArea", {{"top", 2}, {"left", 0}, {"right", 719}, {"bottom", ntsc ? 478 : 574}});
    add("SetImageOffset", {{"topLine", 2}});
    add("SetDisplayOn", {})->AddBoolC("forced", true);
    return commands;
}

// Session file names follow the search pointer reference of the chain, prefixed "SPU_" or "HLI_".
std::string SearchPointerName(const CPGCArrayAccessor& pgc) {
    return pgc.GetSrpIDReference();
}

}  // namespace

// Writes Sources/Subpictures/SPU_<reference>.ses. It creates the session with one subpicture
// stream, names and saves it, then sets the parameters and display commands, encodes the menu's
// picture, and closes the session. The file is then played on the chain for the duration.
void MediaScriptBuilder::CreateSubpictureSessions(CPGCArrayAccessor& pgc, Menu& menu,
                                                  double duration) {
    const std::string name = "SPU_" + SearchPointerName(pgc);
    const std::string path =
        AppendPathComponent(AppendPathComponent(sourcesFolder_, "Subpictures"), name + ".ses");
    const std::shared_ptr<WinPIPixmap> picture = menu.GetSubpicture().Get();
    // A menu without a subpicture picture throws here, before any file is made.
    ThrowIfNil(picture.get());
    {
        DVDSession session;
        DVDStream stream;
        Check(session.Create(path), "cannot create " + path);
        Check(session.NewStream(eSPUStream, stream, false), "cannot add a subpicture to " + path);
        Check(stream.SetName(name), "cannot name the stream of " + path);
        Check(session.Save(), "cannot save " + path);
        auto* params = ThrowIfNil(dynamic_cast<SPUParamManager*>(stream.GetParamManager()));
        params->SetDefaultValueById(kMPEGType, 1);
        params->SetDefaultValueById(kHSize, 720);
        params->SetDefaultValueById(kAspect, 1);
        // Video format 2 with 480 lines for NTSC, 1 with 576 lines for PAL.
        params->SetDefaultValueById(kVideoFormat, IsNTSC() ? 2 : 1);
        params->SetDefaultValueById(kVSize, IsNTSC() ? 480 : 576);
        const AVTree commands = MenuDisplayCommands(IsNTSC());
        const double zero = 0.0;
        // The display-control commands are stored at time 0.0.
        params->SetParamTreeById(kMetaCommands, &commands, &zero);
        Check(stream.SetSPUSourcePixmap(picture.get()), "cannot use the subpicture of " + path);
        Check(stream.Encode(nullptr, nullptr), "cannot encode the subpicture of " + path);
        // The stream handle is emptied before the session is closed.
        stream = DVDStream();
        Check(session.Close(), "cannot close " + path);
    }
    AddSubtitleStream(pgc, path, duration);
}

// Converts each RGB colour to YCrCb. Selection colours fill entries 0-3 and action colours 4-7, so
// action colour 2 lands in entry 6; SetHighlightColours relies on the same indices.
void MediaScriptBuilder::SetMenuPalette(CPGCArrayAccessor& pgc, const ButtonColors& colors) {
    const ButtonColorSet* sets[2] = {&colors.selection, &colors.action};
    for (int set = 0; set < 2; ++set) {
        for (int i = 0; i < 4; ++i) {
            const ButtonColor& color = sets[set]->colors[static_cast<size_t>(i)];
            int32_t y = 0, cr = 0, cb = 0;
            CPGCArrayAccessor::RGBToYCrCb(color.red, color.green, color.blue, y, cr, cb);
            pgc.SetPaletteEntry(set * 4 + i, y, cr, cb);
        }
    }
}

void MediaScriptBuilder::SetHighlightColours(CHighlightAccessor& highlight,
                                             const ButtonColors& colors) {
    // Colour set 1 points at the palette entries that SetMenuPalette fills.
    highlight.SetSelectionColor(1, 0, 1, 2, 3);
    highlight.SetActionColor(1, 4, 5, 6, 7);
    const auto& s = colors.selection.contrasts;
    highlight.SetSelectionContrast(1, s[0], s[1], s[2], s[3]);
    const auto& a = colors.action.contrasts;
    highlight.SetActionContrast(1, a[0], a[1], a[2], a[3]);
}

// For each live menu, finds the chain made earlier and sets its palette. It then builds a
// highlight tree: one rectangle per button, numbered from 1 in button order, a pre-command that
// highlights the default button, forced activation of the auto-action button, and one command
// event per button. Buttons are routed, the tree is encoded into
// Sources/Highlights/HLI_<reference>.ses, and that file is played on the chain's highlight track
// with the events attached.
void MediaScriptBuilder::CreateHighlightSessions() {
    for (const auto& link : project_->GetMenus()) {
        const std::shared_ptr<Menu> menu = link.Get();
        if (menu == nullptr) continue;
        CPGCArrayAccessor pgc = FindPGC(menu->GetPGCID());
        SetMenuPalette(pgc, menu->GetColors());

        AVTreeNodeRef info(new AVTree("HLI"));
        CHighlightAccessor highlight(info.AsTree());
        highlight.SetDefaults();
        SetHighlightColours(highlight, menu->GetColors());

        AVTreeNodeRef events(new AVTreeArray("buttons"));
        CButtonEventAccessor event(events.AsArray(), 0, nullptr);
        const auto defaultButton = menu->GetDefaultButton().Get();
        const auto autoAction = menu->GetAutoActionButton().Get();
        const auto& buttons = menu->GetButtons();
        for (size_t i = 0; i < buttons.size(); ++i) {
            const std::shared_ptr<Button> button = buttons[i].Get();
            // A dead button link throws here, because button numbers are list positions: the third
            // link is button 3.
            ThrowIfNil(button.get());
            const int32_t number = static_cast<int32_t>(i + 1);
            highlight.AddButton();
            CButtonArrayAccessor rect = highlight.GetButton(static_cast<uint32_t>(number), 1);
            rect.SetTop(button->GetTopRef());
            rect.SetLeft(button->GetLeftRef());
            rect.SetBottom(button->GetBottomRef());
            rect.SetRight(button->GetRightRef());
            if (button == defaultButton) {
                CCommandArrayAccessor pre = pgc.GetPreCommandArray(1);
                SetHighlightButtonCommand(AppendCommand(pre), number);
            }
            // Auto-action is forced only on menus that do not stay still forever.
            if (!menu->IsStillForever() && button == autoAction) highlight.SetForceActive(number);
            // One event per button, appended in the same order, so event k belongs to button k +
            // 1.
            event.AppendNamed("");
            FillButtonCommand(event.GetCommandArray().GetCurrent(), *button);
        }
        // Routing wraps across the 720-pixel width and the 480- or 576-line height.
        RouteButtons(highlight, true, kScreenWidth, IsNTSC() ? 480 : 576);
        highlight.SetForceSelect(0);

        const std::string name = "HLI_" + SearchPointerName(pgc);
        const std::string path =
            AppendPathComponent(AppendPathComponent(sourcesFolder_, "Highlights"), name + ".ses");
        CBPArrayAccessor first;
        ThrowIfFalse(pgc.GetEntryPointByNumber(1, first));
        // An endless first still gives -1 for both durations; otherwise the chain's play duration.
        const double duration = first.GetStillTime() != kEndlessStill ? PlayDuration(pgc) : -1.0;
        highlight.SetDuration(duration);
        highlight.SetSelectDuration(duration);
        {
            DVDSession session;
            DVDStream stream;
            Check(session.Create(path), "cannot create " + path);
            Check(session.NewStream(eHLIStream, stream, false),
                  "cannot add a highlight to " + path);
            Check(stream.SetName(name), "cannot name the stream of " + path);
            auto* params = ThrowIfNil(dynamic_cast<HLIParamManager*>(stream.GetParamManager()));
            const double zero = 0.0;
            Check(params->SetParamTreeById(0, info.AsTree(), &zero),
                  "cannot store the highlight of " + path);
            Check(EncodeHLIStream(stream, nullptr, nullptr), "cannot encode " + path);
            stream = DVDStream();
            Check(session.Close(), "cannot close " + path);
        }
        CTrackArrayAccessor track;
        // The menu chain must already have a highlight track; without one the call throws
        // kMissingTrackError.
        if (!pgc.FindTrackOfType(kTrackHilite, track))
            ThrowDVDErrMsg(kMissingTrackError,
                           "menu program chain " + pgc.GetID() + " has no highlight track");
        CStreamArrayAccessor stream = AddStream(path, pgc, track, PlayDuration(pgc));
        stream.SetButtons(event);
    }
}

}  // namespace lumora::MediaScript
