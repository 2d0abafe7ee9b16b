#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

/// A four-character error domain packed into 32 bits, first character in the high byte.
using ErrorDomain = uint32_t;

/// Packs four characters into an ErrorDomain ("OSer" gives 0x4F536572).
constexpr ErrorDomain FourCharCode(const char (&text)[5]) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

inline constexpr ErrorDomain kDomainOS = FourCharCode("OSer");     ///< 16-bit status codes
inline constexpr ErrorDomain kDomainBR = FourCharCode("BRer");     ///< internal failures
inline constexpr ErrorDomain kDomainDVD = FourCharCode("DVer");    ///< the library's own codes
inline constexpr ErrorDomain kDomainCorvo = FourCharCode("COer");  ///< common utility layer
inline constexpr ErrorDomain kDomainMF = FourCharCode("MFer");     ///< file layer codes
inline constexpr ErrorDomain kDomainHD = FourCharCode("HDer");     ///< named only
inline constexpr ErrorDomain kDomainED = FourCharCode("EDer");     ///< editor codes
inline constexpr ErrorDomain kDomainHL = FourCharCode("HLer");     ///< high-level message texts
inline constexpr ErrorDomain kDomainFoAt = FourCharCode("FoAt");   ///< message texts only

/// The library's coded error: a domain, a signed 32-bit code, an optional message and a flag that
/// tells whether the message is final text for a user.
class BR_X : public std::exception {
  public:
    /// Domain 'OSer', code 0, no message; writes nothing.
    BR_X();
    /// Writes "EXCEPTION: <category> <code>" to the debug output.
    BR_X(ErrorDomain domain, int32_t code);
    /// Writes "EXCEPTION: <message> <category> <code>" to the debug output.
    BR_X(ErrorDomain domain, int32_t code, std::string_view text);
    /// Domain 'BRer', code 2 with the text; writes "EXCEPTION: <message>" to the debug output.
    explicit BR_X(std::string_view text);
    BR_X(const BR_X& other);
    BR_X& operator=(const BR_X& other);
    ~BR_X() override;

    /// The message (UTF-8), or the domain's category name when no message was ever set.
    const char* what() const noexcept override;
    virtual ErrorDomain GetDomain() const;
    virtual void SetDomain(ErrorDomain domain);
    virtual int32_t GetCode() const;
    virtual void SetCode(int32_t code);
    virtual void SetExplained(bool explained);
    virtual bool IsExplained() const;
    /// Replaces the message with wide text.
    virtual void SetMessage(std::u16string_view text);
    /// Replaces the message with UTF-8 text.
    virtual void SetMessage(std::string_view text);
    /// Prefixes context + " : " to a non-empty message (or makes the context the message) and
    /// marks the error explained.
    virtual void AddContext(std::u16string_view context);
    /// As above, for UTF-8 context.
    virtual void AddContext(std::string_view context);
    /// The code once more (kept for callers that ask for it by this name).
    virtual int32_t GetCodeAgain() const;

    /// True once a message has been set.
    bool HasMessage() const { return wide_.has_value(); }
    /// The wide message, or the wide category name when none was set.
    std::u16string GetWideText() const;

    /// "MacOS err", "B.R. err", "DVD err", "Corvo err", "MOFS err", "HD err", else "????".
    static const char* GetCategoryName(ErrorDomain domain);
    /// "OSErr", "BRErr", "DVDErr", "CorvoErr", else the empty string.
    static const char* GetShortDomainName(ErrorDomain domain);

  private:
    // Both forms are kept so that a narrow text comes back byte for byte from what().
    std::optional<std::u16string> wide_;
    std::optional<std::string> narrow_;
    ErrorDomain domain_;
    int32_t code_;
    bool explained_ = false;
};

/// A value that cannot occur; domain 'BRer' with the caller's code (callers use -101).
class InexplicableValueError : public BR_X {
  public:
    InexplicableValueError(std::string_view text, int32_t code);
};

/// A null pointer where an object was needed; callers use code -102.
class NullPtrReferenceError : public InexplicableValueError {
  public:
    NullPtrReferenceError(std::string_view text, int32_t code);
};

/// Writes "Throwing exception..." and the text, as one line of debug output.
void LogThrow(std::string_view text);

/// Throws 'OSer' with the low 16 bits of the code, sign-extended.
[[noreturn]] void ThrowOSErr(int32_t code);
/// As ThrowOSErr, with a message.
[[noreturn]] void ThrowOSErrMsg(int32_t code, std::string_view text);
/// Throws 'OSer' when the low 16 bits of the code are non-zero; returns the code otherwise.
int32_t ThrowIfOSErr(int32_t code);
/// As ThrowIfOSErr, with a message.
int32_t ThrowIfOSErrMsg(int32_t code, std::string_view text);
/// Throws 'BRer' with the code.
[[noreturn]] void ThrowBRErr(int32_t code);
/// Throws 'BRer' with the code and a message.
[[noreturn]] void ThrowBRErrMsg(int32_t code, std::string_view text);
/// Throws 'BRer' code 1 when the flag is false.
void ThrowIfFalse(bool flag);
/// Throws 'COer' with a non-zero code; returns 0.
int32_t ThrowIfCorvoErr(int32_t code);
/// As ThrowIfCorvoErr, with a message.
int32_t ThrowIfCorvoErrMsg(int32_t code, std::string_view text);
/// Throws 'MFer' with a non-zero code; returns 0.
int32_t ThrowIfMFErr(int32_t code);
/// As ThrowIfMFErr, with a message.
int32_t ThrowIfMFErrMsg(int32_t code, std::string_view text);
/// Throws 'DVer' with the code.
[[noreturn]] void ThrowDVDErr(int32_t code);
/// Throws 'DVer' with the code and a message.
[[noreturn]] void ThrowDVDErrMsg(int32_t code, std::string_view text);
/// Throws 'DVer' with a non-zero code; returns 0.
int32_t ThrowIfDVDErr(int32_t code);
/// As ThrowIfDVDErr, with a message.
int32_t ThrowIfDVDErrMsg(int32_t code, std::string_view text);
/// Throws 'EDer' with a non-zero code and the message.
void ThrowIfEDErrMsg(int32_t code, std::string_view text);

/// Throws 'BRer' code 1 when the pointer is null; returns it otherwise.
template <typename T>
T* ThrowIfNil(T* pointer) {
    if (pointer == nullptr) ThrowBRErr(1);
    return pointer;
}

/// Throws 'BRer' code 1 with the message when the pointer is null; returns it otherwise.
template <typename T>
T* ThrowIfNilMsg(T* pointer, std::string_view text) {
    if (pointer == nullptr) ThrowBRErrMsg(1, text);
    return pointer;
}

/// Logs the text (LogThrow), then throws std::runtime_error carrying it.
[[noreturn]] void ThrowRuntimeError(std::string_view text);
/// Logs the text, then throws std::runtime_error carrying it.
[[noreturn]] void ThrowError(std::string_view text);
/// ThrowError with "Nil pointer encountered: (" + text + ")".
[[noreturn]] void ThrowNilPointer(std::string_view text);
/// Throws 'OSer' with the number and "Error code: <number> (<text>)", logging it first.
[[noreturn]] void ThrowCodeError(int32_t number, std::string_view text);
/// Logs the error's text, then throws a copy of it as a BR_X.
[[noreturn]] void RethrowBR_X(const BR_X& error);

}  // namespace lumora
