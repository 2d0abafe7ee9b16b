/*
 * File and folder choosers that show no dialog. HostFileChooser answers every question as
 * cancelled, returning false and leaving chosen untouched, but records the type list and prompt a
 * dialog would show. FileChooser owns a HostFileChooser and forwards every call to it, so the
 * prompt and location in its own base stay unused. ChooseFileOfType turns a file-type table row
 * into a flavor and passes through ChooseFile to ChooseFromFlavors. MakeFileSpec resolves a path
 * through the default server.
 */
#include "files/choosers/file_chooser.h"

#include "files/choosers/file_type_table.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/model/server_handle.h"
#include "runtime/errors.h"

namespace lumora {

bool FileFilter::Accept(const FileSpec&) const {
    return true;
}

// swap installs the new prompt and leaves the old one in the parameter, which is then returned.
std::string BaseFileChooser::SetPrompt(std::string prompt) {
    std::swap(prompt_, prompt);
    return prompt;
}

FileSpec BaseFileChooser::SetDefaultLocation(const FileSpec& location) {
    FileSpec previous = defaultLocation_;
    defaultLocation_ = location;
    return previous;
}

// Each question overwrites the previous record; the title is the prompt at the moment of asking.
void HostFileChooser::asked(std::vector<FileTypeListEntry> typeList) {
    lastTypeList_ = std::move(typeList);
    lastTitle_ = GetPrompt();
}

bool HostFileChooser::SaveFile(FileSpec&, const std::string&) {
    asked({});
    return false;
}

bool HostFileChooser::ChooseFromFlavors(const std::vector<FileFlavor>& flavors, FileSpec&,
                                        const FileFilter*) {
    asked(TypeList(flavors));
    return false;
}

bool HostFileChooser::ChooseFile(const FileFlavor& flavor, FileSpec& chosen,
                                 const FileFilter* filter) {
    // A flavor with an empty pattern adds no entry of its own, so the list holds only "All Files".
    if (flavor.Pattern().empty()) return ChooseFromFlavors({}, chosen, filter);
    return ChooseFromFlavors({flavor}, chosen, filter);
}

bool HostFileChooser::ChooseFolder(FileSpec&, const FileFilter*) {
    asked({});
    return false;
}

bool HostFileChooser::CurrentVolumeRoot(FileSpec& chosen) {
    MakeFileSpec(chosen, "/");
    return true;
}

// For a number not in the table, FileTypeRowOf adds an empty row. The flavor then has an empty
// pattern, and the question offers only "All Files".
bool HostFileChooser::ChooseFileOfType(uint32_t number, FileSpec& chosen) {
    const FileTypeRow row = FileTypeRowOf(number);
    const FileFilter plain;
    return ChooseFile(FileFlavor(row.description, row.macType, row.pattern), chosen, &plain);
}

void HostFileChooser::MakeFileSpec(FileSpec& spec, const std::string& path) {
    ServerHandle server(server_type::kDefault);
    DirEntryHandle entry;
    const int32_t code = server.Lookup(path.c_str(), entry, 0);
    // Only lookup failures other than file-not-found throw. For a missing file, spec takes
    // whatever entry the lookup left.
    if (code != 0 && code != mofs::kFileNotFound) ThrowIfMFErrMsg(code, MofsErrorName(code));
    spec = entry;
}

std::vector<FileTypeListEntry> HostFileChooser::TypeList(const std::vector<FileFlavor>& flavors) {
    std::vector<FileTypeListEntry> list;
    for (const FileFlavor& flavor : flavors)
        list.emplace_back(flavor.Description(), flavor.Pattern());
    // "All Files" is always appended last, so one MPEG flavor gives two entries.
    list.emplace_back("All Files", "*.*");
    return list;
}

FileChooser::FileChooser(const std::string& prompt)
    : BaseFileChooser(std::string()), host_(std::make_unique<HostFileChooser>(prompt)) {}

HostFileChooser& FileChooser::Host() const {
    // Throws rather than dereferencing a null host.
    ThrowIfFalse(host_ != nullptr);
    return *host_;
}

std::string FileChooser::GetPrompt() const {
    return Host().GetPrompt();
}

std::string FileChooser::SetPrompt(std::string prompt) {
    return Host().SetPrompt(std::move(prompt));
}

FileSpec FileChooser::SetDefaultLocation(const FileSpec& location) {
    return Host().SetDefaultLocation(location);
}

FileSpec FileChooser::DefaultLocation() const {
    return Host().DefaultLocation();
}

bool FileChooser::SaveFile(FileSpec& chosen, const std::string& defaultName) {
    return Host().SaveFile(chosen, defaultName);
}

bool FileChooser::ChooseFromFlavors(const std::vector<FileFlavor>& flavors, FileSpec& chosen,
                                    const FileFilter* filter) {
    return Host().ChooseFromFlavors(flavors, chosen, filter);
}

bool FileChooser::ChooseFile(const FileFlavor& flavor, FileSpec& chosen, const FileFilter* filter) {
    return Host().ChooseFile(flavor, chosen, filter);
}

bool FileChooser::ChooseFolder(FileSpec& chosen, const FileFilter* filter) {
    return Host().ChooseFolder(chosen, filter);
}

bool FileChooser::CurrentVolumeRoot(FileSpec& chosen) {
    return Host().CurrentVolumeRoot(chosen);
}

// Copies between the host choosers, since they hold the settings that FileChooser reports.
void FileChooser::CopySettingsFrom(const FileChooser& other) {
    Host().SetPrompt(other.Host().GetPrompt());
    Host().SetDefaultLocation(other.Host().DefaultLocation());
}

}  // namespace lumora
