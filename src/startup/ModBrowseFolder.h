#pragma once

#include <QString>

class QWidget;

namespace ModBrowseFolder {

// Flags of the classic folder browser that the Qt dialog carries over.
namespace flag {
inline constexpr qint32 kReturnOnlyFileSystemDirs = 0x1;  // always in effect
inline constexpr qint32 kValidate = 0x20;                 // always in effect: a typed name must be a folder
inline constexpr qint32 kNewDialogStyle = 0x40;           // always in effect: the dialog can make a new folder
inline constexpr qint32 kNoNewFolderButton = 0x200;
}  // namespace flag

// The chosen folder, or the empty text when the user cancelled. The browser
// starts in the user's home folder.
QString fncBrowseForFolder(QWidget* prmOwner, const QString& prmTitle, qint32 prmFlags = 0);

}  // namespace ModBrowseFolder
