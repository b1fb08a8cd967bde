#pragma once

#include <QString>

// The file services under the command files: the work folder, unique file
// names in it, folder creation, tests, copy, move and delete. Paths use "/".
//
// Failure styles: fncGetWorkFolder and fncGetTempFile report and stop (a
// message box, then an empty result and the out path untouched); the other
// routines report through their results and never throw.
namespace FileHandling {

// Operation codes and flags of fncShellFileOperation, in their classic numbering.
inline constexpr long kFoMove = 1;
inline constexpr long kFoCopy = 2;
inline constexpr long kFoDelete = 3;
inline constexpr long kFoRename = 4;
inline constexpr long kFofNoConfirmation = 0x10;
inline constexpr long kFofFilesOnly = 0x80;
inline constexpr long kFofSimpleProgress = 0x100;

// The work folder: the user's private temporary folder + "Velodrix/", made
// (mode 0700) when missing. On success also stored in prmFolder.
QString fncGetWorkFolder(QString& prmFolder);
QString fncGetWorkFolder();

// A new, empty file with a unique name in the work folder, made by the
// system's temporary-file service; with a non-empty extension (no dot) the
// service's own ".tmp" is swapped for it, and only that file is left. On
// success also stored in prmFile. Without a work folder only fncGetWorkFolder's
// message is shown.
QString fncGetTempFile(const QString& prmExtension, QString& prmFile);
QString fncGetTempFile(const QString& prmExtension);

// Makes every missing folder of the path, one after the other: 0 when done,
// -1 when a folder cannot be made (also where a file has the name). Blank parts and a trailing "/" make no
// folder. A path that begins with "//" names a share ("//server/share/..."):
// its first two parts are never made, only the folders below them.
long fncCreateFolderPath(const QString& prmPath);

bool fncFolderExists(const QString& prmPath);
// True for a file (not a folder) of that name; false for an empty path.
bool fncFileExists(const QString& prmPath);

// 1 when copied, 0 when not (with prmOverwrite false, also when the
// destination exists).
long fncCopyFile(const QString& prmSource, const QString& prmDestination, bool prmOverwrite);

// Without an owner window: 1 when moved, 0 when not (the destination must
// not exist). With one: the result of fncShellFileOperation (move, files
// only, simple progress).
long fncMoveFile(const QString& prmSource, const QString& prmDestination, long long prmOwnerWindow = 0);

// Moves, copies, deletes or renames one file or folder. When the destination
// exists, moving, copying and renaming replace it only with
// kFofNoConfirmation and are otherwise given up. Result: 0 when done, 1 when
// given up, otherwise the system's error number (errno). The owner window
// and the progress flags have no effect here.
long fncShellFileOperation(long long prmOwnerWindow, long prmOperation, const QString& prmSource,
                           const QString& prmDestination, long prmFlags);

// 1 when the file was deleted, 0 when not.
long fncDeleteFile(const QString& prmPath);

}  // namespace FileHandling
