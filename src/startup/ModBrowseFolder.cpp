/*
 * Picks a folder with QFileDialog in directory mode, always starting in the user's home folder,
 * and returns the choice cut at its first NUL, or the empty text on a cancel.
 */
#include "startup/ModBrowseFolder.h"

#include "startup/ComDlg.h"

#include <QDir>
#include <QFileDialog>

namespace ModBrowseFolder {

QString fncBrowseForFolder(QWidget* prmOwner, const QString& prmTitle, qint32 prmFlags)
{
    // kValidate and kNewDialogStyle are added to every call, but of all the bits only
    // kNoNewFolderButton changes the dialog.
    const qint32 flags = prmFlags | flag::kValidate | flag::kNewDialogStyle;
    QFileDialog dialog(prmOwner, prmTitle, QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Without file operations the dialog offers no new folder.
    if (flags & flag::kNoNewFolderButton)
        dialog.setOption(QFileDialog::ReadOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return ComDlg::fncCutAtNull(dialog.selectedFiles().constFirst());
}

}  // namespace ModBrowseFolder
