#pragma once

#include <cstdint>
#include <string>

namespace lumora {

class FileCopyStatus;
class FileSpec;

/// The code of a copy that its status asked to stop.
inline constexpr int32_t kCopyCancelled = -2;
/// The transfer buffer of whole-file copies.
inline constexpr uint32_t kCopyBufferSize = 65536;

/// Whole-file operations: copies of files and folder trees, versioned copies, folder creation,
/// deletion and Mac type stamping. Failures raise 'MFer' errors with the code's text.
///
/// A file copy writes a hidden file beside the destination and gives it the destination's name
/// only when complete; a copy that fails or is stopped removes that file and raises (a stop
/// raises kCopyCancelled), and whatever was at the destination before stays as it was. Links in
/// a tree are copied as links, never followed.
class FileUtilities {
  public:
    /// Copies a file with a 64 KB buffer, checking the destination volume's free space first.
    static void CopyFile(const FileSpec& source, const FileSpec& destination,
                         FileCopyStatus& status);
    /// Copies a file, or a folder with everything in it, with the caller's buffer.
    static void CopyTree(const FileSpec& source, const FileSpec& destination, uint8_t* buffer,
                         uint32_t bufferSize, bool checkSpace, FileCopyStatus& status);
    /// CopyTree with a 64 KB buffer of its own and the space check on.
    static void CopyTree(const FileSpec& source, const FileSpec& destination,
                         FileCopyStatus& status);
    /// Copies one file's data, resource fork and entry information.
    static void CopyFileContents(const FileSpec& source, const FileSpec& destination,
                                 uint8_t* buffer, uint32_t bufferSize, bool checkSpace,
                                 FileCopyStatus& status);
    /// Copies the file to the path with ".v<version>" appended, the name kept to 31 characters
    /// by shortening the part before its extension; answers the new path. Raises -16027 when
    /// that copy exists already (it is never overwritten).
    static std::string CopyToVersionedName(const std::string& path, int16_t version,
                                           FileCopyStatus& status);
    /// The name CopyToVersionedName copies to.
    static std::string VersionedName(const std::string& path, int16_t version);
    /// Creates every missing folder of the path, outermost first.
    static void CreateFolderTree(const std::string& path);
    /// Creates the folder when nothing is at the path.
    static void CreateFolderIfMissing(const std::string& path);
    /// Deletes the file (every segment of a split file).
    static void DeleteFileAtPath(const std::string& path);
    /// Writes the Mac type and creator where the file's volume keeps Finder information.
    static void SetFileTypeAndCreator(const std::string& path, uint32_t type, uint32_t creator);

  private:
    /// Copies the folder's entries into the destination folder, creating it when missing.
    static void copyFolder(const FileSpec& source, const FileSpec& destination, uint8_t* buffer,
                           uint32_t bufferSize, bool checkSpace, FileCopyStatus& status);
};

}  // namespace lumora
