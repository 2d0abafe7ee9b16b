/*
 * Fills one program chain information record (PGCI) from a planned program chain node and the
 * script's program chain found under the node's reference. The constructor resolves that script
 * chain and fails when it is absent; Fill then runs a fixed sequence of time map check, general
 * information (play time, user operations, stream controls, navigation links, palette), command
 * table, program map, cell tables and a final palette reset. The cell tables read the command
 * table's cell command count, so the command table must be filled first. MakeProgramChainFiller
 * hands every chain one shared video format cache, so each domain's format is worked out once per
 * run.
 */
#include "navigation/pgc_filler.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "build/build_log.h"
#include "commands/command_compiler.h"
#include "editors/domain_code.h"
#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/generated/program_chains_const_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_stream_info.h"
#include "editors/track_editor.h"
#include "editors/track_types.h"
#include "navigation/pgc_field_rules.h"
#include "navigation/time_map_interval.h"
#include "planning/block_node.h"
#include "planning/cell_node.h"
#include "planning/nav_plan.h"
#include "planning/vob_node.h"
#include "planning/volume_plan.h"
#include "records/pgci.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// The audio control table always gets exactly this many entries; entries past the script's count
// are written as unavailable.
constexpr size_t kAudioStreams = 8;
// Subpicture streams are numbered 1 to 32 here, each filling entry number minus one.
constexpr size_t kSubpictureStreams = 32;
constexpr size_t kPaletteEntries = 16;
// Upper limit passed to SetChecked for the next and previous chain numbers; the go-up number gets
// the wider limit below.
constexpr uint64_t kMaxLinkedPGC = 0x7FFF;
constexpr uint64_t kMaxGoUpPGC = 0xFFFF;

// Every new record element goes through here: it is attached to its holder and cleared before
// filling, and the same element is returned so the call can sit inside the fill call.
template <class Element, class Holder>
Element& AttachCleared(Element& element, Holder* holder) {
    element.Attach(nullptr, holder);
    element.Clear();
    return element;
}

// The 1-based position of the search pointer of the key in the array; a key the array lacks
// cannot be linked to.
template <class Array>
uint32_t PointerNumber(const Array& pointers, const std::string& key, const std::string& pgcRef,
                       const char* where) {
    // Linear scan where the first matching name wins; numbering starts at 1 so 0 can mean no link,
    // e.g. a key at index 2 gives 3.
    for (size_t i = 0; i < pointers.GetCount(); ++i)
        if (pointers.At(i).GetName() == key) return static_cast<uint32_t>(i + 1);
    ThrowRuntimeError("Program chain \"" + pgcRef + "\" links to search pointer \"" + key +
                      "\", which " + where + " does not have.");
}

// Fails only when the chain's language has no menu language unit; otherwise numbers the key among
// that unit's menu search pointers.
uint32_t MenuPointerNumber(LUEditor unit, const std::string& key, const std::string& pgcRef) {
    if (!unit.IsValid())
        ThrowRuntimeError("Program chain \"" + pgcRef +
                          "\" has no menu language unit of its language to link in.");
    MenuSRPEditorArray pointers;
    unit.GetSRPArray(pointers);
    return PointerNumber(pointers, key, pgcRef, "its language unit");
}

// Names of the linked search pointers; an empty name means no link and leaves that number 0.
struct Links {
    std::string next, previous, goUp;
};

// Returns an empty list when the chain has no "track" children, so every subpicture stream then
// counts no decode types.
std::vector<TrackEditor> SubpictureTracks(PGCEditor& pgc) {
    std::vector<TrackEditor> list;
    if (!pgc.HasChild("track")) return list;
    TrackEditorArray tracks;
    for (TrackEditor track : pgc.GetTrackArray(tracks))
        if (track.GetTrackTypeIndex() == kTrackSubpicture) list.push_back(track);
    return list;
}

// The command is compiled in the chain's context before its 64-bit value is read into the slot.
void CompileInto(CMD& slot, CommandEditor command, const PGCEditor& pgc) {
    CCommandCompiler(command, pgc).Compile();
    slot.command.Set64(command.GetCommand());
}

}  // namespace

CPGCFiller::CPGCFiller(CVolumePlan& plan, PGCI& pgci, PGCNode& planPGC, bool ntsc,
                       int32_t domainKind)
    : plan_(plan), pgci_(pgci), node_(planPGC), ntsc_(ntsc), domain_kind_(domainKind) {
    // The plan node's reference is the only key to the script chain; an unknown one fails here,
    // before anything is written.
    plan_.Editor().FindPGC(node_.Ref(), pgc_);
    if (!pgc_.IsValid())
        ThrowRuntimeError("The planned program chain \"" + node_.Ref() +
                          "\" is not in the script.");
}

// The order matters: FillCellTables checks cell command numbers against the table FillCommandTable
// built, and CheckPalette runs last so it can zero the palette FillPalette wrote.
void CPGCFiller::Fill() {
    CheckTimeMapInterval();
    FillGeneralInformation();
    FillCommandTable();
    FillProgramMap();
    FillCellTables();
    CheckPalette();
}

void CPGCFiller::CheckTimeMapInterval() {
    // The cache is null unless SetVideoFormatCache was called before.
    lumora::CheckTimeMapInterval(pgc_, cache_);
}

void CPGCFiller::FillGeneralInformation() {
    PGC_GI& info = pgci_.PGC_GI;
    SetPlaybackTime(info.PGC_PB_TM, node_.PlayTime(), ntsc_);
    const AuthorCore::ConstPGCEditor script(pgc_);
    // One flag per user operation bit the script defines, copied by index; SetUserOperations
    // places them by domain kind.
    std::vector<bool> uop(script.GetUOPCount());
    for (uint32_t b = 0; b < uop.size(); ++b) uop[b] = script.GetUOP(b);
    SetUserOperations(info.PGC_UOP_CTL, uop, domain_kind_);
    FillStreamControls();
    FillNavigationControl();
    FillPalette();
}

void CPGCFiller::FillStreamControls() {
    PGC_GI& info = pgci_.PGC_GI;
    const AuthorCore::ConstPGCEditor script(pgc_);
    const auto audio = script.GetPGC_AST_CTLT();
    for (size_t n = 0; n < kAudioStreams; ++n) {
        PGC_AST_CTLT& entry = info.PGC_AST_CTLT[n];
        // An entry is available only when the script has it and flags it; e.g. with two script
        // entries, entries 2 to 7 get 0 and stream number 0.
        const bool available = n < audio.GetCount() && audio.At(n).GetAvailabilityFlag();
        entry.available.Set(available ? 1 : 0);
        entry.streamNumber.SetChecked(available ? audio.At(n).GetDecodingAudioStreamNumber() : 0,
                                      "Decoding audio stream number");
    }

    const std::vector<TrackEditor> tracks = SubpictureTracks(pgc_);
    // Distinct decode types over all subpicture tracks; e.g. tracks of types wide, letterbox, wide
    // give 2, and that count goes into every stream's control.
    std::set<int32_t> decodeTypes;
    for (const TrackEditor& track : tracks) decodeTypes.insert(track.GetDecodeTypeCode());
    bool ntsc = true;
    bool aspectNotTwo = true;
    // Only aspectNotTwo is used below: a domain whose format reports it false marks every stream
    // as wide video.
    GetPGCDomainVideoFormat(pgc_, ntsc, aspectNotTwo, cache_);
    const auto subpicture = script.GetPGC_SPST_CTLT();
    for (uint32_t i = 1; i <= kSubpictureStreams; ++i) {
        SubpictureControl control;
        control.i = i;
        // Streams past the script's count keep the default control apart from the decode type
        // count and the wide video flag.
        if (i <= subpicture.GetCount()) {
            const auto entry = subpicture.At(i - 1);
            control.available = entry.GetAvailabilityFlag();
            // An entry that is not available is all zero, as readers of the table expect.
            control.number4x3 = control.available ? entry.GetDecodingSPStream4To3() : 0;
        }
        control.c = static_cast<uint32_t>(decodeTypes.size());
        // A track belongs to stream i when its logical sequence equals i; a letterbox track sets
        // letterbox, and any type other than wide or letterbox sets other.
        for (const TrackEditor& track : tracks) {
            if (track.GetLogicalSequence() != i) continue;
            const int32_t type = track.GetDecodeTypeCode();
            if (type == kDecodeLetterbox) control.letterbox = true;
            if (type != kDecodeWide && type != kDecodeLetterbox) control.other = true;
        }
        control.wideVideo = !aspectNotTwo;
        SetSubpictureControl(info.PGC_SPST_CTLT[i - 1], control);
    }
}

void CPGCFiller::FillNavigationControl() {
    PGC_NV_CTL& control = pgci_.PGC_GI.PGC_NV_CTL;
    const AuthorCore::ConstNavigationControlEditor script =
        AuthorCore::ConstPGCEditor(pgc_).GetPGC_NV_CTL();
    Links links;
    uint32_t mode = 0;
    uint32_t still = 0;
    // Without a navigation control element all links, the mode and the still time stay 0.
    if (script.IsValid()) {
        links = {script.GetSrpIDReferenceNextPGCN(), script.GetSrpIDReferencePreviousPGCN(),
                 script.GetSrpIDReferenceGoUpPGCN()};
        mode = script.GetPGPlaybackMode();
        still = script.GetStillTime();
    }
    LMEditor& root = plan_.Editor();
    const std::string& ref = node_.Ref();
    // A chain whose plan node has no owner looks up language 0.
    const uint16_t language =
        node_.Owner() != nullptr ? static_cast<uint16_t>(node_.Owner()->LangCode()) : 0;
    uint32_t next = 0, previous = 0, goUp = 0;
    // The title domain resolves all three links among its title set's title search pointers; the
    // title set and manager menus resolve only go-up, and skip the language unit lookup entirely
    // when there is none; the audio manager menu resolves all three in its language unit; any
    // other domain writes 0 for all.
    switch (pgc_.GetDomainCode()) {
        case kDomainTitle: {
            VTSEditor set;
            root.FindVTS(pgc_.GetVtsIDReference(), set);
            TitleSRPEditorArray pointers;
            set.GetTitleSRPArray(pointers);
            const char* where = "its title set";
            if (!links.next.empty()) next = PointerNumber(pointers, links.next, ref, where);
            if (!links.previous.empty())
                previous = PointerNumber(pointers, links.previous, ref, where);
            if (!links.goUp.empty()) goUp = PointerNumber(pointers, links.goUp, ref, where);
            break;
        }
        case kDomainVTSMenu: {
            if (links.goUp.empty()) break;
            VTSEditor set;
            root.FindVTS(pgc_.GetVtsIDReference(), set);
            LUEditor unit;
            goUp = MenuPointerNumber(set.FindMenuLanguageUnit(language, unit), links.goUp, ref);
            break;
        }
        case kDomainVMGMenu: {
            if (links.goUp.empty()) break;
            VMGEditor vmg;
            LUEditor unit;
            root.GetVMG(vmg).FindMenuLanguageUnit(language, unit);
            goUp = MenuPointerNumber(unit, links.goUp, ref);
            break;
        }
        case kDomainAMGMenu: {
            AMGEditor amg;
            LUEditor unit;
            // An invalid unit fails only once MenuPointerNumber is asked for a link, so a chain
            // without links needs no language unit.
            root.GetAMG(amg).FindLanguageUnit(language, unit);
            if (!links.next.empty()) next = MenuPointerNumber(unit, links.next, ref);
            if (!links.previous.empty()) previous = MenuPointerNumber(unit, links.previous, ref);
            if (!links.goUp.empty()) goUp = MenuPointerNumber(unit, links.goUp, ref);
            break;
        }
        default:
            break;
    }
    control.NEXT_PGCN.SetChecked(next, "Next program chain number", kMaxLinkedPGC);
    control.PREV_PGCN.SetChecked(previous, "Previous program chain number", kMaxLinkedPGC);
    control.GoUp_PGCN.SetChecked(goUp, "Go-up program chain number", kMaxGoUpPGC);
    control.PG_PB_MODE.SetChecked(mode, "Program playback mode (\"PGPlaybackMode\")");
    // The still time field depends on the playback mode as well as the script's still time.
    control.PGC_STILL_TM.Set(StillTimeField(mode, still, "stillTime"));
}

void CPGCFiller::FillPalette() {
    const auto palette = AuthorCore::ConstPGCEditor(pgc_).GetPGC_PLT();
    // At most 16 colours are copied; script colours past 16 are ignored and entries past the
    // script's count are left untouched.
    for (size_t n = 0; n < kPaletteEntries && n < palette.GetCount(); ++n) {
        const auto colour = palette.At(n);
        PGC_SP_PLT& entry = pgci_.PGC_GI.PGC_SP_PLT[n];
        entry.Y.SetChecked(colour.GetLuminance(), "Palette luminance");
        entry.Cr.SetChecked(colour.GetCr(), "Palette Cr");
        entry.Cb.SetChecked(colour.GetCb(), "Palette Cb");
    }
}

void CPGCFiller::FillCommandTable() {
    CommandArray pre, post;
    // The pre and post command arrays stay empty when the chain has no such children.
    if (pgc_.HasChild("PreCommand")) pgc_.GetPreCommands(pre);
    if (pgc_.HasChild("PostCommand")) pgc_.GetPostCommands(post);
    std::vector<EntryPointEditor> withCommands;
    if (pgc_.HasChild("entryPoint")) {
        EntryPointEditorArray entries;
        for (EntryPointEditor entry : pgc_.GetEntryPointArray(entries))
            if (entry.GetCellCommandCount() != 0) withCommands.push_back(entry);
    }
    const size_t count = pre.GetCount() + post.GetCount() + withCommands.size();
    // A chain with no commands at all gets no command table.
    if (count == 0) return;
    pgci_.PGC_CMDT.resize(1);
    PGC_CMDT& table = AttachCleared(pgci_.PGC_CMDT[0], &pgci_);
    // Example: two pre commands, one post command and one entry point with commands give 4
    // commands, so the value is 8 × 4 + 7 = 39.
    table.PGC_CMDTI.PGC_CMDT_EA.SetChecked(8 * count + 7, "Bytes of a command table");
    table.PRE_CMD.resize(pre.GetCount());
    for (size_t n = 0; n < pre.GetCount(); ++n)
        CompileInto(AttachCleared(table.PRE_CMD[n], &table), pre.At(n), pgc_);
    table.POST_CMD.resize(post.GetCount());
    for (size_t n = 0; n < post.GetCount(); ++n)
        CompileInto(AttachCleared(table.POST_CMD[n], &table), post.At(n), pgc_);
    // Cell commands follow the script order of the entry points that carry at least one.
    table.C_CMD.resize(withCommands.size());
    for (size_t n = 0; n < withCommands.size(); ++n) {
        EntryPointEditor& entry = withCommands[n];
        CommandArray commands;
        entry.GetCellCommands(commands);
        CompileInto(AttachCleared(table.C_CMD[n], &table), commands.At(0), pgc_);
        // A cell holds one command number: the commands after the first are not played.
        if (commands.GetCount() > 1)
            BuildLog::WriteRaw("Entry point \"" + entry.GetName() + "\" of program chain \"" +
                               node_.Ref() + "\" has " + std::to_string(commands.GetCount()) +
                               " cell commands; only the first is used.\n");
    }
}

void CPGCFiller::FillProgramMap() {
    // A chain without programs gets no program map.
    if (node_.PGs().empty()) return;
    pgci_.PGC_PGMAP.resize(1);
    lumora::FillProgramMap(AttachCleared(pgci_.PGC_PGMAP[0], &pgci_), node_);
}

void CPGCFiller::FillCellTables() {
    const uint32_t cells = node_.CellCount();
    // A chain without cells gets neither table, which makes CheckPalette zero the palette.
    if (cells == 0) return;
    pgci_.C_PBIT.resize(1);
    pgci_.C_POSIT.resize(1);
    C_PBIT& playback = AttachCleared(pgci_.C_PBIT[0], &pgci_);
    C_POSIT& positions = AttachCleared(pgci_.C_POSIT[0], &pgci_);
    playback.C_PBI.resize(cells);
    positions.C_POSI.resize(cells);

    // Title chains take their title's angle count; menu chains count one angle.
    int64_t angles = 1;
    if (pgc_.GetDomainCode() == kDomainTitle) {
        TTEditor title;
        angles = pgc_.GetTitle(title).GetAGL_Ns();
    }
    // A cell's command number names a slot of the command table filled before.
    const size_t cellCommands = pgci_.PGC_CMDT.empty() ? 0 : pgci_.PGC_CMDT[0].C_CMD.size();
    const CBlockNode* previousBlock = nullptr;
    uint32_t c = 0;
    size_t n = 0;
    // n runs across all programs, so playback and position entries follow program order, then cell
    // order within each program.
    for (const PGNode& program : node_.PGs()) {
        for (const PGCellRef& ref : program.CellRefs()) {
            const CCellNode& cell = ref.FindCell();
            const CVNode& vob = *cell.Owner();
            const CBlockNode* block = vob.Owner();
            // c counts the cells in a row that share one block; e.g. cells in blocks A, A, A, B
            // get 0, 1, 2, 0.
            c = block == previousBlock ? c + 1 : 0;
            previousBlock = block;
            CellPlaySetting setting;
            // A cell whose VOB has no block is played as contiguous.
            setting.blockType = block != nullptr ? block->BlockType() : CBlockNode::kContiguous;
            setting.c = c;
            setting.angles = angles;
            setting.ntsc = ntsc_;
            setting.domainKind = domain_kind_;
            // Command 0 and numbers up to the cell command count are accepted; a larger number
            // fails before the cell's entries are written.
            if (ref.CellCommand() > cellCommands)
                ThrowError("Internal error: cell " + std::to_string(n + 1) +
                           " of program chain \"" + node_.Ref() + "\" names cell command " +
                           std::to_string(ref.CellCommand()) + " of " +
                           std::to_string(cellCommands) + ".");
            FillCellPlayback(AttachCleared(playback.C_PBI[n], &playback), ref, vob, cell, setting);
            C_POSI& position = AttachCleared(positions.C_POSI[n], &positions);
            position.C_VOB_IDN.SetChecked(vob.ID(), "VOB identifier");
            position.C_IDN.SetChecked(cell.ID(), "Cell identifier");
            ++n;
        }
    }
}

void CPGCFiller::CheckPalette() {
    // A chain with at least one cell playback entry keeps the palette FillPalette wrote.
    if (!pgci_.C_PBIT.empty() && !pgci_.C_PBIT[0].C_PBI.empty()) return;
    for (PGC_SP_PLT& colour : pgci_.PGC_GI.PGC_SP_PLT) {
        colour.Y.Set(0);
        colour.Cr.Set(0);
        colour.Cb.Set(0);
    }
}

// The cache is shared through the returned function's captures and lives as long as it does, while
// the plan is captured by reference and must outlive it; each call builds a fresh filler, so
// nothing but the cache carries over between chains.
PGCFillFunction MakeProgramChainFiller(CVolumePlan& plan) {
    auto cache = std::make_shared<DomainVideoFormatCache>();
    return [&plan, cache](PGCI& record, PGCNode& node, bool ntsc, PGCDomainKind domain) {
        CPGCFiller filler(plan, record, node, ntsc, static_cast<int32_t>(domain));
        filler.SetVideoFormatCache(cache.get());
        filler.Fill();
    };
}

}  // namespace lumora
