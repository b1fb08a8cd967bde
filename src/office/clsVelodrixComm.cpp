/*
 * Sends commands to the main application, copies documents into dossier folders, and runs single
 * statements against the database. The dossier and search writers build an office::CommandFile and
 * pass it through fncSendCommand, which writes it into a work-folder file for the hand-over.
 * fncStoreDocumentInDossier reads the import path from the settings and checks every name first.
 * It then copies each document, asking fncLocateDocument whether the document is already there
 * when overwriting matters. fncLocateDocument walks a chain of single-value look-ups down to a
 * tree's top item, and fncSearchTreeItem searches that tree depth-first; the trapping operations
 * turn any exception into an error number through currentErrorNumber.
 */
#include "office/clsVelodrixComm.h"

#include "data/ConnectionStrings.h"
#include "data/modData.h"
#include "office/CommandFile.h"
#include "office/CommandFileHandOver.h"
#include "office/FileHandling.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/shell/TempFolder.h"
#include "platform/ui/UserInterface.h"
#include "settings/clsSettings.h"
#include "util/Blanks.h"
#include "util/SimpelFunc.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <stdexcept>
#include <vector>

using platform::db::Connection;
using platform::db::DbError;
using platform::db::Recordset;

namespace {

// Separator between the elements of the document list and of the name list.
const QString kTab(QChar(u'\t'));

// A failure that this class finds itself, with its run-time error number.
class Failure : public std::runtime_error {
public:
    explicit Failure(long number) : std::runtime_error("run-time failure"), m_number(number) {}
    long number() const { return m_number; }

private:
    long m_number;
};

// The error number of the exception being handled, as the callers of the
// trapping operations receive it.
long currentErrorNumber()
{
    // Rethrows the exception being handled so it can be sorted by type, so this must be called
    // only from inside a catch block: with no exception in flight the bare throw ends the program.
    // Anything not listed becomes kErrInvalidArgument (5).
    try {
        throw;
    } catch (const Failure& failure) {
        return failure.number();
    } catch (const DbError& error) {
        return error.number();
    } catch (const office::CommandFileError& error) {
        return error.number();
    } catch (const platform::shell::FileServiceError&) {
        // File service failures carry no number of their own, so every one of them becomes
        // kErrFileAccess (75).
        return clsVelodrixComm::kErrFileAccess;
    } catch (const std::length_error&) {
        return 6;  // overflow: a list longer than the token routines count
    } catch (...) {
        return clsVelodrixComm::kErrInvalidArgument;
    }
}

void openVelodrixDb(Connection& connection)
{
    const ConnectionStrings::OpenArguments arguments = ConnectionStrings::commandInterfaceDataSource();
    connection.open(arguments.connectionString, arguments.user, arguments.password);
}

long readLong(const QVariant& value)
{
    // A database null becomes kErrInvalidUseOfNull (94) and a value that is not a whole number
    // becomes 13, so a bad value is a failure and never a silent zero.
    if (platform::db::isNull(value))
        throw Failure(clsVelodrixComm::kErrInvalidUseOfNull);
    bool ok = false;
    const long number = static_cast<long>(value.toLongLong(&ok));
    if (!ok)
        throw Failure(13);  // type mismatch
    return number;
}

// Opens a look-up. The statement is one of this class's own texts, with its
// names in [brackets] and a "?" for every value: the names reach the engine
// in its own quoting (MySQL knows no brackets), the values are bound and
// never become part of the text. A failure throws.
Recordset openLookUp(Connection& connection, QString statement, const std::vector<QVariant>& values)
{
    // Under MySQL "[DossierId] = ?" becomes "`DossierId` = ?"; other engines get the text
    // unchanged.
    if (modData::fncIsMySql(&connection))
        statement.replace(u'[', u'`').replace(u']', u'`');
    const std::shared_ptr<platform::db::Session> session = connection.session();
    // The recordset receives a shared owner of the session that ran the statement, together with
    // the statement text.
    return Recordset(session->runBound(statement, values), session, statement);
}

// The single column of the first row, or nothing when there is no row.
std::optional<long> lookUp(Connection& connection, const QString& statement, const std::vector<QVariant>& values,
                           const QString& column)
{
    Recordset rows = openLookUp(connection, statement, values);
    // A result that did not open and an empty one both mean "not found"; a row whose column is
    // null throws instead, through readLong.
    if (!rows.isOpen() || rows.eof())
        return std::nullopt;
    return readLong(rows.field(column).value());
}

// A whole number: an id that is anything else names no dossier (an engine
// would read the leading digits of "12 OR 1=1" as 12).
std::optional<qlonglong> decimalNumber(const QString& text)
{
    bool ok = false;
    // Blanks around the number are allowed: " 12 " gives 12, while "12a" or "" give nothing.
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// A single name inside a folder: no separators, not "." or "..".
bool isPlainName(const QString& name)
{
    // "a.pdf" passes; "sub/a.pdf", "..\a.pdf", "." and "" fail.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(u'\0'));
}

QString fileNameOf(const QString& path)
{
    // Only "/" counts as a separator. With none, lastIndexOf gives -1 and the whole path comes
    // back, so "C:\in\a.pdf" yields itself and then fails isPlainName unless a target name
    // replaces it.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString beforeFirstDot(const QString& name)
{
    // Cuts at the first dot, so "report.v2.pdf" gives "report".
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

void makeFolder(const QString& folder)
{
    // QDir::mkdir makes only the last level, so the folder's parent must exist already; a folder
    // that exists is left as it is.
    if (!FileHandling::fncFolderExists(folder) && !QDir().mkdir(folder))
        throw Failure(clsVelodrixComm::kErrFileAccess);
}

QString listingText(const QVariant& value)
{
    // Dates and times get fixed year-first, 24-hour formats whatever the locale; every other type
    // uses QVariant's own text.
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default: return value.toString();
    }
}

void writeOrFail(QFile& file, const QString& text)
{
    // A short write becomes kErrFileAccess (75), which the trapping caller returns.
    const QByteArray bytes = text.toLocal8Bit();
    if (file.write(bytes) != bytes.size())
        throw Failure(clsVelodrixComm::kErrFileAccess);
}

}  // namespace

long clsVelodrixComm::fncSendCommand(const office::CommandFile& prmCommand)
{
    // An empty name (the work folder could not be had, reported already)
    // fails in the writer and reaches the caller.
    const QString path = FileHandling::fncGetTempFile(QStringLiteral("edf"));
    // The hand-over writes the command into that file and returns its code; nothing it throws is
    // caught here.
    return office::fncSendCommandFile(prmCommand, path);
}

long clsVelodrixComm::fncWriteDossierCommand(bool prmCreate, bool prmOpen, const QString& prmDossierId,
                                             const QString& prmDossierType, const QString& prmDossierValues,
                                             const QString& prmDossierTabs, const QString& prmTabToOpen,
                                             const QString& prmStatus, const QString& prmDisplaySettings)
{
    // Create with open gives OpenOrCreateDossier and create alone CreateDossier; any call without
    // create, including one with both flags false, gives OpenDossier.
    const QString name = (prmCreate && prmOpen) ? QStringLiteral("OpenOrCreateDossier")
                         : prmCreate            ? QStringLiteral("CreateDossier")
                                                : QStringLiteral("OpenDossier");
    office::CommandFile command(name);
    // These keys are added on every call, even with empty values; of all the keys, only
    // DisplaySettings below depends on its value.
    command.add(QStringLiteral("Type"), prmDossierType)
        .add(QStringLiteral("Key"), prmDossierId)
        .add(QStringLiteral("TabToOpen"), prmTabToOpen)
        .add(QStringLiteral("Status"), prmStatus)
        .addList(QStringLiteral("Value"), prmDossierValues, true)
        .addList(QStringLiteral("Tab"), prmDossierTabs, false);
    if (!prmDisplaySettings.isEmpty())
        command.add(QStringLiteral("DisplaySettings"), prmDisplaySettings);
    return fncSendCommand(command);
}

long clsVelodrixComm::fncCreateDossier(const QString& prmDossierId, const QString& prmDossierType,
                                       const QString& prmDossierValues, const QString& prmDossierTabs,
                                       const QString& prmTabToOpen, const QString& prmStatus,
                                       const QString& prmDisplaySettings)
{
    return fncWriteDossierCommand(true, false, prmDossierId, prmDossierType, prmDossierValues, prmDossierTabs,
                                  prmTabToOpen, prmStatus, prmDisplaySettings);
}

long clsVelodrixComm::fncOpenOrCreateDossier(const QString& prmDossierId, const QString& prmDossierType,
                                             const QString& prmDossierValues, const QString& prmDossierTabs,
                                             const QString& prmTabToOpen, const QString& prmStatus,
                                             const QString& prmDisplaySettings)
{
    return fncWriteDossierCommand(true, true, prmDossierId, prmDossierType, prmDossierValues, prmDossierTabs,
                                  prmTabToOpen, prmStatus, prmDisplaySettings);
}

long clsVelodrixComm::fncOpenDossier(const QString& prmDossierId, const QString& prmDossierType,
                                     const QString& prmTabToOpen)
{
    // Opening sends no values, tabs, status or display settings: all four go in empty.
    return fncWriteDossierCommand(false, true, prmDossierId, prmDossierType, {}, {}, prmTabToOpen, {}, {});
}

long clsVelodrixComm::fncSearchDossier(const QString& prmDossierType)
{
    office::CommandFile command(QStringLiteral("SearchDossier"));
    command.add(QStringLiteral("Type"), prmDossierType);
    return fncSendCommand(command);
}

long clsVelodrixComm::fncStoreDocument(const QString& prmDocumentString)
{
    office::CommandFile command(QStringLiteral("StoreDocument"));
    command.addList(QStringLiteral("Document"), prmDocumentString, false);
    return fncSendCommand(command);
}

long clsVelodrixComm::fncOpenPostBoxes()
{
    return fncSendCommand(office::CommandFile(QStringLiteral("OpenPostboxes")));
}

long clsVelodrixComm::fncStoreDocumentInDossier(const QString& prmDocumentString, const QString& prmDossierId,
                                                const QString& prmDossierType, const QString& prmTabToStore,
                                                const QString& prmTabType, const QString& prmFolderToStore,
                                                const QString& prmDocumentNamesString, short prmOverwrite)
{
    // Report and stop: a failure ends the operation with its error number;
    // documents copied before it stay.
    try {
        // One connection serves both the settings read and every overwrite look-up below.
        Connection connection;
        openVelodrixDb(connection);
        clsSettings settings;
        settings.setDbConnection(&connection);

        QString importPath;
        // A setting that cannot be read gives -1 before any name is checked or any document
        // copied.
        if (!settings.GetSetting(QStringLiteral("DossierSettings"), QStringLiteral("ImportDocumentsPath"), importPath,
                                 true))
            return -1;
        // An empty setting names no folder (it would make the tab folders
        // below the root of the file system).
        if (trimBlanks(importPath).isEmpty())
            return -1;
        // The trailing slash lets the tab folder be appended directly: "D:/import" becomes
        // "D:/import/".
        if (!importPath.endsWith(u'/'))
            importPath += u'/';
        // Checked after the setting, so a missing setting still gives -1 even when there is
        // nothing to store.
        if (trimBlanks(prmDocumentString).isEmpty())
            return 0;

        // Every name is checked before anything is copied: no document may
        // land outside the tab's folder.
        if (!prmFolderToStore.isEmpty() && !isPlainName(prmFolderToStore))
            return kErrBadFileName;
        struct Document {
            QString source;
            QString name;
            QString destinationName;
        };
        std::vector<Document> documents;
        // Elements are counted and read by their 1-based position.
        const short count = SimpelFunc::fncTokenCount(prmDocumentString, kTab);
        for (short n = 1; n <= count; ++n) {
            Document document;
            document.source = SimpelFunc::fncGetToken(prmDocumentString, n, kTab);
            // An empty element (a Tab too many) names no document.
            if (trimBlanks(document.source).isEmpty())
                continue;
            const QString sourceName = fileNameOf(document.source);
            // The target name is taken from the same position, so names pair with documents by
            // position, skipped empty elements included.
            const QString targetName = SimpelFunc::fncGetToken(prmDocumentNamesString, n, kTab);
            if (!targetName.isEmpty()) {
                document.name = targetName;
                document.destinationName = targetName;
                // A target without a dot takes the source's extension from the source's first dot.
                // Target "Invoice" with source "scan.2.pdf" gives "Invoice.2.pdf", while the name
                // kept for the look-up stays "Invoice".
                if (!targetName.contains(u'.')) {
                    const qsizetype dot = sourceName.indexOf(u'.');
                    if (dot >= 0)
                        document.destinationName += sourceName.mid(dot);
                }
            } else {
                document.name = sourceName;
                document.destinationName = sourceName;
            }
            // The destination name, not the source, must be plain; one bad name returns
            // kErrBadFileName (52) before any copy is made.
            if (!isPlainName(document.destinationName))
                return kErrBadFileName;
            documents.push_back(document);
        }

        // The tab folder is one encoded name: id 12, tab type "In" and tab "Post" encode "12 In
        // Post" below the import path.
        const QString tabFolder =
            importPath + SimpelFunc::fncEncodeFileName(prmDossierId + u' ' + prmTabType + u' ' + prmTabToStore);
        for (const Document& document : documents) {
            // Folders are made only when there is a document to copy, so a list of nothing but
            // blank elements creates none.
            makeFolder(tabFolder);
            QString folder = tabFolder;
            if (!prmFolderToStore.isEmpty()) {
                folder = tabFolder + u'/' + prmFolderToStore;
                makeFolder(folder);
            }
            // prmOverwrite 0 or below copies without looking; 2 asks the user about a document
            // already present; any other positive value skips such a document.
            if (prmOverwrite > 0) {
                // Only a look-up that ran to its end decides; a failure
                // throws and stops here, so nothing is overwritten on a guess.
                const DocumentSearch search = fncLocateDocument(beforeFirstDot(document.name), prmDossierId,
                                                                prmDossierType, prmTabToStore, prmTabType, connection);
                if (search.itemId) {
                    if (prmOverwrite != 2)
                        continue;
                    const int answer = platform::ui::current().msgBox(
                        QStringLiteral("Dit document bestaat al in het dossier, wilt u dit overschrijven?"),
                        platform::ui::style::kYesNo, QStringLiteral("Bevestigen overschrijven document"));
                    if (answer != platform::ui::answer::kYes)
                        continue;
                }
            }
            // A zero from the copy counts as failure and ends the loop with kErrFileAccess (75).
            if (FileHandling::fncCopyFile(document.source, folder + u'/' + document.destinationName, true) == 0)
                return kErrFileAccess;  // a document that was not copied is not stored
        }
        return 0;
    } catch (...) {
        // Every exception, from the database, the settings, the folders or the look-ups, is turned
        // into its number here.
        return currentErrorNumber();
    }
}

clsVelodrixComm::DocumentSearch clsVelodrixComm::fncLocateDocument(const QString& prmDocumentName,
                                                                   const QString& prmDossierId,
                                                                   const QString& prmDossierType,
                                                                   const QString& prmTabDescription,
                                                                   const QString& prmTabType, Connection& prmConnection)
{
    // Each step that finds nothing returns its own code, from -1 for an unknown dossier type up to
    // -6 for a tree with no top item.
    const auto notFound = [](long code) { return DocumentSearch{std::nullopt, code}; };
    const auto typeId = lookUp(prmConnection, QStringLiteral("Select TypeId from tblDossierTypes where [DossierType] = ?"),
                               {prmDossierType}, QStringLiteral("TypeId"));
    if (!typeId)
        return notFound(-1);
    // Dossier ids are numbers; any other text names no dossier.
    const auto dossierId = decimalNumber(prmDossierId);
    if (!dossierId)
        return notFound(-2);
    // Ids are bound as qlonglong, so they reach the engine as numbers, not text.
    const auto refId = lookUp(prmConnection,
                              QStringLiteral("Select RefId from tbldossierreference where [DossierId] = ? AND "
                                             "[DossierType] = ?"),
                              {*dossierId, qlonglong{*typeId}}, QStringLiteral("RefId"));
    if (!refId)
        return notFound(-2);
    const auto refTabId = lookUp(prmConnection,
                                 QStringLiteral("Select RefTabId from tblDossierRefTabs where [DossierReferenceId] = ? "
                                                "AND TabType = ? AND [TabDescription] = ?"),
                                 {qlonglong{*refId}, prmTabType, prmTabDescription}, QStringLiteral("RefTabId"));
    if (!refTabId)
        return notFound(-3);
    // The relation key joins the type, the word TabId and the tab id: type "Client" with tab id 77
    // gives "Client;TabId;77".
    const auto dbRelId = lookUp(prmConnection, QStringLiteral("Select DbRelId from tblDossierDbRelation where [dbKey] = ?"),
                                {prmDossierType + QStringLiteral(";TabId;") + QString::number(*refTabId)},
                                QStringLiteral("DbRelId"));
    if (!dbRelId)
        return notFound(-4);
    const auto treeId = lookUp(prmConnection, QStringLiteral("Select TreeId from tblDossierRelations where [DossierId] = ?"),
                               {qlonglong{*dbRelId}}, QStringLiteral("TreeId"));
    if (!treeId)
        return notFound(-5);
    const auto topItemId = lookUp(prmConnection, QStringLiteral("Select TopitemId from tbltree where [TreeId] = ?"),
                                  {qlonglong{*treeId}}, QStringLiteral("TopItemId"));
    if (!topItemId)
        return notFound(-6);

    // A fresh set for each search, so folders seen in an earlier search are not skipped.
    std::set<long> visited;
    const std::optional<long> itemId = fncSearchTreeItem(prmDocumentName, *topItemId, prmConnection, visited);
    // A document missing from the tree shares -1 with an unknown dossier type.
    return itemId ? DocumentSearch{itemId, 0} : notFound(-1);
}

long clsVelodrixComm::fncFindDocumentItem(const QString& prmDocumentName, const QString& prmDossierId,
                                          const QString& prmDossierType, const QString& prmTabDescription,
                                          const QString& prmTabType, bool prmOpen)
{
    // Report and stop: a failure anywhere makes its error number the result.
    try {
        Connection connection;
        openVelodrixDb(connection);
        const DocumentSearch search =
            fncLocateDocument(prmDocumentName, prmDossierId, prmDossierType, prmTabDescription, prmTabType, connection);
        // A look-up that found nothing returns its negative code unchanged, in both modes.
        if (!search.itemId)
            return search.notFoundCode;
        // Look-up mode returns the ItemId itself and sends nothing.
        if (!prmOpen)
            return *search.itemId;
        office::CommandFile command(QStringLiteral("OpenDocument"));
        command.add(QStringLiteral("ItemId"), QString::number(*search.itemId));
        return fncSendCommand(command);
    } catch (...) {
        return currentErrorNumber();
    }
}

std::optional<long> clsVelodrixComm::fncSearchTreeItem(const QString& prmDocumentName, long prmParentId,
                                                       Connection& prmConnection, std::set<long>& prmVisited)
{
    // A parent already in the set yields nothing; this also keeps a folder reached by two paths
    // from being searched twice.
    if (!prmVisited.insert(prmParentId).second)
        return std::nullopt;  // searched already: the tree loops back here
    Recordset items = openLookUp(prmConnection, QStringLiteral("Select * from tblTreeItem where [ParentId] = ?"),
                                 {qlonglong{prmParentId}});
    // Rows are taken in the order the engine returns them, and the first match found depth-first
    // wins.
    for (; items.isOpen() && !items.eof(); items.moveNext()) {
        const long itemId = readLong(items.field(QStringLiteral("ItemId")).value());
        // A nonzero ItemId marks a document, matched on its Description by exact, case-sensitive
        // comparison; ItemId 0 marks a folder, whose TreeItemId is the parent of its own rows.
        if (itemId != 0) {
            const QVariant description = items.field(QStringLiteral("Description")).value();
            if (!platform::db::isNull(description) && description.toString() == prmDocumentName)
                return itemId;
            continue;
        }
        // A null or non-numeric id throws through readLong and ends the whole search.
        const long folderId = readLong(items.field(QStringLiteral("TreeItemId")).value());
        if (auto found = fncSearchTreeItem(prmDocumentName, folderId, prmConnection, prmVisited))
            return found;
    }
    return std::nullopt;
}

long clsVelodrixComm::fncOpenDocument(const QString& prmDocumentName, const QString& prmDossierId,
                                      const QString& prmDossierType, const QString& prmTabToStore,
                                      const QString& prmTabType)
{
    // Look-up codes and hand-over codes are negative, error numbers of this
    // class and of the file services positive: every one of them is passed on.
    return fncFindDocumentItem(prmDocumentName, prmDossierId, prmDossierType, prmTabToStore, prmTabType, true);
}

long clsVelodrixComm::fncExecuteQuery(const QString& prmQuery, const QString& prmOutputPath, const QString& prmDbPath)
{
    // Report and stop; the listing file is closed on every way out.
    try {
        Connection connection;
        if (!prmDbPath.isEmpty()) {
            const ConnectionStrings::OpenArguments arguments = ConnectionStrings::commandInterfaceAccess(prmDbPath);
            connection.open(arguments.connectionString, arguments.user, arguments.password);
        } else {
            openVelodrixDb(connection);
        }

        // The choice rests only on the word "select" appearing anywhere in the lower-cased text;
        // everything else runs as a statement.
        if (!prmQuery.toLower().contains(QStringLiteral("select"))) {
            QString statement = prmQuery;
            // Double quotes become single quotes before running, so Name = "x" runs as Name = 'x';
            // queries below are opened unchanged.
            statement.replace(u'"', u'\'');
            return static_cast<long>(connection.execute(statement));
        }

        Recordset rows = connection.openRecordset(prmQuery);
        // The count is taken before the rows are read, and the footer repeats that number.
        const long count = rows.recordCount();
        if (!prmOutputPath.isEmpty()) {
            QFile listing(prmOutputPath);
            if (!listing.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw Failure(kErrFileAccess);
            for (; !rows.eof(); rows.moveNext()) {
                QString line;
                for (int i = 0; i < rows.fieldCount(); ++i) {
                    const QVariant value = rows.field(i).value();
                    // Each field is preceded by one space and a null is written as NULL: a row of
                    // 7, null and "ab " becomes " 7 NULL ab" followed by CRLF.
                    line += platform::db::isNull(value) ? QStringLiteral(" NULL")
                                                        : u' ' + trimBlanks(listingText(value));
                }
                writeOrFail(listing, line + QStringLiteral("\r\n"));
            }
            // The footer is a line holding one space, then the count line, then another one-space
            // line.
            writeOrFail(listing, QStringLiteral(" \r\n") + QString::number(count) +
                                     QStringLiteral(" records gevonden\r\n \r\n"));
            // A failed flush is a write failure too, reported as kErrFileAccess (75).
            if (!listing.flush())
                throw Failure(kErrFileAccess);
        }
        // Without an output path only the count is returned.
        return count;
    } catch (...) {
        return currentErrorNumber();
    }
}
