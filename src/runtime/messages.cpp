/*
 * Turns an error's domain and code into readable text by looking the code up in message files
 * under an "Error Strings" folder. GetMessageFilesOfDomain names a domain's files in order, and
 * CollectTexts reads the code from each through ReadMessageEntry, either stopping at the first
 * text or gathering all of them for JoinMessageTexts. CErrorMessageFinder resolves file names
 * through its search folders plus "English/", while the free functions read straight from the
 * "Error Strings" folder. Both share the same helpers through a PathOf callback. Explain and
 * ExplainError give an unexplained BR_X its text with a code suffix, then prefix the caller's
 * context.
 */
#include "runtime/messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <functional>

#include "runtime/message_file.h"
#include "runtime/strings.h"

namespace lumora {
namespace {

constexpr const char* kUnknownError = "Unknown error";
constexpr int32_t kUnknownErrorCode = -1;
constexpr int32_t kOtherCausesCode = -901;

// Guards only the override; the finder's folder list has its own mutex.
std::mutex g_folder_mutex;
std::string g_folder_override;

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

std::string ExecutableFolder() {
    std::array<char, 4096> path{};
    // readlink adds no terminator, so the returned length delimits the path; one byte of the
    // buffer is left spare.
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    std::string exe(path.data(), static_cast<std::size_t>(length));
    std::size_t slash = exe.rfind('/');
    // Keeps the trailing '/', so "/opt/app/bin/tool" gives "/opt/app/bin/".
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// One lookup over the files of a domain; `path_of` turns a file name into the path to read
// (empty to skip it).
using PathOf = std::function<std::string(const std::string&)>;

std::vector<std::string> CollectTexts(int32_t code, ErrorDomain domain, const PathOf& path_of,
                                      bool first_only) {
    std::vector<std::string> texts;
    for (const std::string& name : GetMessageFilesOfDomain(domain)) {
        std::string path = path_of(name);
        if (path.empty()) continue;
        std::string text = ReadMessageEntry(code, path);
        // An empty text means the file lacks the code or could not be read, and the next file is
        // tried.
        if (text.empty()) continue;
        texts.push_back(std::move(text));
        if (first_only) break;
    }
    return texts;
}

bool LookupAllWith(int32_t code, ErrorDomain domain, const PathOf& path_of, std::string& text) {
    std::vector<std::string> texts = CollectTexts(code, domain, path_of, false);
    if (texts.empty()) return false;
    text = JoinMessageTexts(texts);
    return true;
}

std::string FirstTextWith(int32_t code, ErrorDomain domain, const PathOf& path_of,
                          std::string_view fallback) {
    std::vector<std::string> texts = CollectTexts(code, domain, path_of, true);
    return texts.empty() ? std::string(fallback) : texts.front();
}

std::string PlainFolderPath(const std::string& name) {
    return GetErrorStringsFolder() + name;
}

void ExplainWith(BR_X& error, std::string_view context,
                 const std::function<std::string(int32_t, ErrorDomain)>& text_or_unknown) {
    if (!error.IsExplained()) {
        std::string text = text_or_unknown(error.GetCode(), error.GetDomain());
        // Example: OS code 5 with looked-up text "X" becomes "X (OSErr, 5)"; with context "Saving"
        // the message ends as "Saving : X (OSErr, 5)".
        AppendCodeSuffix(text, error.GetCode(), error.GetDomain());
        error.SetMessage(text);
    }
    // AddContext marks the error explained, so a later Explain keeps this message and only adds
    // more context.
    error.AddContext(context);
}

}  // namespace

void CorvoMessage::Raise(std::string_view detail) const {
    // This is the finder's joined file texts, or the built-in text when no file has the code.
    std::string text = CErrorMessageFinder::Instance().GetMessageText(*this);
    if (!detail.empty()) {
        text += ": ";
        text += detail;
    }
    throw BR_X(domain_, code_, text);
}

std::vector<std::string> GetMessageFilesOfDomain(ErrorDomain domain) {
    // The order decides which file's text leads a joined message; domains such as 'HDer' and
    // 'EDer' have no files.
    const std::vector<std::string> corvo = {"CorvoErrMessages.txt", "MOFSErrMessages.txt",
                                            "OSErrMessages.txt"};
    if (domain == kDomainHL) return {"HighLevelErrMessages.txt"};
    if (domain == kDomainFoAt) return {"FontDefinition.txt"};
    if (domain == kDomainOS) return {"OSErrMessages.txt", "CorvoErrMessages.txt"};
    if (domain == kDomainBR) return {"BRErrMessages.txt"};
    if (domain == kDomainCorvo || domain == kDomainMF) return corvo;
    if (domain == kDomainDVD) {
        return {"DVDErrMessages.txt", "CorvoErrMessages.txt", "OSErrMessages.txt"};
    }
    return {};
}

std::string ReadMessageEntry(int32_t code, const std::string& path) {
    std::string text;
    if (!StringUtil::WideToCodePage(CErrorMapFile(path).FindEntry(code), text)) {
        // A text that cannot be converted gives "Unknown error" instead of an empty text.
        return kUnknownError;
    }
    return text;
}

std::string JoinMessageTexts(const std::vector<std::string>& texts) {
    if (texts.empty()) return {};
    std::string joined = texts.front();
    if (texts.size() == 1) return joined;
    joined += " (";
    // The 'HLer' -901 text is read through the plain folder even when the finder did the lookup.
    // Example: {"A", "B", "C"} with no -901 text gives A (possible other causes are "B", "C").
    joined += GetFirstErrorText(kOtherCausesCode, kDomainHL, "possible other causes are ");
    for (std::size_t i = 1; i < texts.size(); ++i) {
        if (i > 1) joined += ", ";
        joined += '"' + texts[i] + '"';
    }
    joined += ")";
    return joined;
}

void AppendCodeSuffix(std::string& text, int32_t code, ErrorDomain domain) {
    text += " (";
    std::string_view name = BR_X::GetShortDomainName(domain);
    // 'MFer' and 'HDer' have empty short names, so "X" with code 5 becomes "X (5)".
    if (!name.empty()) {
        text += name;
        text += ", ";
    }
    text += std::to_string(code);
    text += ")";
}

void SetErrorStringsFolder(std::string folder) {
    {
        std::lock_guard lock(g_folder_mutex);
        // WithSlash leaves an empty folder empty, so an empty argument falls back to the default
        // path.
        g_folder_override = WithSlash(std::move(folder));
    }
    CErrorMessageFinder::Instance().ResetSearchFolders();
}

std::string GetErrorStringsFolder() {
    {
        std::lock_guard lock(g_folder_mutex);
        if (!g_folder_override.empty()) return g_folder_override;
    }
    // Recomputed on every call; when /proc/self/exe cannot be read, this gives the relative path
    // "Error Strings/".
    return ExecutableFolder() + "Error Strings/";
}

CErrorMessageFinder::CErrorMessageFinder() {
    ResetSearchFolders();
}

CErrorMessageFinder& CErrorMessageFinder::Instance() {
    // Built on first use, and that initialisation is thread-safe under C++11 rules; its
    // constructor installs the default folder.
    static CErrorMessageFinder finder;
    return finder;
}

void CErrorMessageFinder::ResetSearchFolders() {
    // Read before mutex_ is taken, so the two mutexes are never held together.
    std::string folder = GetErrorStringsFolder();
    std::lock_guard lock(mutex_);
    search_folders_.clear();
    search_folders_.push_back(std::move(folder));
}

void CErrorMessageFinder::AddSearchFolder(std::string folder) {
    std::lock_guard lock(mutex_);
    search_folders_.push_back(WithSlash(std::move(folder)));
}

std::vector<std::string> CErrorMessageFinder::SearchFolders() const {
    std::lock_guard lock(mutex_);
    return search_folders_;
}

std::string CErrorMessageFinder::FindFile(const std::string& name) const {
    // SearchFolders returns a copy, so the file checks run without holding mutex_; the first
    // folder that has the file wins.
    for (const std::string& folder : SearchFolders()) {
        std::string candidate = folder + language_folder_ + name;
        if (IsRegularFile(candidate)) return candidate;
    }
    return {};
}

bool CErrorMessageFinder::LookupAll(int32_t code, ErrorDomain domain, std::string& text) const {
    return LookupAllWith(
        code, domain, [this](const std::string& name) { return FindFile(name); }, text);
}

std::string CErrorMessageFinder::GetFirstText(int32_t code, ErrorDomain domain,
                                              std::string_view fallback) const {
    return FirstTextWith(
        code, domain, [this](const std::string& name) { return FindFile(name); }, fallback);
}

std::string CErrorMessageFinder::GetText(int32_t code, ErrorDomain domain,
                                         std::string_view fallback) const {
    std::string text;
    return LookupAll(code, domain, text) ? text : std::string(fallback);
}

std::string CErrorMessageFinder::GetTextOrUnknown(int32_t code, ErrorDomain domain) const {
    std::string text;
    if (LookupAll(code, domain, text)) return text;
    // The fallback order is the joined texts, then the 'HLer' text of -1 from the search folders,
    // then "Unknown error".
    return GetFirstText(kUnknownErrorCode, kDomainHL, kUnknownError);
}

std::string CErrorMessageFinder::GetMessageText(const CorvoMessage& message) const {
    return GetText(message.GetCode(), message.GetDomain(), message.GetText());
}

std::string CErrorMessageFinder::GetHighLevelText(int32_t code, std::string_view fallback) const {
    return GetFirstText(code, kDomainHL, fallback);
}

void CErrorMessageFinder::Explain(BR_X& error, std::string_view context) const {
    ExplainWith(error, context, [this](int32_t code, ErrorDomain domain) {
        return GetTextOrUnknown(code, domain);
    });
}

std::string GetErrorText(int32_t code, ErrorDomain domain, std::string_view fallback) {
    std::string text;
    return LookupErrorTextAll(code, domain, text) ? text : std::string(fallback);
}

std::string GetErrorTextOrUnknown(int32_t code, ErrorDomain domain) {
    std::string text;
    if (LookupErrorTextAll(code, domain, text)) return text;
    return GetFirstErrorText(kUnknownErrorCode, kDomainHL, kUnknownError);
}

std::string GetErrorMessageText(const CorvoMessage& message) {
    return GetErrorText(message.GetCode(), message.GetDomain(), message.GetText());
}

bool LookupErrorTextAll(int32_t code, ErrorDomain domain, std::string& text) {
    return LookupAllWith(code, domain, PlainFolderPath, text);
}

std::string GetFirstErrorText(int32_t code, ErrorDomain domain, std::string_view fallback) {
    return FirstTextWith(code, domain, PlainFolderPath, fallback);
}

void ExplainError(BR_X& error, std::string_view context) {
    ExplainWith(error, context, GetErrorTextOrUnknown);
}

}  // namespace lumora
