#pragma once

#include <cstdint>
#include <string>

namespace lumora {

/// One kind of file for a chooser's type list: a description, ';'-separated wildcard patterns
/// and a four-character Mac file type (0 when none).
class FileFlavor {
  public:
    FileFlavor() = default;
    FileFlavor(std::string description, uint32_t type, std::string pattern)
        : description_(std::move(description)), type_(type), pattern_(std::move(pattern)) {}

    /// The type becomes the argument; description and pattern are emptied.
    void SetType(uint32_t type);
    /// The description becomes the argument; type and pattern are emptied.
    void SetDescription(std::string description);
    /// Copies type, description and pattern.
    void Assign(const FileFlavor& other) { *this = other; }
    /// Equal types and descriptions; patterns are not compared.
    bool Equals(const FileFlavor& other) const;
    const std::string& Description() const { return description_; }
    uint32_t Type() const { return type_; }
    const std::string& Pattern() const { return pattern_; }

  private:
    std::string description_;
    uint32_t type_ = 0;
    std::string pattern_;
};

}  // namespace lumora
