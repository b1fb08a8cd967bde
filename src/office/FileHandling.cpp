/*
 * Gives the command files a work folder and unique temporary files in it, and wraps folder
 * creation, existence tests, copy, move, rename and delete around POSIX calls and std::filesystem.
 * The anonymous helpers throw FileServiceError; the two public getters catch it, show a message
 * box and return an empty result, while the other routines return result codes.
 * moveWithoutReplacing is shared by tempFileOrThrow, fncMoveFile and the non-replacing branch of
 * fncShellFileOperation. fncGetTempFile needs fncGetWorkFolder to have made the folder first.
 */
#include "office/FileHandling.h"

#include "platform/shell/TempFolder.h"
#include "platform/ui/UserInterface.h"
#include "util/Blanks.h"
#include "util/SimpelFunc.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileHandling {
namespace {

namespace fs = std::filesystem;
using platform::shell::FileServiceError;

fs::path nativePath(const QString& path)
{
    // Uses the same local 8-bit encoding as the POSIX calls here, so both kinds of call see the
    // same bytes for a name.
    return fs::path(path.toLocal8Bit().toStdString());
}

void reportAndStop(const FileServiceError& error, const QString& title)
{
    // Shows the description and the error number in one OK-only box; the caller then returns its
    // empty result.
    platform::ui::current().msgBox(error.description() + u' ' + QString::number(error.number()),
                                   platform::ui::style::kOkOnly, title);
}

// Renames without replacing an existing destination; across file systems the
// file is copied and the original removed. Returns 0 or the errno.
int moveWithoutReplacing(const QString& source, const QString& destination)
{
    const QByteArray from = source.toLocal8Bit();
    const QByteArray to = destination.toLocal8Bit();
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing the destination.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Saved at once, because the calls that follow overwrite errno.
    int error = errno;
    if (error == EINVAL) {
        // File systems without the no-replace switch: link and unlink, which fails on an existing name too.
        if (::link(from.constData(), to.constData()) == 0)
            return ::unlink(from.constData()) == 0 ? 0 : errno;
        error = errno;
    }
    // Any error except a move across file systems, EEXIST included, ends here.
    if (error != EXDEV)
        return error;
    std::error_code ec;
    // copy_options::none fails on an existing destination; a false result with no error code is
    // reported as EEXIST.
    if (!fs::copy_file(nativePath(source), nativePath(destination), fs::copy_options::none, ec))
        return ec ? ec.value() : EEXIST;
    // The original goes only after the copy is complete.
    return ::unlink(from.constData()) == 0 ? 0 : errno;
}

QString workFolderOrThrow()
{
    // The name is appended directly, so the result ends in "/" and file names can be appended to
    // it.
    const QString folder = platform::shell::userTempFolder() + QStringLiteral("Velodrix/");
    platform::shell::requirePrivateFolder(folder);
    return folder;
}

// The system's temporary-file service: a new empty file with a unique name.
QString createUniqueFile(const QString& folder)
{
    // mkstemps replaces the six X's in this buffer in place; the suffix length 4 keeps ".tmp" out
    // of the replaced part.
    QByteArray pattern = (folder + QStringLiteral("XXXXXX.tmp")).toLocal8Bit();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        throw FileServiceError(errno, QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
    // Only the name is kept; the empty file stays on disk and holds the name.
    return QString::fromLocal8Bit(pattern);
}

QString tempFileOrThrow(const QString& folder, const QString& extension)
{
    // A name that another file has taken already (a kept command file, say)
    // is given up and a new one drawn.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString created = createUniqueFile(folder);
        if (extension.isEmpty())
            return created;
        // chopped(3) drops "tmp" but keeps the dot: "ab12cd.tmp" with "edf" becomes "ab12cd.edf".
        const QString named = created.chopped(3) + extension;
        const int error = moveWithoutReplacing(created, named);
        if (error == 0)
            return named;
        ::unlink(created.toLocal8Bit().constData());
        // Only a taken name is retried; after 100 draws the loop gives up with EEXIST.
        if (error != EEXIST)
            throw FileServiceError(error, QStringLiteral("%1: %2").arg(named, QString::fromLocal8Bit(std::strerror(error))));
    }
    throw FileServiceError(EEXIST, QStringLiteral("%1: no free file name").arg(folder));
}

}  // namespace

QString fncGetWorkFolder(QString& prmFolder)
{
    try {
        // prmFolder is assigned only when workFolderOrThrow returned, so a failure leaves it
        // untouched.
        prmFolder = workFolderOrThrow();
        return prmFolder;
    } catch (const FileServiceError& error) {
        reportAndStop(error, QStringLiteral("Error in getting temppath"));
        return {};
    }
}

QString fncGetWorkFolder()
{
    QString folder;
    return fncGetWorkFolder(folder);
}

QString fncGetTempFile(const QString& prmExtension, QString& prmFile)
{
    // The work folder reports its own failure; without it no file is made anywhere.
    const QString folder = fncGetWorkFolder();
    if (folder.isEmpty())
        return {};
    try {
        prmFile = tempFileOrThrow(folder, prmExtension);
        return prmFile;
    } catch (const FileServiceError& error) {
        reportAndStop(error, QStringLiteral("Error in getting tempfile"));
        return {};
    }
}

QString fncGetTempFile(const QString& prmExtension)
{
    QString file;
    return fncGetTempFile(prmExtension, file);
}

long fncCreateFolderPath(const QString& prmPath)
{
    try {
        const QString separator = QStringLiteral("/");
        const short count = SimpelFunc::fncTokenCount(prmPath, separator);
        QString built;
        short first = 1;
        // For "//srv/share/dir" the prefix becomes "//srv/share" and the loop starts at the fifth
        // part, "dir".
        if (prmPath.startsWith(QStringLiteral("//"))) {
            // A share is there or not; it is never made.
            built = QStringLiteral("//") + SimpelFunc::fncGetToken(prmPath, 3, separator) + separator +
                    SimpelFunc::fncGetToken(prmPath, 4, separator);
            first = 5;
        }
        for (short n = first; n <= count; ++n) {
            const QString token = SimpelFunc::fncGetToken(prmPath, n, separator);
            if (trimBlanks(token).isEmpty())
                continue;  // also the empty part before the "/" of an absolute path
            // Part 1 starts a relative path without a separator; for "/home/u" part 1 is empty and
            // skipped, so part 2 gives "" + "/" + "home" = "/home".
            built = (n == 1) ? token : built + separator + token;
            // A name taken by something that is no folder (a file) makes the path fail.
            if (!fncFolderExists(built) && ::mkdir(built.toLocal8Bit().constData(), 0777) != 0 &&
                !(errno == EEXIST && fncFolderExists(built)))
                return -1;
        }
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

bool fncFolderExists(const QString& prmPath)
{
    return !prmPath.isEmpty() && QFileInfo(prmPath).isDir();
}

bool fncFileExists(const QString& prmPath)
{
    if (prmPath.isEmpty())
        return false;
    const QFileInfo info(prmPath);
    return info.exists() && !info.isDir();
}

long fncCopyFile(const QString& prmSource, const QString& prmDestination, bool prmOverwrite)
{
    std::error_code ec;
    const bool copied = fs::copy_file(nativePath(prmSource), nativePath(prmDestination),
                                      prmOverwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
    // A false result without an error code means the destination existed and was not overwritten.
    return copied && !ec ? 1 : 0;
}

long fncMoveFile(const QString& prmSource, const QString& prmDestination, long long prmOwnerWindow)
{
    // This branch returns 0 on success, unlike the 1 or 0 of the branch below.
    if (prmOwnerWindow != 0)
        return fncShellFileOperation(prmOwnerWindow, kFoMove, prmSource, prmDestination,
                                     kFofSimpleProgress | kFofFilesOnly);
    return moveWithoutReplacing(prmSource, prmDestination) == 0 ? 1 : 0;
}

long fncShellFileOperation(long long /*prmOwnerWindow*/, long prmOperation, const QString& prmSource,
                           const QString& prmDestination, long prmFlags)
{
    constexpr long kGivenUp = 1;
    const fs::path source = nativePath(prmSource);
    std::error_code ec;
    // symlink_status makes a dangling link count as an existing source.
    if (!fs::exists(fs::symlink_status(source, ec)))
        return ENOENT;
    if (prmOperation == kFoDelete) {
        fs::remove_all(source, ec);
        return ec ? ec.value() : 0;
    }
    fs::path target = nativePath(prmDestination);
    // Renaming keeps the source's folder and takes only the destination's last name: "/a/b.txt"
    // with "x/c.txt" gives "/a/c.txt".
    if (prmOperation == kFoRename)
        target = source.parent_path() / target.filename();
    else if (fs::is_directory(target, ec))
        target /= source.filename();
    const bool replace = (prmFlags & kFofNoConfirmation) != 0;
    if (fs::exists(fs::symlink_status(target, ec))) {
        if (!replace)
            return kGivenUp;
        // Source and target are the same file: nothing to do, reported as done.
        if (fs::equivalent(source, target, ec))
            return 0;
    }
    switch (prmOperation) {
    case kFoMove:
    case kFoRename:
        if (replace) {
            fs::rename(source, target, ec);
            // A rename across file systems fails with EXDEV; then the tree is copied, and the
            // source is removed only after the copy succeeded.
            if (ec.value() == EXDEV) {
                ec.clear();
                fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
                if (!ec)
                    fs::remove_all(source, ec);
            }
            return ec ? ec.value() : 0;
        } else {
            const int error = moveWithoutReplacing(prmSource, QString::fromLocal8Bit(target.c_str()));
            // A taken name from the shared helper is reported as given up, not as an error number.
            return error == EEXIST ? kGivenUp : error;
        }
    case kFoCopy:
        fs::copy(source, target,
                 fs::copy_options::recursive |
                     (replace ? fs::copy_options::overwrite_existing : fs::copy_options::skip_existing),
                 ec);
        return ec ? ec.value() : 0;
    default:
        // Any other operation code is refused.
        return EINVAL;
    }
}

long fncDeleteFile(const QString& prmPath)
{
    if (prmPath.isEmpty())
        return 0;
    // unlink removes no folder, so a folder path gives 0.
    return ::unlink(prmPath.toLocal8Bit().constData()) == 0 ? 1 : 0;
}

}  // namespace FileHandling
