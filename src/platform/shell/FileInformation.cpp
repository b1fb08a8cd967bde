#include "platform/shell/FileInformation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeDatabase>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace platform::shell {

namespace {

struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QDateTime localTime(const statx_timestamp& stamp)
{
    return QDateTime::fromSecsSinceEpoch(stamp.tv_sec);
}

// The entry of the folder that names the same object as name: the exact name
// when the folder holds it, otherwise the one that differs only in letter case
// (a case-folding file system answered for it). An unreadable folder leaves
// the name as it was given.
QString onDiskName(const QString& folder, const QString& name)
{
    std::unique_ptr<DIR, DirCloser> dir(::opendir(nativePath(folder).constData()));
    if (!dir)
        return name;
    QString folded;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (entryName == name)
            return name;
        if (folded.isEmpty() && entryName.compare(name, Qt::CaseInsensitive) == 0)
            folded = entryName;
    }
    return folded.isEmpty() ? name : folded;
}

bool onMemoryFileSystem(const QByteArray& path)
{
    struct statfs fs {};
    if (::statfs(path.constData(), &fs) != 0)
        return false;
    return fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC;
}

std::int32_t attributesOf(const struct statx& st, const QString& name, bool memoryFileSystem)
{
    std::int32_t bits = 0;
    const mode_t mode = st.stx_mode;
    if (S_ISDIR(mode))
        bits |= attr::kDirectory;
    else if (S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode))
        bits |= attr::kSystem;
    if (!(mode & S_IWUSR))
        bits |= attr::kReadOnly;
    if (name.startsWith(u'.'))
        bits |= attr::kHidden;
    if (!(st.stx_attributes & STATX_ATTR_NODUMP))
        bits |= attr::kArchive;
    if (st.stx_attributes & STATX_ATTR_COMPRESSED)
        bits |= attr::kCompressed;
    if (memoryFileSystem)
        bits |= attr::kTemporary;
    return bits;
}

bool queryStatx(const QByteArray& path, struct statx& st)
{
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    if (::statx(AT_FDCWD, path.constData(), 0, mask, &st) == 0)
        return true;
    // A link whose target is gone is still an entry of its folder.
    return ::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, mask, &st) == 0;
}

// The no-dump flag through the file system's flag interface; only regular
// files and folders are opened for it (opening a device may act on it).
bool setNoDump(const QByteArray& path, bool noDump)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return !noDump;
    FdCloser file{::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return false;
    int flags = 0;
    if (::ioctl(file.fd, FS_IOC_GETFLAGS, &flags) != 0)
        return !noDump;  // no flags here: every file counts as one to back up
    const int wanted = noDump ? (flags | FS_NODUMP_FL) : (flags & ~FS_NODUMP_FL);
    return wanted == flags || ::ioctl(file.fd, FS_IOC_SETFLAGS, &wanted) == 0;
}

}  // namespace

QString fullPathName(const QString& path)
{
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

std::optional<FindData> findFile(const QString& path)
{
    const QString full = fullPathName(path);
    if (full.isEmpty() || full == QStringLiteral("/"))
        return std::nullopt;  // the root is no entry of any folder
    const QByteArray native = nativePath(full);
    struct statx st {};
    if (!queryStatx(native, st))
        return std::nullopt;

    const QFileInfo info(full);
    FindData data;
    data.fileName = onDiskName(info.path(), info.fileName());
    data.size = static_cast<std::int64_t>(st.stx_size);
    const std::int64_t allocated = static_cast<std::int64_t>(st.stx_blocks) * 512;
    const bool compressed = st.stx_attributes & STATX_ATTR_COMPRESSED;
    data.sizeOnDisk = (compressed || allocated < data.size) ? allocated : data.size;
    data.attributes = attributesOf(st, data.fileName, onMemoryFileSystem(native));
    data.lastAccessTime = localTime(st.stx_atime);
    data.modifyTime = localTime(st.stx_mtime);
    if (st.stx_mask & STATX_BTIME) {
        data.creationTime = localTime(st.stx_btime);
    } else {
        // No birth time on this file system: the earliest time it records.
        data.creationTime = std::min(localTime(st.stx_mtime), localTime(st.stx_ctime));
    }
    return data;
}

QString longFolderPath(const QString& folder)
{
    QString path = folder;
    if (path.isEmpty())
        return {};
    if (!path.startsWith(u'/'))
        path = fullPathName(path);
    if (path == QStringLiteral("/"))
        return path;
    if (path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString parent = longFolderPath(slash == 0 ? QStringLiteral("/") : path.left(slash));
    if (parent.isEmpty())
        return {};
    const QString candidate = parent + (parent.endsWith(u'/') ? QString() : QStringLiteral("/")) + path.mid(slash + 1);
    const auto found = findFile(candidate);
    if (!found || !(found->attributes & attr::kDirectory))
        return {};
    return parent + (parent.endsWith(u'/') ? QString() : QStringLiteral("/")) + found->fileName;
}

bool setFileTime(const QString& path, FileTime which, const QDateTime& localTime)
{
    if (which == FileTime::Creation || !localTime.isValid())
        return false;
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    const int index = which == FileTime::LastAccess ? 0 : 1;
    times[index].tv_sec = static_cast<time_t>(localTime.toSecsSinceEpoch());
    times[index].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, nativePath(path).constData(), times, 0) == 0;
}

bool setFileAttributes(const QString& path, std::int32_t attributes)
{
    const QByteArray native = nativePath(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return false;
    const bool readOnly = attributes & attr::kReadOnly;
    if (readOnly != !(st.st_mode & S_IWUSR)) {
        const mode_t permissions = st.st_mode & 07777;
        const mode_t wanted = readOnly ? (permissions & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (permissions | S_IWUSR);
        if (::chmod(native.constData(), wanted) != 0)
            return false;
    }
    return setNoDump(native, !(attributes & attr::kArchive));
}

ShellInfo shellInfo(const QString& path)
{
    const QMimeDatabase mime;
    const QMimeType type = mime.mimeTypeForFile(path);
    const QFileInfo file(path);
    ShellInfo info;
    info.displayName = file.fileName();
    // The type name goes by the extension alone (a folder is a folder), never
    // by a guess at the content.
    const qsizetype dot = info.displayName.lastIndexOf(u'.');
    const QMimeType named = file.isDir() ? mime.mimeTypeForName(QStringLiteral("inode/directory"))
                            : dot < 0    ? QMimeType()
                                         : mime.mimeTypeForFile(QStringLiteral("name") + info.displayName.mid(dot),
                                                                QMimeDatabase::MatchExtension);
    if (named.isValid() && !named.isDefault())
        info.typeName = named.comment();
    // The theme's own icon for the type when it has one, else the generic one
    // that every icon theme carries.
    info.iconName = type.iconName();
    if (!QGuiApplication::instance() || !QIcon::hasThemeIcon(info.iconName))
        info.iconName = type.genericIconName();
    return info;
}

}  // namespace platform::shell
