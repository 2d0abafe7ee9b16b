// Turns one command element of the authoring script into its navigation command word.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "commands/command_audio_context.h"
#include "commands/command_builder.h"
#include "editors/element_editors.h"
#include "editors/generated/commands_const_editors.h"
#include "editors/lm_editor.h"

namespace lumora {

/// Why a command cannot be compiled; the compiler reports it as "Command Builder error : " and
/// the reason.
class CCmndInfoException : public std::runtime_error {
  public:
    explicit CCmndInfoException(const std::string& reason) : std::runtime_error(reason) {}
    const std::string& GetDetail() const { return mDetail; }

  private:
    std::string mDetail;
};

/// Compiles the "components" of one command element into the word, resolving the element names
/// that give destinations into the numbers the disc uses, and stores the word as the element's
/// "command" with "isCompiled" true. One compiler per command; `Compile` once.
class CCommandCompiler : public CCommandBuilder {
  public:
    /// A command of the program chain: pre, post, cell or button command.
    CCommandCompiler(const CommandEditor& command, const PGCEditor& pgc);
    /// A button command of a still of the audio zone, numbered through the plan (not owned).
    CCommandCompiler(const CommandEditor& command, const CommandAudioContext* audio);

    /// Compiles and stores the word. A command that cannot be compiled raises
    /// "Command Builder error : " and the reason; failed look-ups of the script raise their own
    /// errors. On any failure "command" and "isCompiled" are left as they were.
    void Compile();
    /// Makes the link of the code through the builder; null for a code that makes no link.
    CLink* BuildLink(std::uint32_t code);

  private:
    using Components = AuthorCore::ConstComponentsEditor;

    /// Makes the instruction the components describe; false for command type 0 (nothing).
    bool MakeInstruction(std::uint32_t commandType);
    void MakeGoTo();
    void MakeLink();
    void MakeJump();
    void MakeSet();
    void MakeSetSystem();
    void MakeSetCompareLink(std::uint32_t commandType);
    void MergeLink();

    // Operands.
    void CompareWithValueOrRegister(CInstruction& instruction);
    void CompareRegisters(CInstruction& instruction);
    void SetSource(CInstruction& instruction);
    std::uint32_t LinkButton() const;

    // Destinations resolved through the script.
    std::uint32_t DomainOfThisPGC() const;
    std::uint16_t LanguageCodeOfThisPGC();
    /// The search pointer number of the program chain in this chain's domain and language unit.
    std::uint32_t PGCNumberInThisDomain(const std::string& pgcKey);
    /// The number of a video or audio manager menu chain, for JumpSS and CallSS.
    std::uint32_t ManagerMenuPGCNumber();
    std::uint32_t EntryPointPosition(const std::string& entryKey);

    CommandEditor mCommand;
    PGCEditor mPGC;
    LMEditor mRoot;
    const CommandAudioContext* mAudio = nullptr;
    Components mComponents;
};

}  // namespace lumora
