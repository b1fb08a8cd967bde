// The Access dialect of the local database file: any text given as one
// statement never crashes the adapter, and never runs a second statement.
// Each input runs on a fresh copy of a small database file; every statement
// the engine starts is traced and must be one the adapter made of the input
// (as a whole: nothing after it), or one of the session's own.
#include "FuzzSupport.h"

#include "platform/db/DbError.h"
#include "platform/db/localfile/AccessSql.h"
#include "platform/db/localfile/LocalFileSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace {

QStringList g_started;  // statements the engine started during one input

int traceStatement(unsigned type, void*, void*, void* text)
{
    if (type == SQLITE_TRACE_STMT)
        g_started << QString::fromUtf8(static_cast<const char*>(text));
    return 0;
}

// Nothing an input does may reach past the database file; a runaway query
// is cut short instead of taken for a hang.
int refuseOutside(void*, int action, const char*, const char*, const char*, const char*)
{
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

int stopRunaway(void* steps)
{
    return ++*static_cast<long*>(steps) > 2000;
}

long g_steps = 0;

int watchConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    sqlite3_set_authorizer(db, refuseOutside, nullptr);
    sqlite3_progress_handler(db, 1000, stopRunaway, &g_steps);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    return SQLITE_OK;
}

QString normalised(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(u';'))
        sql = sql.chopped(1).trimmed();
    return sql;
}

bool isSessionOwn(const QString& sql)
{
    // A trigger's body is part of the statement that fired it.
    return sql.startsWith(QStringLiteral("--")) || sql == u"SAVEPOINT access_statement" ||
           sql == u"RELEASE access_statement" || sql == u"ROLLBACK TO access_statement" ||
           sql.startsWith(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?"));
}

struct Fixture {
    QTemporaryDir folder;
    QString original;
    QString copy;

    Fixture()
    {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
        original = folder.filePath(QStringLiteral("original.mdb"));
        copy = folder.filePath(QStringLiteral("copy.mdb"));
        platform::db::localfile::createEmptyDatabaseFile(original);
        platform::db::localfile::LocalFileSession session({connectionString(original), {}, {}});
        for (const char* sql : {"CREATE TABLE Dossier (DossierId COUNTER PRIMARY KEY, Naam TEXT(50), Aantal LONG)",
                                "CREATE INDEX idxNaam ON Dossier (Naam)",
                                "INSERT INTO Dossier (Naam, Aantal) VALUES ('Eerste', 1)",
                                "CREATE TABLE Bewaakt (Id LONG, Tekst MEMO)",
                                "INSERT INTO Bewaakt (Id, Tekst) VALUES (1, 'blijft')"})
            session.run(QString::fromUtf8(sql));
    }

    static QString connectionString(const QString& path)
    {
        return QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=") + path;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    const QString statement = QString::fromUtf8(fuzz::bytesOf(data, size));

    std::optional<platform::db::localfile::TranslatedStatement> translated;
    try {
        translated = platform::db::localfile::translateAccessSql(statement);
    } catch (const platform::db::DbError&) {
    }

    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(fixture.copy + QString::fromUtf8(suffix));
    FUZZ_REQUIRE(QFile::copy(fixture.original, fixture.copy), "the database file could not be copied");
    {
        platform::db::localfile::LocalFileSession session({Fixture::connectionString(fixture.copy), {}, {}});
        g_started.clear();
        g_steps = 0;
        try {
            session.run(statement);
            FUZZ_REQUIRE(translated.has_value(), "a statement the adapter refused was run");
            FUZZ_REQUIRE(!g_started.isEmpty(), "a statement ran unseen: the trace does not watch the session");
        } catch (const platform::db::DbError&) {
        }
    }

    QStringList expected;
    if (translated)
        for (const QString& sql : translated->statements)
            expected << normalised(sql);
    for (const QString& started : g_started) {
        const QString sql = normalised(started);
        if (isSessionOwn(sql))
            continue;
        // Each translated statement runs at most once and only as a whole.
        const qsizetype at = expected.indexOf(sql);
        FUZZ_REQUIRE(at >= 0, "the engine ran a statement the adapter did not make of the input");
        expected.removeAt(at);
    }
    return 0;
}
