/*
 * Wraps QFileDialog behind the classic file-dialog calls. A filter arrives as NUL-separated
 * description and pattern pairs, and nameFiltersOf turns it into Qt name filters. fncFileDialog
 * maps the flag bits onto the dialog's mode and options, runs it modally and writes the choice
 * back into the caller's string. fncShowOpen and fncOpenFileName are narrower entry points that
 * fix the open-an-existing-file flags and supply a fallback filter. A choice returns 0 and a
 * cancel returns -1, and every returned name is cut at its first NUL.
 */
#include "startup/ComDlg.h"

#include "util/Blanks.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace ComDlg {
namespace {

// "*.*" matches every file on Windows, but only names with a dot here.
QString qtMasks(const QString& pattern)
{
    // Example: "*.txt; *.*" splits into "*.txt" and " *.*", which are trimmed, and the second
    // becomes "*"; they are joined as "*.txt *" because a Qt name filter separates its masks with
    // spaces. SkipEmptyParts drops the empty mask that a trailing ";" would leave.
    QStringList masks = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString& mask : masks) {
        mask = mask.trimmed();
        if (mask == u"*.*")
            mask = QStringLiteral("*");
    }
    return masks.join(u' ');
}

// Only a path naming an existing file is reduced to its folder; a folder, or a path that does not
// exist, is passed on unchanged.
QString startFolder(const QString& initialDir)
{
    if (initialDir.isEmpty())
        return QDir::currentPath();
    const QFileInfo info(initialDir);
    return info.isFile() ? info.absolutePath() : initialDir;
}

}  // namespace

// Example: "Text\0*.txt\0" splits into "Text", "*.txt" and "", giving "Text (*.txt)"; the empty
// piece left by the final NUL has no partner and is never read.
QStringList nameFiltersOf(const QString& prmFilter)
{
    QStringList filters;
    const QStringList parts = prmFilter.split(QChar(u'\0'));
    // The test i + 1 < size makes sure both halves of a pair exist, so an odd piece left over at
    // the end is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts.at(i).isEmpty() && parts.at(i + 1).isEmpty())
            break;  // the double NUL that ends the list
        filters << parts.at(i) + QStringLiteral(" (") + qtMasks(parts.at(i + 1)) + u')';
    }
    return filters;
}

qint32 fncFileDialog(QString& prmFileName, qint32* prmFlags, const QString& prmInitialDir, const QString& prmFilter,
                     qint32 prmFilterIndex, const QString& prmDefaultExt, const QString& prmTitle, QWidget* prmOwner,
                     bool prmOpen)
{
    // Without a flags pointer every bit counts as clear: the open dialog then accepts any name,
    // and the save dialog replaces files without asking.
    const qint32 flags = prmFlags ? *prmFlags : 0;
    QFileDialog dialog(prmOwner, prmTitle, startFolder(prmInitialDir));
    dialog.setAcceptMode(prmOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open dialog with kFileMustExist insists on an existing file; a save dialog always
    // takes any name.
    dialog.setFileMode(prmOpen && (flags & flag::kFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!prmOpen && !(flags & flag::kOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The user sees each description as given; the masks only do the filtering.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = nameFiltersOf(prmFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // prmFilterIndex counts from 1; a value outside 1..size leaves the dialog's own selection
        // untouched.
        if (prmFilterIndex >= 1 && prmFilterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(prmFilterIndex - 1));
    }
    if (!prmDefaultExt.isEmpty())
        dialog.setDefaultSuffix(prmDefaultExt);
    // The classic record held the starting name in a buffer of 255 characters.
    const QString startName = fncCutAtNull(prmFileName).left(255);
    // A start name that was nothing but NUL padding is empty here and preselects nothing.
    if (!startName.isEmpty())
        dialog.selectFile(startName);

    // A cancel and an accepted dialog with no selection are handled alike: the name is cleared and
    // -1 is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        prmFileName.clear();
        return -1;
    }
    // Flags are written back only on success, with kReadOnly cleared; after a cancel *prmFlags
    // keeps the caller's value.
    if (prmFlags)
        *prmFlags = flags & ~flag::kReadOnly;
    // Only the first selected file is returned.
    prmFileName = fncCutAtNull(dialog.selectedFiles().constFirst());
    return 0;
}

qint32 fncShowOpen(QString& prmChosen, const QString& prmFilter, const QString& prmInitialDir, const QString& prmTitle,
                   QWidget* prmOwner)
{
    // A filter of only blanks falls back to "All files (*.*)", whose mask qtMasks later turns into
    // "*".
    const QString filter = trimBlanks(prmFilter).isEmpty()
                               ? fncFilterEntry(QStringLiteral("*.*"), QStringLiteral("All files (*.*)"))
                               : prmFilter;
    // Of these bits fncFileDialog reads only kFileMustExist.
    qint32 flags = flag::kFileMustExist | flag::kNoChangeDir | flag::kHideReadOnly;
    QString fileName;
    // Index 1 selects the first filter entry, and the empty default extension adds no suffix.
    const qint32 result = fncFileDialog(fileName, &flags, prmInitialDir, filter, 1, {}, prmTitle, prmOwner, true);
    prmChosen = fncCutAtNull(fileName);
    return result;
}

qint32 fncOpenFileName(QString& prmChosen, const QString& prmFilter, const QString& prmInitialDir,
                       const QString& prmTitle)
{
    const qint32 result = fncShowOpen(prmChosen, prmFilter, prmInitialDir, prmTitle, nullptr);
    prmChosen = fncCutAtNull(prmChosen);
    return result;
}

// The pattern comes first among the arguments but second in the result: ("*.mdb", "Access") gives
// "Access\0*.mdb\0", and appending such entries builds a filter of several entries.
QString fncFilterEntry(const QString& prmPattern, const QString& prmDescription)
{
    return prmDescription + QChar(u'\0') + prmPattern + QChar(u'\0');
}

QString fncCutAtNull(const QString& prmText)
{
    // A text without any NUL is returned whole.
    const qsizetype nul = prmText.indexOf(QChar(u'\0'));
    return nul < 0 ? prmText : prmText.left(nul);
}

}  // namespace ComDlg
