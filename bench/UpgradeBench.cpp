// What an upgrade of a large database costs: a database at 1.0.8 (as the
// schema creation makes it) with `documents` documents, a tenth as many tree
// items and checklist rows, brought to 1.1.8 by the upgrade engine. Beside it,
// in the same run, the same two GUID fills (checklist rows, documents) done
// set-based by the engine's own client on a copy at the same start:
// sqlite3 for a local file, mariadb for MariaDB. Prints the times, their
// ratio and the process's peak resident memory; it is not a test and
// asserts nothing. Measure one engine and size per process for the peak:
//   velodrix_upgrade_bench [documents] [local|mariadb|both]
// (MariaDB needs VELODRIX_TEST_MYSQL.)
#include "Measure.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "schema/clsUpdateDb.h"
#include "support/CreatedDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

using namespace platform;

namespace {

// Writes input to the client's standard input and closes it, so the client reaches end of input
// and exits. Returns the seconds from process start to exit, so the start-up time is part of the
// fills' time.
double runClient(const QString& program, const QStringList& arguments, const QByteArray& input,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess client;
    client.setProcessEnvironment(environment);
    // Output is discarded so query results do not fill the terminal. Errors are forwarded.
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    return bench::seconds([&] {
        client.start(program, arguments);
        client.waitForStarted();
        client.write(input);
        client.closeWriteChannel();
        client.waitForFinished(-1);
    });
}

// Peaks are VmHWM values in KiB. VmHWM never drops in a process, so peakAfter covers everything
// since start and not just the upgrade.
struct Measured {
    double seconds = 0;
    long peakBefore = 0;  // KiB
    long peakAfter = 0;
};

void report(const char* engine, int documents, const Measured& upgrade, const char* client, double fills)
{
    std::printf("%-10s %8d documents: upgrade %8.2f s, peak RSS %6.1f MB (%6.1f MB before the upgrade); "
                "set-based fills by %-7s %7.2f s; ratio %.2f\n",
                engine, documents, upgrade.seconds, upgrade.peakAfter / 1024.0, upgrade.peakBefore / 1024.0, client,
                fills, upgrade.seconds / fills);
    // Flushing makes each line appear at once even when stdout is a pipe, before the next long
    // bench starts.
    std::fflush(stdout);
}

// The client's copy gets the two GUID columns and their indexes first.
void addGuidColumns(const QString& connectionString, bool mySql)
{
    db::Connection connection;
    connection.open(connectionString);
    // On MySQL each index gets a 38-character prefix length, which a TEXT column needs in order to
    // be indexed. The local file gets none.
    const QString prefix = mySql ? QStringLiteral("(38)") : QString();
    // Each column is added before its index, and the statements run in this order.
    for (const QString& statement : {QStringLiteral("ALTER TABLE tblDocument ADD COLUMN DocGuid Text(38)"),
                                     QStringLiteral("CREATE INDEX indDocGuid on tblDocument (DocGuid%1)").arg(prefix),
                                     QStringLiteral("ALTER TABLE tblCheckListRefFields ADD COLUMN clGuid Text(38)"),
                                     QStringLiteral("CREATE INDEX indCheckGuid on tblChecklistRefFields  (CLGuid%1)")
                                         .arg(prefix)})
        connection.execute(statement);
}

Measured upgrade(const QString& connectionString)
{
    Measured measured;
    // Taken before the connection is opened, so the connection's own memory counts toward the
    // upgrade.
    measured.peakBefore = bench::kilobytes("VmHWM:");
    db::Connection connection;
    connection.open(connectionString);
    clsUpdateDb engine;
    engine.setDbConnection(&connection);
    // Where the time goes: each step, with the write of its version.
    QElapsedTimer step;
    QStringList steps;
    // Each version write records the time since the previous write, or since start() for the
    // first, and restarts the clock.
    engine.setVersionWritten([&](const QString& version) {
        steps << QStringLiteral("%1 %2 s").arg(version).arg(double(step.nsecsElapsed()) / 1e9, 0, 'f', 2);
        step.restart();
    });
    step.start();
    // Only fncUpdateDb is timed. The step list is printed after the measurement.
    measured.seconds = bench::seconds([&] { engine.fncUpdateDb(); });
    measured.peakAfter = bench::kilobytes("VmHWM:");
    std::printf("  steps: %s\n", qPrintable(steps.join(QStringLiteral(", "))));
    return measured;
}

// ---------------------------------------------------------------------------

// Each row its own random GUID text: the functions are called per row (a
// scalar subquery would be computed once and give every row the same GUID).
const QString kLocalGuid = QStringLiteral(
    "'{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || "
    "hex(randomblob(2)) || '-' || hex(randomblob(6)) || '}'");
// arg replaces both %1 markers with the GUID expression. All checklist rows are filled, while
// documents are filled only where DocGuid is still NULL.
const QString kLocalFill = QStringLiteral("BEGIN;\n"
                                          "UPDATE tblCheckListRefFields SET clGuid = %1;\n"
                                          "UPDATE tblDocument SET DocGuid = %1 WHERE DocGuid IS NULL;\n"
                                          "COMMIT;\n")
                               .arg(kLocalGuid);

// Fills the three tables set-based in one transaction, with the counts produced by a recursive CTE
// that counts i from 1 to n.
void fillLocal(db::Connection& connection, int documents)
{
    db::Session& session = *connection.session();
    session.runBound("BEGIN", {});
    session.runBound("INSERT INTO tblDocument (Description, DocId, InsertedBy, Type) WITH RECURSIVE n(i) AS "
                     "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                     "SELECT 'Document ' || i, i, 'anna', 'pdf' FROM n",
                     {documents});
    // ParentId is integer division: item 25 gets parent 2, and items 1 to 9 get parent 0. With
    // 100,000 documents this inserts 10,000 tree items.
    session.runBound("INSERT INTO tblTreeItem (Type, ItemId, ParentId, Description) WITH RECURSIVE n(i) AS "
                     "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                     "SELECT 'Dossier', i, i / 10, 'Item ' || i FROM n",
                     {documents / 10});
    // The CTE's first row is always 1, so even when documents / 10 is 0, one checklist row is
    // inserted.
    session.runBound("INSERT INTO tblCheckListRefFields (TabRefId, FieldDescription) WITH RECURSIVE n(i) AS "
                     "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT i, 'Check ' || i FROM n",
                     {documents / 10});
    session.runBound("COMMIT", {});
}

void benchLocalFile(int documents)
{
    QTemporaryDir folder;
    const QString timed = folder.filePath(QStringLiteral("timed.mdb"));
    const QString client = folder.filePath(QStringLiteral("client.mdb"));
    const QString prefix = QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=");
    db::localfile::createEmptyDatabaseFile(timed);
    {
        db::Connection connection;
        connection.open(prefix + timed);
        testsupport::createAt108(connection, false);
        fillLocal(connection, documents);
    }
    QFile::copy(timed, client);
    // Only the client's copy gets the columns by hand. The timed file gets them from the upgrade.
    addGuidColumns(prefix + client, false);
    const Measured measured = upgrade(prefix + timed);
    // The fills run after the upgrade has been measured, so the two runs do not share the
    // process's memory peak.
    const double fills = runClient(QStringLiteral("sqlite3"), {client}, kLocalFill.toUtf8());
    report("local file", documents, measured, "sqlite3", fills);
}

// ---------------------------------------------------------------------------

// A database of its own on the test server, dropped again at the end.
struct ServerDatabase {
    // Member initializers run before the constructor body, so server and name are set when CREATE
    // DATABASE runs.
    QString server = qEnvironmentVariable("VELODRIX_TEST_MYSQL");
    // The name is velodrix_b plus the first 16 hex digits of a new UUID, so two runs or two
    // instances never share a database.
    QString name = QStringLiteral("velodrix_b") + QUuid::createUuid().toString(QUuid::Id128).left(16);

    ServerDatabase()
    {
        db::Connection admin;
        admin.open(server);
        admin.execute(QStringLiteral("CREATE DATABASE ") + name);
    }
    // Dropping in the destructor removes the database even when a bench function returns early.
    // The two databases in benchMariaDb are dropped in reverse order: client first.
    ~ServerDatabase()
    {
        db::Connection admin;
        admin.open(server);
        admin.execute(QStringLiteral("DROP DATABASE ") + name);
    }
    QString connectionString() const { return server + QStringLiteral("Database=") + name + u';'; }
};

// Looks up a key of an ODBC-style string, comparing keys without regard to case and returning
// everything after the first '='. For example, Server=db;Port=3307 with key port gives 3307.
// Returns an empty string when the key is absent.
QString odbcValue(const QString& connectionString, const QString& key)
{
    for (const QString& part : connectionString.split(u';'))
        if (part.section(u'=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.section(u'=', 1);
    return {};
}

// Inserts the same row counts as fillLocal, generated from MariaDB's seq_1_to_N sequence tables.
// DIV is integer division, as in the local file.
void fillMariaDb(db::Connection& connection, int documents)
{
    db::Session& session = *connection.session();
    session.runBound(QStringLiteral("INSERT INTO tblDocument (Description, DocId, InsertedBy, Type) "
                                    "SELECT CONCAT('Document ', seq), seq, 'anna', 'pdf' FROM seq_1_to_%1")
                         .arg(documents),
                     {});
    session.runBound(QStringLiteral("INSERT INTO tblTreeItem (Type, ItemId, ParentId, Description) "
                                    "SELECT 'Dossier', seq, seq DIV 10, CONCAT('Item ', seq) FROM seq_1_to_%1")
                         .arg(documents / 10),
                     {});
    session.runBound(QStringLiteral("INSERT INTO tblCheckListRefFields (TabRefId, FieldDescription) "
                                    "SELECT seq, CONCAT('Check ', seq) FROM seq_1_to_%1")
                         .arg(documents / 10),
                     {});
}

void benchMariaDb(int documents)
{
    ServerDatabase timed;
    ServerDatabase client;
    // Both databases are built and filled the same way, so the upgrade and the client start from
    // equal data.
    for (const ServerDatabase* database : {&timed, &client}) {
        db::Connection connection;
        connection.open(database->connectionString());
        testsupport::createAt108(connection, true);
        fillMariaDb(connection, documents);
    }
    addGuidColumns(client.connectionString(), true);
    const Measured measured = upgrade(timed.connectionString());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password goes through MYSQL_PWD rather than an argument, taken from the server string's
    // Pwd key.
    environment.insert(QStringLiteral("MYSQL_PWD"), odbcValue(timed.server, QStringLiteral("Pwd")));
    const QStringList arguments{QStringLiteral("--host=") + odbcValue(timed.server, QStringLiteral("Server")),
                                QStringLiteral("--port=") + odbcValue(timed.server, QStringLiteral("Port")),
                                QStringLiteral("--user=") + odbcValue(timed.server, QStringLiteral("Uid")),
                                client.name};
    // UUID() is evaluated per row, so every row gets its own braced, upper-case GUID, like the
    // local file's randomblob expression.
    const double fills = runClient(
        QStringLiteral("mariadb"), arguments,
        QByteArrayLiteral("UPDATE tblCheckListRefFields SET clGuid = CONCAT('{', UPPER(UUID()), '}');\n"
                          "UPDATE tblDocument SET DocGuid = CONCAT('{', UPPER(UUID()), '}') WHERE DocGuid IS NULL;\n"),
        environment);
    report("MariaDB", documents, measured, "mariadb", fills);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi returns 0 for text that is not a number.
    const int documents = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString engines = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("both");
    // The busy windows' lines go to a scripted interface, not the terminal.
    ui::ScriptedUserInterface quiet;
    const ui::ScopedUserInterface installed(quiet);
    // Any value other than mariadb runs the local file, and any value other than local runs
    // MariaDB, so both or an unknown word runs both.
    if (engines != u"mariadb")
        benchLocalFile(documents);
    if (engines != u"local") {
        if (qEnvironmentVariableIsEmpty("VELODRIX_TEST_MYSQL"))
            std::printf("MariaDB: skipped (VELODRIX_TEST_MYSQL is not set)\n");
        else
            benchMariaDb(documents);
    }
    return 0;
}
