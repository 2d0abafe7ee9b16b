#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/errors.h"

namespace lumora {

/// A constant user-facing message: code, domain and built-in English text; message files may
/// give another text for the same domain and code.
class CorvoMessage {
  public:
    constexpr CorvoMessage(int32_t code, ErrorDomain domain, const char* text)
        : code_(code), domain_(domain), text_(text) {}
    virtual ~CorvoMessage() = default;

    virtual int32_t GetCode() const { return code_; }
    /// The built-in English text.
    virtual const char* GetText() const { return text_; }
    /// True when the codes are equal (domains are not compared).
    virtual bool SameCode(const CorvoMessage& other) const { return code_ == other.GetCode(); }
    ErrorDomain GetDomain() const { return domain_; }

    /// Throws a BR_X of the message's domain and code whose message is the message-file text (or
    /// the built-in one) followed by ": " and the detail, when there is one.
    [[noreturn]] virtual void Raise(std::string_view detail) const;

  private:
    int32_t code_;
    ErrorDomain domain_;
    const char* text_;
};

/// The message files searched for a domain, in order; an unknown domain has none.
std::vector<std::string> GetMessageFilesOfDomain(ErrorDomain domain);

/// The UTF-8 text of the code in the message file at the path; empty when absent or unreadable.
std::string ReadMessageEntry(int32_t code, const std::string& path);

/// The first text, then " (possible other causes are " and the others quoted, joined by ", ", ")".
std::string JoinMessageTexts(const std::vector<std::string>& texts);

/// Appends " (<short domain name>, <code>)", or " (<code>)" for a domain without a short name.
void AppendCodeSuffix(std::string& text, int32_t code, ErrorDomain domain);

/// Overrides the "Error Strings" folder (beside the executable by default) and resets the
/// process-wide finder's search folders to it; empty restores the default.
void SetErrorStringsFolder(std::string folder);

/// The "Error Strings" folder with a trailing '/': the override, or beside /proc/self/exe.
std::string GetErrorStringsFolder();

/// Looks messages up in "Error Strings/English/" of its search folders; one process-wide
/// instance (`Instance`).
class CErrorMessageFinder {
  public:
    CErrorMessageFinder();

    /// The process-wide finder.
    static CErrorMessageFinder& Instance();

    /// Empties the search folders and adds the "Error Strings" folder.
    void ResetSearchFolders();
    /// Adds a search folder (a trailing '/' is added when missing).
    void AddSearchFolder(std::string folder);

    /// The first search folder + "English/" + name that is an existing file; empty when none.
    std::string FindFile(const std::string& name) const;
    /// Joins every non-empty text of the code in the domain's files; false when there is none.
    bool LookupAll(int32_t code, ErrorDomain domain, std::string& text) const;
    /// The first non-empty text of the code in the domain's files, or the default.
    std::string GetFirstText(int32_t code, ErrorDomain domain, std::string_view fallback) const;
    /// The joined text, or the default.
    std::string GetText(int32_t code, ErrorDomain domain, std::string_view fallback) const;
    /// The joined text, or the 'HLer' text of -1, or "Unknown error".
    std::string GetTextOrUnknown(int32_t code, ErrorDomain domain) const;
    /// GetText with the message's code, domain and built-in text.
    std::string GetMessageText(const CorvoMessage& message) const;
    /// The first 'HLer' text of the code, or the default.
    std::string GetHighLevelText(int32_t code, std::string_view fallback) const;
    /// Gives an unexplained error the looked-up text with its code suffix, then adds the context.
    void Explain(BR_X& error, std::string_view context) const;

  private:
    std::vector<std::string> SearchFolders() const;

    mutable std::mutex mutex_;
    std::vector<std::string> search_folders_;
    std::string language_folder_ = "English/";
};

// The same lookups over "Error Strings/" itself (no language folder); missing files read empty.

/// The joined text, or the default.
std::string GetErrorText(int32_t code, ErrorDomain domain, std::string_view fallback);
/// The joined text, or the 'HLer' text of -1, or "Unknown error".
std::string GetErrorTextOrUnknown(int32_t code, ErrorDomain domain);
/// GetErrorText with the message's code, domain and built-in text.
std::string GetErrorMessageText(const CorvoMessage& message);
/// Joins every non-empty text of the code in the domain's files; false when there is none.
bool LookupErrorTextAll(int32_t code, ErrorDomain domain, std::string& text);
/// The first non-empty text of the code in the domain's files, or the default.
std::string GetFirstErrorText(int32_t code, ErrorDomain domain, std::string_view fallback);
/// Explains the error with these lookups, then adds the context.
void ExplainError(BR_X& error, std::string_view context);

}  // namespace lumora
