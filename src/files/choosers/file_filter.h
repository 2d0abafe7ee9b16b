#pragma once

namespace lumora {

class FileSpec;

/// The filter a chooser may apply to what it offers.
class FileFilter {
  public:
    virtual ~FileFilter() = default;
    /// Whether the entry may be chosen; the base accepts everything.
    virtual bool Accept(const FileSpec& entry) const;
    /// Whether the filter restricts the choice at all; the base does not.
    virtual bool Restricts() const { return false; }
};

}  // namespace lumora
