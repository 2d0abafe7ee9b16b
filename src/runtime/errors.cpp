/*
 * Implements BR_X, the library's coded exception, and the helpers that build and throw it for each
 * error domain. A BR_X keeps its message twice, as UTF-8 for what() and as UTF-16 for GetWideText,
 * and both SetMessage overloads refresh both copies together. With no message, either accessor
 * falls back to the domain's category name from kDomainNames. Every constructor that takes a
 * domain or a text writes an "EXCEPTION:" line to the debug output, so each helper that throws a
 * new BR_X logs once. AddContext prefixes text and marks the error explained, and the message
 * lookups use that mark to leave an explained message alone.
 */
#include "runtime/errors.h"

#include <cstdio>
#include <stdexcept>

#include "runtime/debug_output.h"
#include "runtime/strings.h"

namespace lumora {
namespace {

struct DomainNames {
    ErrorDomain domain;
    const char* category;
    const char* short_name;
};

constexpr DomainNames kDomainNames[] = {
    {kDomainOS, "MacOS err", "OSErr"}, {kDomainBR, "B.R. err", "BRErr"},
    {kDomainDVD, "DVD err", "DVDErr"}, {kDomainCorvo, "Corvo err", "CorvoErr"},
    {kDomainMF, "MOFS err", ""},       {kDomainHD, "HD err", ""},
};

// A linear search over six entries; returning nullptr lets each caller pick its own fallback text.
const DomainNames* FindDomain(ErrorDomain domain) {
    for (const DomainNames& names : kDomainNames) {
        if (names.domain == domain) return &names;
    }
    return nullptr;
}

// Keeps only the low 16 bits and sign-extends them: 0x0001FFFF gives -1, and 0x00010000 gives 0,
// which ThrowIfOSErr treats as success.
int32_t Low16(int32_t code) {
    return static_cast<int16_t>(static_cast<uint32_t>(code) & 0xFFFF);
}

}  // namespace

// Writes no debug line, unlike the constructors that take a domain or a text.
BR_X::BR_X() : domain_(kDomainOS), code_(0) {}

BR_X::BR_X(ErrorDomain domain, int32_t code) : domain_(domain), code_(code) {
    DebugPrintf("EXCEPTION: %s %d\n", GetCategoryName(domain_), code_);
}

BR_X::BR_X(ErrorDomain domain, int32_t code, std::string_view text) : domain_(domain), code_(code) {
    SetMessage(text);
    // The message is set before logging so that what() already returns it.
    DebugPrintf("EXCEPTION: %s %s %d\n", what(), GetCategoryName(domain_), code_);
}

BR_X::BR_X(std::string_view text) : domain_(kDomainBR), code_(2) {
    SetMessage(text);
    DebugPrintf("EXCEPTION: %s\n", what());
}

BR_X::BR_X(const BR_X& other) = default;
BR_X& BR_X::operator=(const BR_X& other) = default;
BR_X::~BR_X() = default;

const char* BR_X::what() const noexcept {
    // The returned pointer stays valid until the message is replaced or the error is destroyed.
    return narrow_ ? narrow_->c_str() : GetCategoryName(domain_);
}

ErrorDomain BR_X::GetDomain() const {
    return domain_;
}
void BR_X::SetDomain(ErrorDomain domain) {
    domain_ = domain;
}
int32_t BR_X::GetCode() const {
    return code_;
}
void BR_X::SetCode(int32_t code) {
    code_ = code;
}
void BR_X::SetExplained(bool explained) {
    explained_ = explained;
}
bool BR_X::IsExplained() const {
    return explained_;
}
int32_t BR_X::GetCodeAgain() const {
    return GetCode();
}

void BR_X::SetMessage(std::u16string_view text) {
    wide_ = std::u16string(text);
    narrow_ = StringUtil::Utf16ToUtf8(text);
}

void BR_X::SetMessage(std::string_view text) {
    narrow_ = std::string(text);
    wide_ = StringUtil::Utf8ToUtf16(text);
}

void BR_X::AddContext(std::u16string_view context) {
    AddContext(StringUtil::Utf16ToUtf8(context));
}

// Example: context "Reading" on message "X" gives "Reading : X"; on an error with no message or an
// empty one, the context alone becomes the message.
void BR_X::AddContext(std::string_view context) {
    if (narrow_ && !narrow_->empty()) {
        SetMessage(std::string(context) + " : " + *narrow_);
    } else {
        SetMessage(context);
    }
    // The error is marked explained even when its message was empty before.
    SetExplained(true);
}

std::u16string BR_X::GetWideText() const {
    return wide_ ? *wide_ : StringUtil::ToWide(GetCategoryName(domain_));
}

const char* BR_X::GetCategoryName(ErrorDomain domain) {
    const DomainNames* names = FindDomain(domain);
    return names ? names->category : "????";
}

const char* BR_X::GetShortDomainName(ErrorDomain domain) {
    const DomainNames* names = FindDomain(domain);
    return names ? names->short_name : "";
}

InexplicableValueError::InexplicableValueError(std::string_view text, int32_t code)
    : BR_X(kDomainBR, code, text) {}

NullPtrReferenceError::NullPtrReferenceError(std::string_view text, int32_t code)
    : InexplicableValueError(text, code) {}

void LogThrow(std::string_view text) {
    std::string line = "Throwing exception...";
    line.append(text);
    line.push_back('\n');
    DebugOutput(line);
}

void ThrowOSErr(int32_t code) {
    throw BR_X(kDomainOS, Low16(code));
}

void ThrowOSErrMsg(int32_t code, std::string_view text) {
    throw BR_X(kDomainOS, Low16(code), text);
}

int32_t ThrowIfOSErr(int32_t code) {
    if (Low16(code) != 0) ThrowOSErr(code);
    // When the low 16 bits are zero, the full code is returned with its high bits intact.
    return code;
}

int32_t ThrowIfOSErrMsg(int32_t code, std::string_view text) {
    if (Low16(code) != 0) ThrowOSErrMsg(code, text);
    return code;
}

void ThrowBRErr(int32_t code) {
    throw BR_X(kDomainBR, code);
}

void ThrowBRErrMsg(int32_t code, std::string_view text) {
    throw BR_X(kDomainBR, code, text);
}

void ThrowIfFalse(bool flag) {
    if (!flag) ThrowBRErr(1);
}

int32_t ThrowIfCorvoErr(int32_t code) {
    // Unlike the OS helpers, these test and keep the whole 32-bit code.
    if (code != 0) throw BR_X(kDomainCorvo, code);
    return 0;
}

int32_t ThrowIfCorvoErrMsg(int32_t code, std::string_view text) {
    if (code != 0) throw BR_X(kDomainCorvo, code, text);
    return 0;
}

int32_t ThrowIfMFErr(int32_t code) {
    if (code != 0) throw BR_X(kDomainMF, code);
    return 0;
}

int32_t ThrowIfMFErrMsg(int32_t code, std::string_view text) {
    if (code != 0) throw BR_X(kDomainMF, code, text);
    return 0;
}

void ThrowDVDErr(int32_t code) {
    throw BR_X(kDomainDVD, code);
}

void ThrowDVDErrMsg(int32_t code, std::string_view text) {
    throw BR_X(kDomainDVD, code, text);
}

int32_t ThrowIfDVDErr(int32_t code) {
    if (code != 0) ThrowDVDErr(code);
    return 0;
}

int32_t ThrowIfDVDErrMsg(int32_t code, std::string_view text) {
    if (code != 0) ThrowDVDErrMsg(code, text);
    return 0;
}

void ThrowIfEDErrMsg(int32_t code, std::string_view text) {
    if (code != 0) throw BR_X(kDomainED, code, text);
}

void ThrowRuntimeError(std::string_view text) {
    LogThrow(text);
    // Throws std::runtime_error, not BR_X, so handlers that catch only BR_X do not see it.
    throw std::runtime_error(std::string(text));
}

void ThrowError(std::string_view text) {
    ThrowRuntimeError(text);
}

void ThrowNilPointer(std::string_view text) {
    ThrowError("Nil pointer encountered: (" + std::string(text) + ")");
}

void ThrowCodeError(int32_t number, std::string_view text) {
    std::string message = "Error code: " + std::to_string(number) + " (" + std::string(text) + ")";
    // The number is kept whole, without Low16; both the temporary's constructor and RethrowBR_X
    // write a debug line.
    RethrowBR_X(BR_X(kDomainOS, number, message));
}

void RethrowBR_X(const BR_X& error) {
    LogThrow(error.what());
    // Throws a fresh copy as BR_X, so a derived type such as NullPtrReferenceError arrives as a
    // plain BR_X.
    throw BR_X(error);
}

}  // namespace lumora
