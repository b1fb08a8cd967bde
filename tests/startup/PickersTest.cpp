/*
 * Tests for the file and folder pickers and the filter-string helpers they use. Each dialog test
 * first creates a WhenModalDialog hook for QFileDialog. That hook reads how the dialog was set up,
 * then picks a path and accepts, or rejects. The test then calls the picker and checks its return
 * value and the out-parameters it wrote. The filter string the pickers take is a run of entries,
 * each a description, a NUL, a pattern and a NUL.
 */
#include "startup/ComDlg.h"
#include "startup/ModBrowseFolder.h"
#include "support/ModalDialog.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using testsupport::WhenModalDialog;

namespace {

// fncCutAtNull keeps only the text before the first NUL. A leading NUL gives an empty result,
// "a\0b\0" gives "a", and a null QString gives an empty string.
TEST(ComDlg, CutAtNull)
{
    const QString nul(QChar(u'\0'));
    EXPECT_EQ(ComDlg::fncCutAtNull(QStringLiteral("plain")), "plain");
    EXPECT_EQ(ComDlg::fncCutAtNull(nul + QStringLiteral("after")), "");
    EXPECT_EQ(ComDlg::fncCutAtNull(QStringLiteral("a") + nul + QStringLiteral("b") + nul), "a");
    EXPECT_EQ(ComDlg::fncCutAtNull(QString()), "");
}

TEST(ComDlg, FilterEntryIsDescriptionNulPatternNul)
{
    EXPECT_EQ(ComDlg::fncFilterEntry(QStringLiteral("*.mdb"), QStringLiteral("Databases")),
              QStringLiteral("Databases") + QChar(u'\0') + QStringLiteral("*.mdb") + QChar(u'\0'));
    const QString twoEntries = ComDlg::fncFilterEntry(QStringLiteral("*.mdb;*.accdb"), QStringLiteral("Databases")) +
                               ComDlg::fncFilterEntry(QStringLiteral("*.*"), QStringLiteral("All files (*.*)"));
    // nameFiltersOf turns each NUL-separated pair into "description (patterns)". Between patterns,
    // ';' becomes a space and "*.*" becomes "*", so "All files (*.*)" with "*.*" gives "All files
    // (*.*) (*)".
    EXPECT_EQ(ComDlg::nameFiltersOf(twoEntries),
              (QStringList{"Databases (*.mdb *.accdb)", "All files (*.*) (*)"}));
}

TEST(ComDlg, CancelGivesMinusOneAndAnEmptyName)
{
    // The hook must exist before the call, because the picker blocks inside the modal dialog.
    // Rejecting acts like the Cancel button.
    WhenModalDialog<QFileDialog> cancel([](QFileDialog& dialog) { dialog.reject(); });
    QString name = QStringLiteral("start.mdb");
    qint32 flags = ComDlg::flag::kFileMustExist;

    // On cancel, fncFileDialog returns -1 and empties the name it was given, so the start value
    // "start.mdb" cannot be read back as a choice.
    EXPECT_EQ(ComDlg::fncFileDialog(name, &flags, QString(), QString(), 1, QString(), QStringLiteral("Title")), -1);

    EXPECT_TRUE(cancel.seen());
    EXPECT_TRUE(name.isEmpty());
    QString chosen = QStringLiteral("old");
    WhenModalDialog<QFileDialog> cancelAgain([](QFileDialog& dialog) { dialog.reject(); });
    // fncOpenFileName keeps the same rule: cancel gives -1 and clears "old".
    EXPECT_EQ(ComDlg::fncOpenFileName(chosen), -1);
    EXPECT_TRUE(chosen.isEmpty());
}

TEST(ComDlg, ShowOpenReturnsTheChosenFileWithTheDialogAsAsked)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Velodrix.mdb"));
    // The file is created on disk so that the chosen path names a real file, as the ExistingFile
    // mode checked below expects.
    QFile(file).open(QIODevice::WriteOnly);
    QString title;
    QString startFolder;
    QStringList filters;
    QFileDialog::FileMode mode{};
    WhenModalDialog<QFileDialog> choose([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        startFolder = dialog.directory().absolutePath();
        filters = dialog.nameFilters();
        mode = dialog.fileMode();
        dialog.selectFile(file);
        static_cast<QDialog&>(dialog).accept();  // as the Open button does
    });
    QString chosen;

    // The initial folder may name a file: the dialog starts in its folder.
    EXPECT_EQ(ComDlg::fncShowOpen(chosen, ComDlg::fncFilterEntry(QStringLiteral("*.mdb"), QStringLiteral("*.mdb")),
                                  file, QStringLiteral("Selecteer de database")),
              0);

    EXPECT_EQ(chosen, file);
    EXPECT_EQ(title, "Selecteer de database");
    // The start argument named the file itself, yet the dialog opened in the folder that holds it.
    EXPECT_EQ(startFolder, folder.path());
    // A description equal to its pattern is still written as "description (pattern)".
    EXPECT_EQ(filters, QStringList{"*.mdb (*.mdb)"});
    EXPECT_EQ(mode, QFileDialog::ExistingFile) << "the file must exist";
}

TEST(ComDlg, ABlankFilterShowsAllFiles)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("no-extension"));
    QFile(file).open(QIODevice::WriteOnly);
    QString shownFilter;
    WhenModalDialog<QFileDialog> choose([&](QFileDialog& dialog) {
        // What the user reads in the filter box.
        if (auto* box = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            shownFilter = box->currentText();
        dialog.selectFile(file);
        static_cast<QDialog&>(dialog).accept();  // as the Open button does
    });
    QString chosen;

    // A filter of only spaces counts as no filter, so the picker falls back to an all-files entry.
    EXPECT_EQ(ComDlg::fncShowOpen(chosen, QStringLiteral("   "), folder.path()), 0);

    EXPECT_EQ(shownFilter, "All files (*.*)");
    EXPECT_EQ(chosen, file) << "a name without a dot is one of all files";
}

TEST(ComDlg, TheSaveDialogTakesANewNameAndHandsBackTheFlags)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Nieuw.mdb"));
    QFileDialog::AcceptMode acceptMode{};
    QString selectedFilter;
    WhenModalDialog<QFileDialog> save([&](QFileDialog& dialog) {
        acceptMode = dialog.acceptMode();
        selectedFilter = dialog.selectedNameFilter();
        dialog.selectFile(file);
        static_cast<QDialog&>(dialog).accept();  // as the Save button does
    });
    const QString filter = ComDlg::fncFilterEntry(QStringLiteral("*.txt"), QStringLiteral("Tekst")) +
                           ComDlg::fncFilterEntry(QStringLiteral("*.mdb"), QStringLiteral("Database"));
    QString name;
    // kReadOnly goes in set and must come back cleared; kOverwritePrompt must pass through
    // unchanged.
    qint32 flags = ComDlg::flag::kOverwritePrompt | ComDlg::flag::kReadOnly;

    // Index 2 picks the second filter entry and "mdb" is the default extension; the call must
    // return 0 on a confirmed save.
    EXPECT_EQ(ComDlg::fncFileDialog(name, &flags, folder.path(), filter, 2, QStringLiteral("mdb"),
                                    QStringLiteral("Opslaan"), nullptr, false),
              0);

    EXPECT_EQ(acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(selectedFilter, "Database") << "the filter index counts from 1";
    EXPECT_EQ(name, file);
    EXPECT_EQ(flags, ComDlg::flag::kOverwritePrompt) << "the read-only box cannot be ticked";
}

TEST(ModBrowseFolder, CancelGivesTheEmptyText)
{
    WhenModalDialog<QFileDialog> cancel([](QFileDialog& dialog) { dialog.reject(); });
    // fncBrowseForFolder takes no owner window here (nullptr) and returns an empty string on
    // cancel.
    EXPECT_EQ(ModBrowseFolder::fncBrowseForFolder(nullptr, QStringLiteral("Kies")), "");
    EXPECT_TRUE(cancel.seen());
}

TEST(ModBrowseFolder, ReturnsTheChosenFolder)
{
    QTemporaryDir folder;
    QString title;
    bool foldersOnly = false;
    WhenModalDialog<QFileDialog> choose([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        // Directory mode lets the user pick only folders, not files.
        foldersOnly = dialog.fileMode() == QFileDialog::Directory;
        dialog.selectFile(folder.path());
        static_cast<QDialog&>(dialog).accept();  // as the Open button does
    });

    EXPECT_EQ(ModBrowseFolder::fncBrowseForFolder(nullptr, QStringLiteral("Kies een map")), folder.path());
    EXPECT_EQ(title, "Kies een map");
    EXPECT_TRUE(foldersOnly);
}

}  // namespace
