/*
 * Writes the automation settings of a script into the "autoDVD" tree that the accessor views but
 * does not own. Each setter reaches the tree through Tree() and stores one named child of its
 * type: bool, int or string. InitDefaults calls the setters one after another to write every
 * default. It then creates the "encodeClips" array only when none exists, so running it again on a
 * filled tree keeps the clips.
 */
#include "accessors/auto_dvd_accessor.h"

#include "accessors/accessor_support.h"

namespace lumora {

// Defined once as a public static, so InitDefaults finds and creates the clip list under the same
// name that other code can use to look it up.
const std::string CAutoDVDAccessor::kEncodeClips = "encodeClips";

CAutoDVDAccessor::~CAutoDVDAccessor() = default;

AVTree* CAutoDVDAccessor::Tree() const {
    // Every setter gets the tree only through this call, so the check RequireTree makes on mTree
    // covers all of them.
    return RequireTree(mTree);
}

void CAutoDVDAccessor::InitDefaults() {
    // Defaults: nothing is burned or written to tape, each copy count is 1, the image option is 1,
    // and writeDVDVolume is the only output flag set to true.
    SetEncodeOnly(false);
    SetBurnDVD(false);
    SetDvdrCopies(1);
    SetWriteDLT(false);
    SetDltCopies(1);
    SetWriteDiscImage(false);
    SetWriteDVDVolume(true);
    SetDltDDP(false);
    SetImageOption(1);
    // The return address, the mail server, the six notification addresses and the encoder, muxer
    // and project ids all start as empty strings.
    SetReturnEmailAddress("");
    SetSMTPServer("");
    SetEncodeTapeChangeEmailAddress("");
    SetEncodeCompletionEmailAddress("");
    SetEncodeAlertsEmailAddress("");
    SetFormatCompletionEmailAddress("");
    SetFormatAlertsEmailAddress("");
    SetFormatTapeChangeEmailAddress("");
    SetEncoderID("");
    SetMuxerID("");
    SetProjectID("");
    // The check comes first, so a second InitDefaults keeps the existing list and its clips;
    // AddArray runs only when no child of this name exists.
    if (Tree()->FindChild(kEncodeClips) == nullptr) Tree()->AddArray(kEncodeClips);
}

void CAutoDVDAccessor::SetEncodeOnly(bool value) {
    // The key strings are the stored child names, so changing one writes a different child and
    // leaves the old one in place.
    Tree()->SetBool("encodeOnly", value);
}
void CAutoDVDAccessor::SetBurnDVD(bool value) {
    Tree()->SetBool("burnDVD", value);
}
void CAutoDVDAccessor::SetDvdrCopies(int32_t value) {
    Tree()->SetInt("dvdrCopies", value);
}
void CAutoDVDAccessor::SetWriteDLT(bool value) {
    Tree()->SetBool("writeDLT", value);
}
void CAutoDVDAccessor::SetDltCopies(int32_t value) {
    Tree()->SetInt("dltCopies", value);
}
void CAutoDVDAccessor::SetWriteDiscImage(bool value) {
    Tree()->SetBool("writeDiscImage", value);
}
void CAutoDVDAccessor::SetWriteDVDVolume(bool value) {
    Tree()->SetBool("writeDVDVolume", value);
}
void CAutoDVDAccessor::SetDltDDP(bool value) {
    Tree()->SetBool("dltDDP", value);
}
void CAutoDVDAccessor::SetImageOption(int32_t value) {
    Tree()->SetInt("imageOption", value);
}
void CAutoDVDAccessor::SetReturnEmailAddress(const std::string& value) {
    Tree()->SetString("returnEmailAddress", value);
}
void CAutoDVDAccessor::SetSMTPServer(const std::string& value) {
    Tree()->SetString("SMTPServer", value);
}
void CAutoDVDAccessor::SetEncodeTapeChangeEmailAddress(const std::string& value) {
    Tree()->SetString("encodeTapeChangeEmailAddress", value);
}
void CAutoDVDAccessor::SetEncodeCompletionEmailAddress(const std::string& value) {
    Tree()->SetString("encodeCompletionEmailAddress", value);
}
void CAutoDVDAccessor::SetEncodeAlertsEmailAddress(const std::string& value) {
    Tree()->SetString("encodeAlertsEmailAddress", value);
}
void CAutoDVDAccessor::SetFormatCompletionEmailAddress(const std::string& value) {
    Tree()->SetString("formatCompletionEmailAddress", value);
}
void CAutoDVDAccessor::SetFormatAlertsEmailAddress(const std::string& value) {
    Tree()->SetString("formatAlertsEmailAddress", value);
}
void CAutoDVDAccessor::SetFormatTapeChangeEmailAddress(const std::string& value) {
    Tree()->SetString("formatTapeChangeEmailAddress", value);
}
void CAutoDVDAccessor::SetEncoderID(const std::string& value) {
    Tree()->SetString("encoderID", value);
}
void CAutoDVDAccessor::SetMuxerID(const std::string& value) {
    Tree()->SetString("muxerID", value);
}
void CAutoDVDAccessor::SetProjectID(const std::string& value) {
    Tree()->SetString("projectID", value);
}

}  // namespace lumora
