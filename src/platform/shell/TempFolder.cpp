/*
 * Ensures a folder exists and is writable only by its owner, creating missing ones with mode 0700,
 * and derives the user's temporary folder from the cache folder.
 */
#include "platform/shell/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::shell {
namespace {

FileServiceError systemError(int number, const QString& path)
{
    return FileServiceError(number, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(number))));
}

}  // namespace

void requirePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QByteArray native = clean.toLocal8Bit();
    struct stat info {};
    // lstat does not follow links, so a symbolic link fails the folder test below instead of being
    // followed.
    if (::lstat(native.constData(), &info) != 0) {
        if (errno != ENOENT)
            throw systemError(errno, clean);
        // Recursion climbs until it reaches an existing ancestor; at the root the cleaned parent
        // equals the path itself, which stops it.
        const QString parent = QDir::cleanPath(clean + QStringLiteral("/.."));
        if (parent != clean && !QFileInfo::exists(parent))
            requirePrivateFolder(parent);
        // EEXIST is accepted because the folder may appear between the lstat and the mkdir; the
        // second lstat then checks whatever is there.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            throw systemError(errno, clean);
        if (::lstat(native.constData(), &info) != 0)
            throw systemError(errno, clean);
    }
    if (!S_ISDIR(info.st_mode))
        throw systemError(ENOTDIR, clean);
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw FileServiceError(EACCES, QStringLiteral("%1: the folder is not private to the user").arg(clean));
}

QString userTempFolder()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    const QString folder = QDir::cleanPath(cache + QStringLiteral("/tmp"));
    requirePrivateFolder(folder);
    return folder + u'/';
}

}  // namespace platform::shell
