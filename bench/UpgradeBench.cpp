// What a full schema upgrade costs: a local file from the delivered layout
// ("0") to 1.1.8, and a MariaDB database from its creation (1.0.8) to 1.1.8,
// each holding `documents` documents, tree items and binders. Beside each run
// the same statements (as the engine sent them, with the values of its row
// updates written in) go through the engine's own client in the same run:
// sqlite3 in one transaction, mariadb in one session. Prints both times and
// their ratio; it is not a test and asserts nothing.
//   velodrix_upgrade_bench [documents]   (MariaDB too when VELODRIX_TEST_MYSQL is set)
#include "Measure.h"
#include "platform/db/BackendRegistry.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/db/localfile/AccessSql.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/db/odbc/OdbcSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "schema/clsUpdateDb.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"
#include "support/AccessBaseFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <functional>

using namespace platform;

namespace {

struct Sent {
    QString statement;
    std::vector<QVariant> values;  // empty for a statement the system wrote itself
    bool bound = false;
};

// Passes everything on to the real backend and keeps every statement that succeeded.
class CapturingSession final : public db::Session {
public:
    CapturingSession(std::unique_ptr<db::Session> inner, std::vector<Sent>& sent) : m_inner(std::move(inner)), m_sent(sent)
    {
    }
    QString dbmsName() override { return m_inner->dbmsName(); }
    db::ResultTable run(const QString& statement) override
    {
        db::ResultTable result = m_inner->run(statement);
        m_sent.push_back({statement, {}, false});
        return result;
    }
    db::ResultTable runBound(const QString& statement, const std::vector<QVariant>& values) override
    {
        db::ResultTable result = m_inner->runBound(statement, values);
        m_sent.push_back({statement, values, true});
        return result;
    }
    db::ResultTable tables() override
    {
        m_sent.push_back({QStringLiteral("<tables>"), {}, false});
        return m_inner->tables();
    }
    db::ResultTable callProcedure(const QString& name, const std::vector<db::ProcedureParameter>& parameters) override
    {
        return m_inner->callProcedure(name, parameters);
    }
    QStringList primaryKey(const QString& table) override { return m_inner->primaryKey(table); }
    QString quoteIdentifier(const QString& name) override { return m_inner->quoteIdentifier(name); }
    QString oneRowStatement(const QString& head, const QString& table, const QString& condition) override
    {
        return m_inner->oneRowStatement(head, table, condition);
    }
    void beginTransaction() override
    {
        m_inner->beginTransaction();
        m_sent.push_back({QStringLiteral("<begin>"), {}, false});
    }
    void commitTransaction() override
    {
        m_inner->commitTransaction();
        m_sent.push_back({QStringLiteral("<commit>"), {}, false});
    }
    void rollbackTransaction() override { m_inner->rollbackTransaction(); }

private:
    std::unique_ptr<db::Session> m_inner;
    std::vector<Sent>& m_sent;
};

QString literal(const QVariant& value, bool mySql)
{
    if (db::isNull(value))
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? (mySql ? QStringLiteral("1") : QStringLiteral("-1")) : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default: {
        QString text = value.toString();
        text.replace(u'\'', QStringLiteral("''"));
        if (mySql)
            text.replace(u'\\', QStringLiteral("\\\\"));
        return u'\'' + text + u'\'';
    }
    }
}

QString withValues(const Sent& sent, bool mySql)
{
    QString statement;
    std::size_t next = 0;
    for (const QChar c : sent.statement) {
        if (c == u'?' && next < sent.values.size())
            statement += literal(sent.values[next++], mySql);
        else
            statement += c;
    }
    return statement;
}

// The captured run as a script for the engine's own client: in one
// transaction, or with the transactions the engine itself used.
QByteArray script(const std::vector<Sent>& sent, bool mySql, bool oneTransaction = true)
{
    QStringList lines;
    if (!mySql && oneTransaction)
        lines << QStringLiteral("BEGIN");
    for (const Sent& one : sent) {
        if (one.statement == u"<begin>" || one.statement == u"<commit>") {
            if (!oneTransaction)
                lines << (one.statement == u"<begin>" ? QStringLiteral("BEGIN") : QStringLiteral("COMMIT"));
        } else if (one.statement == u"<tables>")
            lines << (mySql ? QStringLiteral("select table_name, table_type from information_schema.tables "
                                             "where table_schema = database()")
                            : QStringLiteral("select name, type from sqlite_master"));
        else if (one.bound)
            lines << withValues(one, mySql);
        else if (mySql)
            lines << one.statement;
        else
            lines << db::localfile::translateAccessSql(one.statement).statements;
    }
    if (!mySql && oneTransaction)
        lines << QStringLiteral("COMMIT");
    return (lines.join(QStringLiteral(";\n")) + QStringLiteral(";\n")).toUtf8();
}

double runClient(const QString& program, const QStringList& arguments, const QByteArray& input,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(QProcess::nullDevice());
    return bench::seconds([&] {
        client.start(program, arguments);
        client.waitForStarted();
        client.write(input);
        client.closeWriteChannel();
        client.waitForFinished(-1);
    });
}

double upgrade(db::Connection& connection)
{
    clsUpdateDb engine;
    engine.setDbConnection(&connection);
    return bench::seconds([&] { engine.fncUpdateDb(); });
}

void report(const char* what, int documents, double engine, const char* client, double baseline)
{
    std::printf("%-44s %5d documents: engine %7.3f s, %-7s %7.3f s, ratio %.2f\n", what, documents, engine, client,
                baseline, engine / baseline);
}

const QString kAccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");

void benchLocalFile(int documents)
{
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("base.mdb"));
    db::localfile::createEmptyDatabaseFile(base);
    auto connectionString = [](const QString& path) {
        return QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + path;
    };
    {
        db::Connection db;
        db.open(connectionString(base));
        testsupport::createAccessBaseTables(db, true);
        testsupport::fillAccessBaseRows(db, {documents, 10});
    }
    const QString timed = folder.filePath(QStringLiteral("timed.mdb"));
    const QString captured = folder.filePath(QStringLiteral("captured.mdb"));
    const QString client = folder.filePath(QStringLiteral("client.mdb"));
    for (const QString& copy : {timed, captured, client})
        QFile::copy(base, copy);

    double engine = 0;
    {
        db::Connection db;
        db.open(connectionString(timed));
        engine = upgrade(db);
    }
    std::vector<Sent> sent;
    {
        const db::ScopedDriver capturing(kAccessDriver, [&](const db::OpenRequest& request) {
            return std::make_unique<CapturingSession>(std::make_unique<db::localfile::LocalFileSession>(request), sent);
        });
        db::Connection db;
        db.open(connectionString(captured));
        upgrade(db);
    }
    const double baseline = runClient(QStringLiteral("sqlite3"), {client}, script(sent, false));
    report("upgrade \"0\" -> \"1.1.8\", local file", documents, engine, "sqlite3", baseline);
    // The engine commits each step with its version, so that a run cut off
    // anywhere resumes cleanly: the same commits through the client.
    const QString perStep = folder.filePath(QStringLiteral("per-step.mdb"));
    QFile::copy(base, perStep);
    const double perStepBaseline = runClient(QStringLiteral("sqlite3"), {perStep}, script(sent, false, false));
    report("  the same, client committing per step", documents, engine, "sqlite3", perStepBaseline);
}

// A database of its own on the test server, dropped again at the end.
struct ServerDatabase {
    QString server = qEnvironmentVariable("VELODRIX_TEST_MYSQL");
    QString name = QStringLiteral("velodrix_b") + QUuid::createUuid().toString(QUuid::Id128).left(16);

    ServerDatabase()
    {
        db::Connection admin;
        admin.open(server);
        admin.execute(QStringLiteral("CREATE DATABASE ") + name);
    }
    ~ServerDatabase()
    {
        db::Connection admin;
        admin.open(server);
        admin.execute(QStringLiteral("DROP DATABASE ") + name);
    }
    QString connectionString() const { return server + QStringLiteral("Database=") + name + u';'; }
};

void fillCreated(db::Connection& db, int documents)
{
    clsSettings settings;
    settings.setDbConnection(&db);
    modDataBase::fncCreateDb(db, settings, true);
    db::Transaction transaction(db);
    for (int i = 1; i <= 10; ++i)
        db.execute(QStringLiteral("insert into tblDossierTypes (DossierType, TypeId) values ('Type %1', %1)").arg(i));
    for (int i = 1; i <= documents; ++i) {
        db.execute(QStringLiteral("insert into tblDocument (Description, DocId) values ('Document %1', %1)").arg(i));
        db.execute(QStringLiteral("insert into tblTreeItem (Type, ItemId, ParentId, Description) "
                                  "values ('Dossier', %1, %2, 'Item %1')")
                       .arg(i)
                       .arg(i / 10));
        db.execute(QStringLiteral("insert into tblDossierReference (DossierId, DossierType, Value1) "
                                  "values (%1, %2, 'N-%1')")
                       .arg(i)
                       .arg(i % 10 + 1));
    }
    transaction.commit();
}

QString odbcValue(const QString& connectionString, const QString& key)
{
    for (const QString& part : connectionString.split(u';'))
        if (part.section(u'=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.section(u'=', 1);
    return {};
}

void benchMariaDb(int documents)
{
    ServerDatabase timed;
    ServerDatabase client;
    std::vector<Sent> sent;
    double engine = 0;
    {
        db::Connection db;
        db.open(timed.connectionString());
        fillCreated(db, documents);
        db.close();
        const db::ScopedDriver capturing(QStringLiteral("MariaDB Unicode"), [&](const db::OpenRequest& request) {
            return std::make_unique<CapturingSession>(std::make_unique<db::odbc::OdbcSession>(request), sent);
        });
        db.open(timed.connectionString());
        engine = upgrade(db);
    }
    {
        db::Connection db;
        db.open(client.connectionString());
        fillCreated(db, documents);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), odbcValue(timed.server, QStringLiteral("Pwd")));
    const QStringList arguments{QStringLiteral("--force"),
                                QStringLiteral("--host=") + odbcValue(timed.server, QStringLiteral("Server")),
                                QStringLiteral("--port=") + odbcValue(timed.server, QStringLiteral("Port")),
                                QStringLiteral("--user=") + odbcValue(timed.server, QStringLiteral("Uid")),
                                client.name};
    const double baseline = runClient(QStringLiteral("mariadb"), arguments, script(sent, true), environment);
    report("upgrade \"1.0.8\" -> \"1.1.8\", MariaDB", documents, engine, "mariadb", baseline);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? std::atoi(argv[1]) : 1000;
    // The busy windows' lines go to a scripted interface, not the terminal.
    ui::ScriptedUserInterface quiet;
    const ui::ScopedUserInterface installed(quiet);
    benchLocalFile(documents);
    if (!qEnvironmentVariableIsEmpty("VELODRIX_TEST_MYSQL"))
        benchMariaDb(documents);
    return 0;
}
