#pragma once

#include <QString>

#include <optional>
#include <set>

class clsSettings;
namespace platform::db {
class Connection;
}
namespace office {
class CommandFile;
}

// The programming interface through which callers ask the main application
// to create, open or search dossiers, store documents and open documents or
// post boxes, and through which a statement runs against the product
// database. It keeps no state between calls.
//
// Failure styles:
// - the command writers (the dossier commands, fncSearchDossier,
//   fncStoreDocument, fncOpenPostBoxes) trap nothing: a value holding a line
//   break, or a command file that cannot be written, reaches the caller as
//   office::CommandFileError before any file exists. Their result is the
//   hand-over's: 0 when the main application received the command,
//   office::kNoAssociatedApplication (-31) or office::kHandlerNotStarted
//   (-32) when it did not go out (the file is then kept in the work folder).
// - fncStoreDocumentInDossier, fncExecuteQuery and the document look-up stop
//   at a run-time failure and return its error number; what was done before
//   it stays.
class clsVelodrixComm {
public:
    // Run-time error numbers of the failures this class finds itself.
    static constexpr long kErrInvalidArgument = 5;
    static constexpr long kErrBadFileName = 52;   // a name that would leave the import folder
    static constexpr long kErrFileAccess = 75;    // a copy or listing that could not be written
    static constexpr long kErrInvalidUseOfNull = 94;

    long fncCreateDossier(const QString& prmDossierId, const QString& prmDossierType, const QString& prmDossierValues,
                          const QString& prmDossierTabs = {}, const QString& prmTabToOpen = {},
                          const QString& prmStatus = {}, const QString& prmDisplaySettings = {});
    long fncOpenOrCreateDossier(const QString& prmDossierId, const QString& prmDossierType,
                                const QString& prmDossierValues, const QString& prmDossierTabs = {},
                                const QString& prmTabToOpen = {}, const QString& prmStatus = {},
                                const QString& prmDisplaySettings = {});
    long fncOpenDossier(const QString& prmDossierId, const QString& prmDossierType, const QString& prmTabToOpen);
    long fncSearchDossier(const QString& prmDossierType);
    long fncStoreDocument(const QString& prmDocumentString);
    long fncOpenPostBoxes();

    // Copies documents into the import folder of a dossier tab. 0 when done;
    // -1 when the setting "DossierSettings"/"ImportDocumentsPath" is missing
    // or empty; an error number after a failure (a copy that failed and a
    // look-up that failed included). Empty elements of the list are skipped.
    long fncStoreDocumentInDossier(const QString& prmDocumentString, const QString& prmDossierId,
                                   const QString& prmDossierType, const QString& prmTabToStore,
                                   const QString& prmTabType, const QString& prmFolderToStore,
                                   const QString& prmDocumentNamesString = {}, short prmOverwrite = 0);

    // Asks the main application to open a stored document: 0 when asked, the
    // look-up's negative code (-1 .. -6), the hand-over's code, or the error
    // number of a failure.
    long fncOpenDocument(const QString& prmDocumentName, const QString& prmDossierId, const QString& prmDossierType,
                         const QString& prmTabToStore, const QString& prmTabType);

    // Runs one statement: for a query the record count (and a listing in
    // prmOutputPath when given), otherwise the rows affected; an error number
    // after a failure.
    long fncExecuteQuery(const QString& prmQuery, const QString& prmOutputPath, const QString& prmDbPath = {});

private:
    long fncWriteDossierCommand(bool prmCreate, bool prmOpen, const QString& prmDossierId,
                                const QString& prmDossierType, const QString& prmDossierValues,
                                const QString& prmDossierTabs, const QString& prmTabToOpen, const QString& prmStatus,
                                const QString& prmDisplaySettings);
    // Where the document stands in the dossier tab's tree: its item, or the
    // code of the look-up step that found nothing (-1 .. -6; -1 also for a
    // document that is not in the tree).
    struct DocumentSearch {
        std::optional<long> itemId;
        long notFoundCode = -1;
    };
    // The look-ups on the given connection. A failure (of the database, or a
    // value that is not what it must be) throws: it is never "not found".
    DocumentSearch fncLocateDocument(const QString& prmDocumentName, const QString& prmDossierId,
                                     const QString& prmDossierType, const QString& prmTabDescription,
                                     const QString& prmTabType, platform::db::Connection& prmConnection);
    // The ItemId (look-up mode) or the open request's result (open mode), the
    // look-up's code, or the error number of a failure.
    long fncFindDocumentItem(const QString& prmDocumentName, const QString& prmDossierId,
                             const QString& prmDossierType, const QString& prmTabDescription,
                             const QString& prmTabType, bool prmOpen);
    // The document's ItemId when it is found below the parent, nothing when
    // not. `prmVisited` holds the folders searched already, so that a tree
    // whose items loop back on themselves ends.
    std::optional<long> fncSearchTreeItem(const QString& prmDocumentName, long prmParentId,
                                          platform::db::Connection& prmConnection, std::set<long>& prmVisited);
    long fncSendCommand(const office::CommandFile& prmCommand);
};
