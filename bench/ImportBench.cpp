// What the table import costs on a big table, beside the fastest plain load of
// each engine: on a local file one prepared INSERT with bound values in one
// transaction, on MariaDB its client reading INSERTs of 1,000 rows in one
// transaction (and, as a second line, the clients reading single-row INSERT
// texts). Prints times and ratios measured in the same run; it is not a test
// and asserts nothing.
//   velodrix_import_bench [rows]    P1 and P2 (MariaDB too when VELODRIX_TEST_MYSQL is set)
//   velodrix_import_bench p4 [rows] peak resident memory, printed at 100,000 rows and at the end
//   velodrix_import_bench p1 [rows] [runs]
//                                   P1 local file -> local file only, the load and the import
//                                   taking turns, each run into new files; the median ratio
#include "Measure.h"
#include "import/ImportProgress.h"
#include "import/TableImport.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/ui/UserInterface.h"
#include "schema/SchemaCatalogue.h"
#include "schema/SchemaVersion.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"
#include "settings/clsTranslate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

using platform::db::Connection;

namespace {

// Each row's RefId is its row number i (see rowValues), so the key matches exactly one source row.
const QString kTable = QStringLiteral("tblDossierReference");
// Passed to ImportTable as the key column; the P2 runs look rows up by it, with and without an
// index on RefId.
const QString kKeys = QStringLiteral("RefId");

// Every local file in these benches is opened through this string, although preparedLoad opens the
// same files directly with SQLite.
QString accessDriver(const QString& path)
{
    return QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + path;
}

// A local file with the tables of the default-data database (Access types, no indexes).
QString makeLocalDatabase(const QString& path)
{
    // The empty file must exist before Connection::open, and the tables before anything is loaded.
    // makeLocalDatabase returns the path so callers can nest it inside open() or preparedLoad().
    platform::db::localfile::createEmptyDatabaseFile(path);
    Connection db;
    db.open(accessDriver(path));
    for (const QString& statement : modDataBase::accessTableStatements())
        db.execute(statement);
    return path;
}

// The 68 copied columns of a binder row, with values such as users type them.
QStringList columnNames()
{
    // The order here must match the order of values in rowValues, because both feed the same
    // INSERT column list. The count is 2 + 30 + 30 + 6 = 68.
    QStringList names{QStringLiteral("DossierId"), QStringLiteral("DossierType")};
    for (int i = 1; i <= 30; ++i)
        names << QStringLiteral("Field%1").arg(i);
    for (int i = 1; i <= 30; ++i)
        names << QStringLiteral("Value%1").arg(i);
    names << QStringLiteral("ExternalField") << QStringLiteral("Description") << QStringLiteral("Memo")
          << QStringLiteral("UseMemo") << QStringLiteral("SaveSettings") << QStringLiteral("RefId");
    return names;
}

// Doubles each single quote and wraps the text in quotes, e.g. D'Hondt becomes 'D''Hondt', so the
// names with an apostrophe load as one literal.
QString quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Builds the 68 SQL literals of row i in columnNames order. Every value depends only on i, so each
// file and each run gets the same rows.
QString rowValues(long i)
{
    static const std::array<const char*, 8> names{"Jansen", "de Vries", "D'Hondt", "Bakker", "Visser", "Smit", "Meijer", "van Dijk"};
    static const std::array<const char*, 6> cities{"Utrecht", "Groningen", "Zwolle", "Den Haag", "Breda", "Leeuwarden"};
    static const std::array<const char*, 10> labels{"Klantnummer", "Naam", "Plaats", "Postcode", "Telefoon",
                                                    "Contactpersoon", "Startdatum", "Einddatum", "Status", "Bedrag"};
    // DossierId is i and DossierType cycles 1..3: row 1 gives 1,2 and row 3 gives 3,1.
    QStringList values{QString::number(i), QString::number(1 + i % 3)};
    for (int f = 1; f <= 30; ++f)
        values << quoted(QString::fromLatin1(labels[static_cast<std::size_t>(f - 1) % labels.size()]) +
                         (f > 10 ? QStringLiteral(" %1").arg(f) : QString()));
    for (int v = 1; v <= 30; ++v) {
        // v % 6 rotates six kinds of value over the 30 Value columns, so each kind appears five
        // times a row.
        switch (v % 6) {
        // Codes are zero-padded to 7 digits: i = 1, v = 6 gives 13 and 'K0000013'.
        case 0: values << quoted(QStringLiteral("K%1").arg(i * 7 + v, 7, 10, QLatin1Char('0'))); break;
        case 1: values << quoted(QString::fromLatin1(names[static_cast<std::size_t>(i + v) % names.size()])); break;
        case 2: values << quoted(QString::fromLatin1(cities[static_cast<std::size_t>(i + v) % cities.size()])); break;
        // Dates are built from i and v: i = 1, v = 3 gives year 2011, month 1 + 1 % 12 = 2 and day
        // 1 + 3 % 28 = 4, so '2011-02-04'.
        case 3: values << quoted(QStringLiteral("20%1-%2-%3").arg(10 + i % 15).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + v % 28, 2, 10, QLatin1Char('0'))); break;
        // Amounts are text with a decimal comma: i = 1, v = 4 gives '1,12'.
        case 4: values << quoted(QStringLiteral("%1,%2").arg(i % 10000).arg(v * 3 % 100, 2, 10, QLatin1Char('0'))); break;
        default: values << quoted(QStringLiteral("Projectfase %1").arg(1 + (i + v) % 9)); break;
        }
    }
    // These six values are ExternalField, Description, Memo, UseMemo, SaveSettings and RefId, in
    // that order. The last is i, so RefId is unique per row.
    values << QString::number(i % 2) << quoted(QStringLiteral("Dossier %1 van %2").arg(i).arg(QString::fromLatin1(names[static_cast<std::size_t>(i) % names.size()])))
           << quoted(QStringLiteral("Afspraken met de klant over levering en facturatie; zie correspondentie van week %1. "
                                    "Contract verlengd tot eind van het jaar, tarieven ongewijzigd.").arg(1 + i % 52))
           << QString::number(i % 2) << quoted(QStringLiteral("1;0;%1").arg(i % 2)) << QString::number(i);
    // The values are joined without spaces. Callers add the parentheses and the statement head.
    return values.join(u',');
}

// Single-row INSERT statements in one transaction, as a client loads them.
QString writeInsertFile(const QString& path, long rows, bool mySql)
{
    // The file is truncated, so running the bench again in the same folder would not append to an
    // old script.
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&file);
    // The column list is built once and reused as the head of every statement. Only the values
    // change per row.
    const QString head = QStringLiteral("INSERT INTO ") + kTable + QStringLiteral(" (") + columnNames().join(u',') +
                         QStringLiteral(") VALUES (");
    // The MySQL client gets START TRANSACTION and sqlite3 gets BEGIN. Both wrap every row in a
    // single commit.
    out << (mySql ? "START TRANSACTION;\n" : "BEGIN;\n");
    for (long i = 1; i <= rows; ++i)
        out << head << rowValues(i) << ");\n";
    out << "COMMIT;\n";
    return path;
}

// Multi-row INSERT statements of `perStatement` rows, in one transaction: the
// fastest form in which a client hands a server rows as text.
QString writeMultiRowInsertFile(const QString& path, long rows, long perStatement)
{
    // Always writes the MySQL transaction words, because only the MariaDB load reads this file.
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&file);
    const QString head = QStringLiteral("INSERT INTO ") + kTable + QStringLiteral(" (") + columnNames().join(u',') +
                         QStringLiteral(") VALUES ");
    out << "START TRANSACTION;\n";
    for (long i = 1; i <= rows; ++i) {
        // A new statement head starts at rows 1, perStatement + 1, and so on. Other rows are
        // joined with a comma.
        out << ((i - 1) % perStatement == 0 ? head : QStringLiteral(",")) << u'(' << rowValues(i) << u')';
        // The last row also closes the statement even when the group is short. With 2,500 rows and
        // perStatement 1,000 this gives three statements: 1,000, 1,000 and 500 rows.
        if (i % perStatement == 0 || i == rows)
            out << ";\n";
    }
    out << "COMMIT;\n";
    return path;
}

// The rows of the table copied by SQLite itself, as a program that knows both
// files would: one prepared INSERT, each source value bound as it is read, one
// transaction. Nothing loads a local file faster row by row.
double preparedLoad(const QString& sourcePath, const QString& targetPath)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    // The source is opened read-only, and the target must already exist with its tables (READWRITE
    // without CREATE), which makeLocalDatabase provides.
    sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(QFile::encodeName(targetPath).constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
    // The SELECT and the INSERT use the same column list, so source column c binds to parameter c
    // + 1 of the same column.
    const QByteArray columns = columnNames().join(u',').toUtf8();
    QStringList marks;
    for (qsizetype i = 0; i < columnNames().size(); ++i)
        marks << QStringLiteral("?");
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(source, "SELECT " + columns + " FROM " + kTable.toUtf8(), -1, &read, nullptr);
    // PERSISTENT tells SQLite the statement will be reused for every row.
    sqlite3_prepare_v3(target, "INSERT INTO " + kTable.toUtf8() + " (" + columns + ") VALUES (" + marks.join(u',').toUtf8() + ")",
                       -1, SQLITE_PREPARE_PERSISTENT, &write, nullptr);
    // Only the copy loop is timed. Opening the files and preparing the statements are left out of
    // the baseline.
    const double elapsed = bench::seconds([&] {
        sqlite3_exec(target, "BEGIN", nullptr, nullptr, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(read); ++c)
                sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
            if (sqlite3_step(write) != SQLITE_DONE)
                std::fprintf(stderr, "prepared load: %s\n", sqlite3_errmsg(target));
            // The reset readies the statement for the next row. The bindings stay set but are
            // overwritten column by column.
            sqlite3_reset(write);
        }
        sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close_v2(source);
    sqlite3_close_v2(target);
    return elapsed;
}

// Feeds the file to the client's standard input and waits with no timeout, since a large load can
// take minutes. Returns false when the client fails to finish or exits non-zero, after printing
// its error output.
bool runClient(const QString& program, const QStringList& arguments, const QString& input,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setStandardInputFile(input);
    client.start(program, arguments);
    if (!client.waitForFinished(-1) || client.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), client.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The busy window of the schema creation has nothing to say here.
class QuietUserInterface final : public platform::ui::UserInterface {
public:
    // Prints the message instead of showing it and returns the style's default answer, so schema
    // creation never waits for a click.
    int msgBox(const QString& text, int style, const QString&) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return platform::ui::defaultAnswer(style);
    }
    QString inputBox(const QString&, const QString&, const QString& defaultText) override { return defaultText; }
    void doEvents() override {}
    void status(const QString&) override {}
    // Reporting that no windows can be shown lets callers skip their busy windows.
    bool canShowWindows() const override { return false; }
};

// Swallows the import's progress output. It keeps only the last result line and a count of failed
// rows, and forwards progress values to onRow.
class QuietProgress final : public ImportProgress {
public:
    // Set by importTable from its onRow argument. benchP4 uses it to sample memory while rows are
    // copied.
    std::function<void(double)> onRow;
    // Only the most recent addResult line survives. That is the summary line the bench prints.
    QString lastResult;
    void clearResults() override {}
    void setStatusText(const QString&, Status) override {}
    void setProgressMaximum(double) override {}
    void setProgressValue(double value) override
    {
        if (onRow)
            onRow(value);
    }
    void addResult(const QString& line) override { lastResult = line; }
    void enableClose() override {}
    // Processing events keeps the import's own event handling running while no window is shown.
    void processEvents() override { QCoreApplication::processEvents(); }
    // Adds the number of rows in each failure, so a failure covering several rows counts them all.
    void rowFailed(const ImportFailure& failure) override { failedRows += failure.rows; }
    long long failedRows = 0;
};

// One import of the table, as the window runs it (texts through a translator without table).
double importTable(Connection& source, Connection& target, bool skipExisting, bool mySql, QString* result = nullptr,
                   std::function<void(double)> onRow = {})
{
    clsTranslate texts;
    QuietProgress progress;
    progress.onRow = std::move(onRow);
    // The engine reads from source and writes to target through the given translator and progress
    // sink.
    TableImport engine(source, target, texts, progress);
    engine.setTargetIsMySql(mySql);
    // Only ImportTable is timed. Building the engine and its helpers is left out.
    const double elapsed = bench::seconds([&] { engine.ImportTable(kTable, kKeys, skipExisting); });
    if (result)
        *result = progress.lastResult;
    return elapsed;
}

struct MariaDbServer {
    QString connectionString;
    QString host, port, user, password;

    static std::optional<MariaDbServer> fromEnvironment()
    {
        const QString server = qEnvironmentVariable("VELODRIX_TEST_MYSQL");
        if (server.isEmpty())
            return std::nullopt;
        const platform::db::ConnectionString parsed(server);
        MariaDbServer s;
        // Kept verbatim, because createDatabase appends Database=name; directly. The variable
        // therefore needs to end with a semicolon.
        s.connectionString = server;
        s.host = parsed.value(QStringLiteral("Server")).value_or(QStringLiteral("127.0.0.1"));
        s.port = parsed.value(QStringLiteral("Port")).value_or(QStringLiteral("3306"));
        s.user = parsed.value(QStringLiteral("Uid")).value_or(QString());
        s.password = parsed.value(QStringLiteral("Pwd")).value_or(QString());
        return s;
    }

    // A new database with the schema creation's MySQL tables and indexes.
    QString createDatabase(Connection& admin, const QString& name) const
    {
        // Dropping first means a database left by an earlier run does not make CREATE fail.
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        admin.execute(QStringLiteral("CREATE DATABASE ") + name);
        Connection db;
        db.open(connectionString + QStringLiteral("Database=") + name + u';');
        clsSettings settings;
        // fncCreateDb gets settings bound to the new database's connection.
        settings.setDbConnection(&db);
        modDataBase::fncCreateDb(db, settings, true);
        // Returns the name so the call can be nested in load() or in the open lambda.
        return name;
    }

    bool load(const QString& database, const QString& file) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MYSQL_PWD"), password);  // never on the command line
        // The database name, as the last argument, makes it the client's default database, so the
        // script's unqualified table names resolve there.
        return runClient(QStringLiteral("mariadb"),
                         {QStringLiteral("--host=") + host, QStringLiteral("--port=") + port,
                          QStringLiteral("--user=") + user, database},
                         file, environment);
    }
};

// Prints the ratio value / baseline, so a line measured against itself shows 1.00x.
void print(const char* label, double value, double baseline)
{
    std::printf("  %-58s %8.2f s   %5.2fx\n", label, value, value / baseline);
}

// Runs P1 (a plain import) and P2 (imports with skip-existing) on a local file, then on MariaDB
// when configured. Each ratio is taken against a load measured earlier in this run.
int benchP1P2(long rows)
{
    QTemporaryDir folder;
    std::printf("P1/P2: %ld rows of %s (68 copied columns)\n", rows, qPrintable(kTable));
    const QString sqliteFile = writeInsertFile(folder.filePath(QStringLiteral("inserts-sqlite.sql")), rows, false);

    // The source, loaded by the engine's own client: that load is the baseline.
    const QString sourcePath = makeLocalDatabase(folder.filePath(QStringLiteral("source.mdb")));
    // This load also fills the source that every later step reads, so it must come before
    // preparedLoad and the imports.
    const double sqliteLoad = bench::seconds([&] {
        runClient(QStringLiteral("sqlite3"), {sourcePath}, sqliteFile);
    });
    Connection source;
    source.open(accessDriver(sourcePath));

    // prepared.mdb and target.mdb are separate new files, so the baseline and the import both
    // write into empty tables.
    const double prepared = preparedLoad(sourcePath, makeLocalDatabase(folder.filePath(QStringLiteral("prepared.mdb"))));
    Connection local;
    local.open(accessDriver(makeLocalDatabase(folder.filePath(QStringLiteral("target.mdb")))));
    QString line;
    const double localImport = importTable(source, local, false, false, &line);
    std::printf("local file -> local file (%s)\n", qPrintable(line));
    print("prepared INSERT, values bound, one transaction", prepared, prepared);
    print("P1 import (vs the prepared load)", localImport, prepared);
    print("P1 import (vs sqlite3 reading single-row INSERT texts)", localImport, sqliteLoad);

    Connection emptyLocal;
    emptyLocal.open(accessDriver(makeLocalDatabase(folder.filePath(QStringLiteral("target2.mdb")))));
    // A fresh, empty target, so skip-existing finds no row and copies all of them.
    print("P2 skip-existing, empty target, no index on RefId (vs P1)", importTable(source, emptyLocal, true, false),
          localImport);
    // Reuses the P1 target, which already holds every row, so each lookup by RefId finds a match.
    print("P2 skip-existing, every row present, no index on RefId (vs P1)", importTable(source, local, true, false, &line),
          localImport);
    std::printf("    (%s)\n", qPrintable(line));
    // The index is added only after the unindexed run, so the same target is measured both ways.
    local.execute(QStringLiteral("CREATE INDEX indRefId on tblDossierReference (RefId )"));
    print("P2 skip-existing, every row present, index on RefId (vs P1)", importTable(source, local, true, false), localImport);

    const auto server = MariaDbServer::fromEnvironment();
    if (!server) {
        std::printf("(no MariaDB: set VELODRIX_TEST_MYSQL, scripts/bench.sh starts a server)\n");
        return 0;
    }
    const QString mySqlFile = writeInsertFile(folder.filePath(QStringLiteral("inserts-mysql.sql")), rows, true);
    const QString multiRowFile = writeMultiRowInsertFile(folder.filePath(QStringLiteral("inserts-multi.sql")), rows, 1000);
    Connection admin;
    admin.open(server->connectionString);
    const QString baselineDb = server->createDatabase(admin, QStringLiteral("velodrix_bench_client"));
    // Both client loads go into their own fresh databases. That leaves the import database empty
    // for P1.
    const double mariaLoad = bench::seconds([&] { server->load(baselineDb, mySqlFile); });
    const QString multiRowDb = server->createDatabase(admin, QStringLiteral("velodrix_bench_multi"));
    const double multiRowLoad = bench::seconds([&] { server->load(multiRowDb, multiRowFile); });

    // Each call opens a new connection to the named database on the configured server.
    auto open = [&](const QString& name) {
        Connection db;
        db.open(server->connectionString + QStringLiteral("Database=") + name + u';');
        return db;
    };
    Connection maria = open(server->createDatabase(admin, QStringLiteral("velodrix_bench_import")));
    const double mariaImport = importTable(source, maria, false, true, &line);
    std::printf("local file -> MariaDB (%s)\n", qPrintable(line));
    print("mariadb client loading INSERTs of 1,000 rows, one transaction", multiRowLoad, multiRowLoad);
    print("P1 import (vs the multi-row load)", mariaImport, multiRowLoad);
    print("P1 import (vs the client reading single-row INSERTs)", mariaImport, mariaLoad);

    Connection emptyMaria = open(server->createDatabase(admin, QStringLiteral("velodrix_bench_skip")));
    print("P2 skip-existing, empty target, index on RefId (vs P1)", importTable(source, emptyMaria, true, true),
          mariaImport);
    print("P2 skip-existing, every row present, index on RefId (vs P1)", importTable(source, maria, true, true, &line),
          mariaImport);
    std::printf("    (%s)\n", qPrintable(line));
    // MariaDB's schema creation gives the table this index, so the unindexed case is measured by
    // dropping it after the indexed run.
    maria.execute(QStringLiteral("DROP INDEX indRefId ON tblDossierReference"));
    print("P2 skip-existing, every row present, no index on RefId (vs P1)", importTable(source, maria, true, true),
          mariaImport);

    // Removes every database this run created. The local files go with the QTemporaryDir.
    for (const QString& name : {baselineDb, multiRowDb, QStringLiteral("velodrix_bench_import"),
                                QStringLiteral("velodrix_bench_skip")})
        admin.execute(QStringLiteral("DROP DATABASE ") + name);
    return 0;
}

// A local file in the folder with the rows, loaded by the engine's own client.
QString makeLoadedSource(const QTemporaryDir& folder, long rows)
{
    const QString sourcePath = makeLocalDatabase(folder.filePath(QStringLiteral("source.mdb")));
    const QString file = writeInsertFile(folder.filePath(QStringLiteral("inserts.sql")), rows, false);
    // The script fills the source and is then deleted. Only the loaded database is kept.
    runClient(QStringLiteral("sqlite3"), {sourcePath}, file);
    QFile::remove(file);
    return sourcePath;
}

// Repeats P1 runs times on one loaded source. Each run takes the prepared load and then the import
// into new files and records their ratio.
int benchP1Runs(long rows, int runs)
{
    QTemporaryDir folder;
    std::printf("P1: %ld rows of %s, local file -> local file, %d runs\n", rows, qPrintable(kTable), runs);
    const QString sourcePath = makeLoadedSource(folder, rows);
    Connection source;
    source.open(accessDriver(sourcePath));

    std::vector<double> ratios;
    for (int run = 1; run <= runs; ++run) {
        const QString preparedPath = folder.filePath(QStringLiteral("prepared%1.mdb").arg(run));
        const QString targetPath = folder.filePath(QStringLiteral("target%1.mdb").arg(run));
        const double prepared = preparedLoad(sourcePath, makeLocalDatabase(preparedPath));
        double imported = 0;
        {
            // The target connection is scoped to the block, so it is closed before its file is
            // removed below.
            Connection target;
            target.open(accessDriver(makeLocalDatabase(targetPath)));
            imported = importTable(source, target, false, false);
        }
        // Removing the run's files keeps the disk from growing with every run.
        QFile::remove(preparedPath);
        QFile::remove(targetPath);
        ratios.push_back(imported / prepared);
        std::printf("  run %d: prepared load %.2f s, import %.2f s, %.2fx\n", run, prepared, imported, ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    // The median is the middle sorted ratio: index 2 of 5 runs, or the third of 4 when the count
    // is even.
    std::printf("  median %.2fx, best %.2fx, worst %.2fx\n", ratios[ratios.size() / 2], ratios.front(), ratios.back());
    return 0;
}

int benchP4(long rows)
{
    QTemporaryDir folder;
    std::printf("P4: peak resident memory importing %ld rows of %s, local file -> local file\n", rows, qPrintable(kTable));
    const QString sourcePath = makeLoadedSource(folder, rows);
    Connection source;
    source.open(accessDriver(sourcePath));
    Connection target;
    target.open(accessDriver(makeLocalDatabase(folder.filePath(QStringLiteral("target.mdb")))));

    // VmHWM is the process's peak resident set so far and VmRSS the current one. Both are in KiB,
    // or -1 when /proc cannot be read.
    std::printf("  before the import: peak %ld kB, resident %ld kB\n", bench::kilobytes("VmHWM:"), bench::kilobytes("VmRSS:"));
    QString line;
    // The progress value is cut to a whole number of rows.
    const double elapsed = importTable(source, target, false, false, &line, [](double done) {
        const long n = static_cast<long>(done);
        // Prints at 100,000 rows and at every multiple of 250,000: 250,000, 500,000, 750,000,
        // 1,000,000 and so on.
        if (n == 100000 || n == 1000000 || (n > 0 && n % 250000 == 0))
            std::printf("  after %7ld rows: peak %ld kB, resident %ld kB\n", n, bench::kilobytes("VmHWM:"), bench::kilobytes("VmRSS:"));
    });
    std::printf("  %s in %.1f s; peak at the end %ld kB (%.1f MB)\n", qPrintable(line), elapsed, bench::kilobytes("VmHWM:"),
                bench::kilobytes("VmHWM:") / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VelodrixDbSetup"));
    QuietUserInterface quiet;
    // The quiet interface stays installed for as long as main runs, covering every bench below.
    const platform::ui::ScopedUserInterface installed(quiet);
    const QStringList arguments = QCoreApplication::arguments();
    // toLong and toInt return 0 for text that is not a number. An unknown first word therefore
    // falls through to P1/P2 with 0 rows.
    if (arguments.size() > 1 && arguments[1] == u"p1")
        return benchP1Runs(arguments.size() > 2 ? arguments[2].toLong() : 100000,
                           arguments.size() > 3 ? arguments[3].toInt() : 5);
    if (arguments.size() > 1 && arguments[1] == u"p4")
        return benchP4(arguments.size() > 2 ? arguments[2].toLong() : 1000000);
    return benchP1P2(arguments.size() > 1 ? arguments[1].toLong() : 100000);
}
