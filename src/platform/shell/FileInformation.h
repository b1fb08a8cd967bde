#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// What the file system tells about one file or folder, in the classic
// attribute numbering, and the few changes it allows.
//
// Attribute bits on Linux:
//   kReadOnly   1     the owner's write permission is clear; writable (clearing
//                     it gives the owner write permission, setting it takes
//                     every write permission away)
//   kHidden     2     the name begins with "." (read only: it would take a rename)
//   kSystem     4     a special file: device, FIFO or socket (read only)
//   kDirectory  16    a folder (read only)
//   kArchive    32    the file system's no-dump flag is clear, so backups take
//                     the file; writable where the file system keeps the flag
//   kTemporary  256   the file lies on a memory file system (tmpfs, ramfs), gone
//                     after a restart (read only)
//   kCompressed 2048  the file system stores it compressed (read only)
namespace platform::shell {

namespace attr {
inline constexpr std::int32_t kReadOnly = 1;
inline constexpr std::int32_t kHidden = 2;
inline constexpr std::int32_t kSystem = 4;
inline constexpr std::int32_t kDirectory = 16;
inline constexpr std::int32_t kArchive = 32;
inline constexpr std::int32_t kTemporary = 256;
inline constexpr std::int32_t kCompressed = 2048;
// The bits that setFileAttributes can change.
inline constexpr std::int32_t kWritable = kReadOnly | kArchive;
}  // namespace attr

// One directory entry as a search finds it. Symbolic links are followed: the
// entry keeps the link's own name, the data are the target's (a link whose
// target is gone is reported as itself).
struct FindData {
    QString fileName;      // the name as the directory holds it
    QString alternateName; // empty: Linux file systems keep no short names
    std::int64_t size = 0;
    std::int64_t sizeOnDisk = 0;  // what compressed or sparse storage takes; else the size
    std::int32_t attributes = 0;
    QDateTime creationTime;  // local time, whole seconds
    QDateTime lastAccessTime;
    QDateTime modifyTime;
};

// The absolute, cleaned form of a path ("." and ".." taken out, doubled
// separators dropped); empty for an empty text. Links are not resolved.
QString fullPathName(const QString& path);

// Looks the path up. The name's letter case is the one the directory holds
// (it differs from the text passed only on case-folding file systems).
std::optional<FindData> findFile(const QString& path);

// The folder path with each part in its on-disk letter case, without a
// trailing "/" except for the root; empty when a part is missing or a file.
QString longFolderPath(const QString& folder);

enum class FileTime { Creation, LastAccess, Modify };

// Sets one time of a file or folder. Linux cannot set a creation time: that
// request changes nothing and gives false.
bool setFileTime(const QString& path, FileTime which, const QDateTime& localTime);

// Applies the writable attribute bits (attr::kWritable); the others are
// ignored, as the file system decides them. False when a change failed.
bool setFileAttributes(const QString& path, std::int32_t attributes);

// What the desktop shows for a file: its name, the MIME database's
// description of its extension (of a folder for a folder; empty when the
// extension is unknown to it or there is none) and the theme icon name.
struct ShellInfo {
    QString displayName;
    QString typeName;
    QString iconName;
};
ShellInfo shellInfo(const QString& path);

}  // namespace platform::shell
