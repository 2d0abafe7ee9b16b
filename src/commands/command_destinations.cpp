// The links of the command compiler and the look-ups that turn element names into the numbers
// of search pointers, parts of title, programs and cells.
#include <string>

#include "commands/command_codes.h"
#include "commands/command_compiler.h"
#include "commands/command_operand_checks.h"
#include "editors/domain_code.h"
#include "editors/editor_arrays.h"

namespace lumora {
namespace {

// The components' code of LinkCode12 with a button, which is written as link code 12.
constexpr std::uint32_t kLinkCode12WithButton = 14;

// Keeps only the low 16 bits, so the type and code comparisons below see 0x10006 as 6.
constexpr std::uint32_t Low16(std::uint32_t value) {
    return value & 0xFFFF;
}

// These are the domains whose chains are numbered by search pointers. The first-play chain and any
// other domain fall outside them, and PGCNumberInThisDomain then gives 0.
bool HasSearchPointers(std::uint32_t domain) {
    return domain == kDomainVMGMenu || domain == kDomainVTSMenu || domain == kDomainTitle ||
           domain == kDomainAMGMenu;
}

}  // namespace

// The link-with-compare check runs first, so a refused combination throws before any look-up of
// the script. Each case builds the builder's link from range-checked operands, and the button
// operand comes from LinkButton. Only the chain link and plain code 12 go without a button. A code
// that matches no case yields null.
CLink* CCommandCompiler::BuildLink(std::uint32_t code) {
    const Components& c = mComponents;
    // Only command types 6, 7 and 8 may have both a link type and a comparison. For example, type
    // 3 with link type 1 and comparison 2 throws.
    const std::uint32_t commandType = Low16(c.GetCommandType());
    if (c.GetLinkType() != 0 && Low16(c.GetComparisonType()) != 0 && commandType != 6 &&
        commandType != 7 && commandType != 8)
        throw CCmndInfoException(
            "Attempt to combine link and compare in command when not allowed.");

    const std::string destination = c.GetMainDestination();
    switch (Low16(code)) {
        case kLinkSIns:
            return LinkSIns(
                CheckedOperand("link sub-instruction", c.GetLinkSIns(), 0, kMaxLinkSubInstruction),
                LinkButton());
        case kLinkTKN:
            if (mAudio == nullptr)
                throw CCmndInfoException("LinkTKN is only allowed in DVD Audio PGCs.");
            return LinkTKN(CheckedOperand("track", c.GetDestinationTrack(), 0, kMaxProgramOrCell),
                           LinkButton());
        case kLinkDLISTN: {
            if (mAudio == nullptr)
                throw CCmndInfoException("LinkDLISTN is only allowed in DVD Audio PGCs.");
            // A negative number means no display list has that name.
            const std::int32_t list = mAudio->FindDisplayListNumber(destination);
            if (list < 0) throw CCmndInfoException("Failed to find DLIST " + destination);
            return LinkDLISTN(CheckedOperand("display list", static_cast<std::uint32_t>(list), 0,
                                             kMaxProgramOrCell),
                              LinkButton());
        }
        case kLinkPGCN:
            // A chain without search pointers gives 0 here, which the lower bound 1 refuses.
            return LinkPGCN(CheckedOperand("program chain number",
                                           PGCNumberInThisDomain(destination), 1, kMaxPGCNumber));
        case kLinkPTTN: {
            const std::uint32_t part = mRoot.GetPTTIndexOfEntryPoint(mPGC.GetVtsIDReference(),
                                                                     mPGC.GetName(), destination);
            return LinkPTTN(CheckedOperand("part of title", part, 1, kMaxPartOfTitle),
                            LinkButton());
        }
        case kLinkPGN: {
            // On a video chain an empty destination leaves program 0, which the range 0..1023 lets
            // through. A named destination must be an entry point of this chain, and the program
            // is that entry point's number.
            std::int32_t program = 0;
            if (mAudio != nullptr) {
                program = mAudio->FindProgramNumber(destination);
                if (program < 0) throw CCmndInfoException("Failed to find program " + destination);
            } else if (!destination.empty()) {
                EntryPointEditor entry;
                if (!mPGC.FindEntryPoint(destination, entry).IsValid())
                    throw CCmndInfoException("Failed to find program " + destination);
                program = entry.GetNumber();
            }
            return LinkPGN(CheckedOperand("program", static_cast<std::uint32_t>(program), 0,
                                          kMaxProgramOrCell),
                           LinkButton());
        }
        case kLinkCN: {
            std::int32_t cell = 0;
            const std::string cellName = c.GetSubDestination();
            // An audio chain looks the cell up by program name and cell name. A negative result
            // means there is no match.
            if (mAudio != nullptr) {
                cell = mAudio->FindCellNumber(destination, cellName);
                if (cell < 0)
                    throw CCmndInfoException("Failed to find cell " + cellName + " in program " +
                                             destination);
            } else if (!destination.empty()) {
                EntryPointEditor entry;
                if (!mPGC.FindEntryPoint(destination, entry).IsValid())
                    throw CCmndInfoException("Failed to find cell/program " + destination);
                // The cell is the entry point's 0-based position in its parent plus one, so
                // position 2 gives cell 3.
                cell = static_cast<std::int32_t>(entry.GetIndexInParent()) + 1;
            }
            return LinkCN(
                CheckedOperand("cell", static_cast<std::uint32_t>(cell), 0, kMaxProgramOrCell),
                LinkButton());
        }
        case kLinkCode10:
            return LinkCode10(CheckedRegister("register", c.GetGPRMDestination(), false),
                              LinkButton());
        case kLinkCode11:
            return LinkCode11(CheckedRegister("register", c.GetGPRMDestination(), false),
                              LinkButton());
        // Code 12 takes no button. The components' code 14 gives the same link with a button.
        case kLinkCode12:
            return LinkCode12(CheckedRegister("register", c.GetGPRMDestination(), false));
        case kLinkCode12WithButton:
            return LinkCode12WithButton(CheckedRegister("register", c.GetGPRMDestination(), false),
                                        LinkButton());
        case kLinkCode15:
            return LinkCode15(CheckedRegister("register", c.GetGPRMDestination(), false),
                              LinkButton());
        default:
            return nullptr;
    }
}

// Refused above 63 because a link with a button keeps the button in 6 bits (10..15).
std::uint32_t CCommandCompiler::LinkButton() const {
    return CheckedOperand("button", mComponents.GetHighlightButton(), 0, kMaxButton);
}

std::uint32_t CCommandCompiler::DomainOfThisPGC() const {
    return mPGC.IsValid() ? static_cast<std::uint32_t>(mPGC.GetDomainCode()) : 0;
}

// Finds the language unit holding this chain's search pointer reference, in the video manager,
// title set or audio manager menus as the domain says, and returns its language code. Other
// domains, title included, give 0.
std::uint16_t CCommandCompiler::LanguageCodeOfThisPGC() {
    const std::string srp = mPGC.IsValid() ? mPGC.GetSrpIDReference() : std::string();
    LUEditorArray units;
    switch (DomainOfThisPGC()) {
        case kDomainVMGMenu: {
            VMGEditor manager;
            return mRoot.GetVMG(manager).GetLUArray(units).GetLanguageCodeOfSRP(srp);
        }
        case kDomainVTSMenu: {
            VTSEditor titleSet;
            VTSMEditor menus;
            // The title set menus are reached through the title set that this chain refers to.
            return mRoot.FindVTS(mPGC.GetVtsIDReference(), titleSet)
                .GetVTSM(menus)
                .GetLUArray(units)
                .GetLanguageCodeOfSRP(srp);
        }
        case kDomainAMGMenu: {
            AMGEditor manager;
            return mRoot.GetAMG(manager).GetLUArray(units).GetLanguageCodeOfSRP(srp);
        }
        default:
            return 0;
    }
}

std::uint32_t CCommandCompiler::PGCNumberInThisDomain(const std::string& pgcKey) {
    const std::uint32_t domain = DomainOfThisPGC();
    // The first-play chain and chains of no domain have no search pointers to number: the
    // number stays 0, which the caller refuses.
    if (!HasSearchPointers(domain)) return 0;
    // The number is the search pointer index that the root gives the key within this domain, title
    // set and language. For the title domain the language passed is 0.
    return mRoot.GetSRPIndexOfPGC(static_cast<std::int32_t>(domain), mPGC.GetVtsIDReference(),
                                  LanguageCodeOfThisPGC(), pgcKey);
}

// Numbers the chain named by the main destination, wherever it is found. Its search pointer
// reference is resolved in the audio manager menus when this chain is an audio manager menu, and
// otherwise in the video manager menus, with an empty title set reference. A result outside
// 1..32767 throws.
std::uint32_t CCommandCompiler::ManagerMenuPGCNumber() {
    PGCEditor target;
    const std::string srp =
        mRoot.FindPGC(mComponents.GetMainDestination(), target).GetSrpIDReference();
    const bool audioManager = DomainOfThisPGC() == kDomainAMGMenu;
    LUEditorArray units;
    std::uint16_t language = 0;
    if (audioManager) {
        AMGEditor manager;
        language = mRoot.GetAMG(manager).GetLUArray(units).GetLanguageCodeOfSRP(srp);
    } else {
        VMGEditor manager;
        language = mRoot.GetVMG(manager).GetLUArray(units).GetLanguageCodeOfSRP(srp);
    }
    const std::uint32_t number =
        mRoot.GetSRPIndex(audioManager ? kDomainAMGMenu : kDomainVMGMenu, "", language, srp);
    return CheckedOperand("program chain number", number, 1, kMaxPGCNumber);
}

std::uint32_t CCommandCompiler::EntryPointPosition(const std::string& entryKey) {
    EntryPointEditor entry;
    mPGC.GetEntryPointByKey(entryKey, entry);
    // Gives the 1-based position in the parent, so index 0 gives 1.
    return static_cast<std::uint32_t>(entry.GetIndexInParent()) + 1;
}

}  // namespace lumora
