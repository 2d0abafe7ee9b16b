// Well-formed command elements made at random for the program chain pgc3 of the compiler
// script, each with the text that dvdunauthor writes for the word they compile to.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace lumora::testing {

/// The components of one command element and dvdunauthor's reading of its compiled word.
struct ComponentsCase {
    std::string components;
    std::string decoded;
};

/// Go-to, link, jump and call, set, set system and the three set-compare-link types, with
/// destinations among pgc3's neighbours (kCompilerScript) and with and without comparisons.
class RandomComponents {
  public:
    explicit RandomComponents(std::uint32_t seed) : mRandom(seed) {}
    ComponentsCase Next();

  private:
    std::uint32_t Pick(std::uint32_t lo, std::uint32_t hi);
    bool Coin() { return Pick(0, 1) == 1; }
    template <class T, std::size_t N>
    const T& OneOf(const T (&items)[N]) {
        return items[Pick(0, N - 1)];
    }

    ComponentsCase GoTo();
    ComponentsCase Link();
    ComponentsCase Jump();
    ComponentsCase Set();
    ComponentsCase SetSystem();
    ComponentsCase SetCompareLink(std::uint32_t commandType);

    /// A link of any kind (or a sub-instruction only) under the key that names its code;
    /// appends its keys and returns its text.
    std::string MakeLink(bool subInstructionOnly, const char* codeKey, std::string& keys);
    /// A comparison with an immediate value or a register; appends its keys, returns the
    /// condition.
    std::string CompareWithValue(std::string& keys);
    std::string CompareRegisters(std::string& keys);
    /// The source of a set: an immediate value when direct, else a register.
    std::string Source(bool direct, std::string& keys);

    std::mt19937 mRandom;
};

}  // namespace lumora::testing
