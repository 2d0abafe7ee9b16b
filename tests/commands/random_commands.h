// Well-formed DVD-Video commands made through the builder at random, each with the text that
// dvdunauthor writes when it decodes the word.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "commands/command_builder.h"

namespace lumora::testing {

/// A built word and its expected decoding.
struct BuiltCommand {
    std::uint64_t word;
    std::string decoded;
};

/// Makes random commands of every DVD-Video kind: go-to, links, jumps and calls, set, set
/// system and the three set-compare-link types, with and without comparisons and merged links.
class RandomCommands {
  public:
    explicit RandomCommands(std::uint32_t seed) : mRandom(seed) {}
    BuiltCommand Next();

  private:
    std::uint32_t Pick(std::uint32_t lo, std::uint32_t hi);
    bool Coin() { return Pick(0, 1) == 1; }

    BuiltCommand GoTo();
    BuiltCommand Link();
    BuiltCommand Jump();
    BuiltCommand Set();
    BuiltCommand SetSystem();
    BuiltCommand SetCompareLink();
    BuiltCommand CompareAndSetLinkSIns(bool link_inside);

    /// Makes a link through the builder (the main command, or one to merge), stores it in made
    /// when given, and returns its text.
    std::string MakeLink(bool sub_instruction_only, CLink** made = nullptr);
    /// Sets an operator, a general compare register and an immediate or register operand.
    std::string CompareWithValue(CInstruction& instruction);
    /// The same with a register operand only.
    std::string CompareRegisters(CInstruction& instruction);
    /// A register source (general or system) set into slot B; returns its name.
    std::string SourceRegister(CInstruction& instruction);
    /// Merges a link into a set or set system without comparison, compares, or leaves it plain.
    std::string CompareOrMergeLink(CInstruction& instruction, const std::string& statement,
                                   bool immediate_compare);

    std::mt19937 mRandom;
    CCommandBuilder mBuilder;
};

}  // namespace lumora::testing
