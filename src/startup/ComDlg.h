#pragma once

#include <QString>

class QWidget;

// The file dialog. A filter is a sequence of entries, each a description,
// NUL, a pattern, NUL; a pattern may list several masks separated by ";".
namespace ComDlg {

// Flags of the classic file dialog that the Qt dialog carries over.
namespace flag {
inline constexpr qint32 kReadOnly = 0x1;         // the read-only box was ticked (never: Qt's dialog has no such box)
inline constexpr qint32 kOverwritePrompt = 0x2;  // save: ask before replacing a file
inline constexpr qint32 kHideReadOnly = 0x4;     // always in effect
inline constexpr qint32 kNoChangeDir = 0x8;      // always in effect: the dialog never changes the current folder
inline constexpr qint32 kFileMustExist = 0x1000;
// The other flags of the classic dialog (multiple selection, create prompt,
// hooks and templates, network buttons) have no counterpart and are ignored.
}  // namespace flag

// Shows the open dialog (or the save dialog when prmOpen is false). Returns 0
// with the chosen file in prmFileName, or -1 with an empty prmFileName when
// the user cancelled. An empty initial folder is the current folder; one that
// names a file starts in that file's folder.
qint32 fncFileDialog(QString& prmFileName, qint32* prmFlags = nullptr, const QString& prmInitialDir = {},
                     const QString& prmFilter = {}, qint32 prmFilterIndex = 1, const QString& prmDefaultExt = {},
                     const QString& prmTitle = {}, QWidget* prmOwner = nullptr, bool prmOpen = true);

// The open dialog for an existing file; a filter that is empty or only blanks
// gives "All files (*.*)".
qint32 fncShowOpen(QString& prmChosen, const QString& prmFilter = {}, const QString& prmInitialDir = {},
                   const QString& prmTitle = {}, QWidget* prmOwner = nullptr);
qint32 fncOpenFileName(QString& prmChosen, const QString& prmFilter = {}, const QString& prmInitialDir = {},
                       const QString& prmTitle = {});

QString fncFilterEntry(const QString& prmPattern, const QString& prmDescription);
QString fncCutAtNull(const QString& prmText);

// The Qt name filters of a filter: "description (masks)", with "*.*" as "*".
QStringList nameFiltersOf(const QString& prmFilter);

}  // namespace ComDlg
