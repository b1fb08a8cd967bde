#include "platform/db/localfile/LocalFileSession.h"

#include "platform/db/AdoType.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/BoundStatement.h"
#include "platform/db/StoredRowAccess.h"
#include "platform/db/localfile/AccessSql.h"
#include "platform/db/localfile/SqliteValues.h"

#include <QByteArray>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>

#include <cassert>
#include <cstdint>
#include <span>
#include <variant>

namespace platform::db::localfile {
namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Compiles one statement; what follows it in the text (after a NUL, say) must
// be nothing but blanks or a semicolon, never dropped silently.
StatementHandle compile(sqlite3* db, const QString& sql, unsigned int flags = 0)
{
    sqlite3_stmt* raw = nullptr;
    const void* tail = nullptr;
    if (sqlite3_prepare16_v3(db, sql.utf16(), static_cast<int>(sql.size() * 2), flags, &raw, &tail) != SQLITE_OK)
        throw engineError(db);
    StatementHandle statement(raw);
    if (!statement)
        throw DbError(errors::kProviderFailure, QStringLiteral("Invalid SQL statement."));
    const QString rest =
        sql.mid(static_cast<const char16_t*>(tail) - reinterpret_cast<const char16_t*>(sql.utf16())).trimmed();
    if (!rest.isEmpty() && rest != u";")
        throw DbError(errors::kProviderFailure, QStringLiteral("Characters found after end of SQL statement."));
    return statement;
}

// All rows of a statement whose values are bound already.
ResultTable stepAll(sqlite3* db, sqlite3_stmt* raw)
{
    ResultTable result;
    const int columns = sqlite3_column_count(raw);
    for (int c = 0; c < columns; ++c)
        result.columns.push_back(columnInfo(raw, c));
    bool typesFromValues = false;
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw engineError(db);
        if (!typesFromValues) {
            // Expressions have no declared type: take it from the first row.
            for (int c = 0; c < columns; ++c)
                if (result.columns[c].type == ado::kEmpty)
                    result.columns[c].type = adoTypeOfValue(raw, c);
            typesFromValues = true;
        }
        std::vector<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.push_back(readValue(raw, c, result.columns[c].type));
        result.rows.push_back(std::move(row));
    }
    for (auto& column : result.columns)
        if (column.type == ado::kEmpty)
            column.type = ado::kVarWChar;
    result.rowsAffected = columns == 0 ? sqlite3_changes64(db) : -1;
    return result;
}

// One compiled statement, reset and bound again for each row. A row that the
// engine refuses is undone by the engine alone (statement rollback): the
// transaction around it and the rows before it stay. Rows come as QVariants
// or, copied from another file, as stored values.
class LocalFileBoundStatement final : public BoundStatement, public StoredRowStatement {
public:
    LocalFileBoundStatement(sqlite3* db, StatementHandle statement) : m_db(db), m_statement(std::move(statement)) {}

    std::vector<RowOutcome> executeRows(const std::vector<std::vector<QVariant>>& rows) override
    {
        BoundBytes kept;
        return run(rows.size(), [&](std::size_t row) {
            // Every parameter is bound again before the next step, so the
            // bytes of the row before are no longer read.
            kept.clear();
            const std::vector<QVariant>& values = rows[row];
            for (std::size_t i = 0; i < values.size(); ++i)
                bindValue(m_db, m_statement.get(), static_cast<int>(i + 1), values[i], kept);
        });
    }

    std::vector<RowOutcome> executeRows(std::span<const BindValue> values, std::size_t perRow) override
    {
        assert(perRow > 0 && values.size() % perRow == 0);
        BoundBytes kept;
        return run(values.size() / perRow, [&](std::size_t row) {
            kept.clear();
            for (std::size_t i = 0; i < perRow; ++i) {
                const BindValue& value = values[row * perRow + i];
                const int index = static_cast<int>(i + 1);
                if (const auto* stored = std::get_if<StoredValue>(&value))
                    bindStoredValue(m_db, m_statement.get(), index, *stored);
                else
                    bindValue(m_db, m_statement.get(), index, std::get<QVariant>(value), kept);
            }
        });
    }

    StoredRowStatement* storedRowStatement() override { return this; }

    ResultTable query(const std::vector<QVariant>& values) override
    {
        sqlite3_stmt* raw = m_statement.get();
        sqlite3_reset(raw);
        sqlite3_clear_bindings(raw);
        BoundBytes kept;
        for (std::size_t i = 0; i < values.size(); ++i)
            bindValue(m_db, raw, static_cast<int>(i + 1), values[i], kept);
        ResultTable result = stepAll(m_db, raw);
        sqlite3_reset(raw);
        sqlite3_clear_bindings(raw);
        return result;
    }

private:
    // Binds (bindRow) and steps each row; a row whose binding or step fails
    // is that row's failure.
    template <typename BindRow>
    std::vector<RowOutcome> run(std::size_t rows, BindRow bindRow)
    {
        std::vector<RowOutcome> outcomes;
        outcomes.reserve(rows);
        sqlite3_stmt* raw = m_statement.get();
        for (std::size_t row = 0; row < rows; ++row) {
            sqlite3_reset(raw);
            try {
                bindRow(row);
                int rc;
                while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
                }
                if (rc != SQLITE_DONE)
                    throw engineError(m_db);
                outcomes.push_back({true, {}, sqlite3_changes64(m_db)});
            } catch (const DbError& error) {
                outcomes.push_back({false, error.description()});
            }
        }
        sqlite3_reset(raw);
        sqlite3_clear_bindings(raw);
        return outcomes;
    }

    sqlite3* m_db;
    StatementHandle m_statement;
};

}  // namespace

void createEmptyDatabaseFile(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DbError(errors::kProviderFailure, QStringLiteral("The file '%1' exists already.").arg(path));
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    // The file is only written once it has a schema: give it one that holds nothing.
    if (rc != SQLITE_OK || sqlite3_exec(raw, "PRAGMA user_version = 1", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw engineError(raw);
}

void LocalFileSession::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

LocalFileSession::LocalFileSession(const OpenRequest& request)
{
    const QString path = ConnectionString(request.connectionString).value(QStringLiteral("DBQ")).value_or(QString());
    // An Access driver never creates a database file by opening it, and
    // refuses a file that is not a database without writing to it.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        throw DbError(errors::kProviderFailure, QStringLiteral("Could not find file '%1'.").arg(path));

    // Where the file or its folder cannot be written (an installed program's
    // data), the database is read only; a write then fails with a clear error.
    const bool writable = file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
    m_db.reset(db);
    if (rc != SQLITE_OK)
        throw engineError(db);
    sqlite3_busy_timeout(db, 5000);
    // Reading the schema tells a database file from any other file, and an
    // empty file is no database either. The file is read through the engine
    // only: opening and closing it by any other means would drop every lock
    // that this process's other connections hold on it (POSIX record locks
    // belong to the process), and another process could then take a write
    // transaction in progress for an abandoned one and roll it back. The
    // journal mode stays as the file has it: bulk work runs in transactions.
    const auto unrecognized = [&path] {
        return DbError(errors::kProviderFailure, QStringLiteral("Unrecognized database format '%1'.").arg(path));
    };
    try {
        runOne(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
    } catch (const DbError&) {
        if (sqlite3_errcode(db) == SQLITE_NOTADB)
            throw unrecognized();
        throw;
    }
    if (runOne(QStringLiteral("PRAGMA page_count"), {}).rows.at(0).at(0).toLongLong() == 0)
        throw unrecognized();
}

LocalFileSession::~LocalFileSession() = default;

QString LocalFileSession::dbmsName()
{
    return QStringLiteral("ACCESS");
}

ResultTable LocalFileSession::run(const QString& statement)
{
    const TranslatedStatement translated = translateAccessSql(statement);
    if (translated.indexOnTable)
        requireIndexOnTable(translated.indexOnTable->first, translated.indexOnTable->second);
    if (translated.statements.size() == 1)
        return runOne(translated.statements.front(), {});

    // Several statements for one Access statement: all of them or none.
    runOne(QStringLiteral("SAVEPOINT access_statement"), {});
    try {
        ResultTable result;
        for (const QString& sql : translated.statements)
            result = runOne(sql, {});
        runOne(QStringLiteral("RELEASE access_statement"), {});
        return result;
    } catch (const DbError&) {
        sqlite3_exec(m_db.get(), "ROLLBACK TO access_statement; RELEASE access_statement", nullptr, nullptr, nullptr);
        throw;
    }
}

ResultTable LocalFileSession::runBound(const QString& statement, const std::vector<QVariant>& values)
{
    return runOne(statement, values);
}

ResultTable LocalFileSession::runOne(const QString& sql, const std::vector<QVariant>& values)
{
    sqlite3* db = m_db.get();
    BoundBytes kept;  // declared first: the statement is finalized before its bytes go
    const StatementHandle statement = compile(db, sql);
    for (std::size_t i = 0; i < values.size(); ++i)
        bindValue(db, statement.get(), static_cast<int>(i + 1), values[i], kept);
    return stepAll(db, statement.get());
}

std::unique_ptr<BoundStatement> LocalFileSession::prepare(const QString& statement)
{
    return std::make_unique<LocalFileBoundStatement>(m_db.get(), compile(m_db.get(), statement, SQLITE_PREPARE_PERSISTENT));
}

void LocalFileSession::requireIndexOnTable(const QString& index, const QString& table)
{
    const ResultTable found = runOne(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                    "AND name = ? COLLATE NOCASE AND tbl_name = ? COLLATE NOCASE"),
                                     {index, table});
    if (found.rows.empty())
        throw DbError(errors::kProviderFailure,
                      QStringLiteral("Cannot find index '%1' on table '%2'.").arg(index, table));
}

ResultTable LocalFileSession::tables()
{
    ResultTable list = runOne(QStringLiteral("SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, "
                                             "name AS TABLE_NAME, CASE WHEN name LIKE 'sqlite\\_%' ESCAPE '\\' "
                                             "THEN 'SYSTEM TABLE' ELSE upper(type) END AS TABLE_TYPE "
                                             "FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name"),
                              {});
    for (auto& column : list.columns) {
        column.baseTable.clear();
        column.type = ado::kVarWChar;
    }
    return list;
}

ResultTable LocalFileSession::callProcedure(const QString& name, const std::vector<ProcedureParameter>&)
{
    throw DbError(errors::kProviderFailure,
                  QStringLiteral("The Microsoft Access database engine cannot find the procedure '%1'.").arg(name));
}

QStringList LocalFileSession::primaryKey(const QString& table)
{
    QStringList key;
    const ResultTable columns =
        runOne(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table});
    for (const auto& row : columns.rows)
        key << row.front().toString();
    return key;
}

QString LocalFileSession::quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString LocalFileSession::oneRowStatement(const QString& head, const QString& table, const QString& condition)
{
    return QStringLiteral("%1 WHERE rowid = (SELECT rowid FROM %2 WHERE %3 LIMIT 1)").arg(head, table, condition);
}

void LocalFileSession::beginTransaction()
{
    // The write lock is taken at once, so a second writer waits here and not
    // half-way through the work.
    runOne(QStringLiteral("BEGIN IMMEDIATE"), {});
}

void LocalFileSession::commitTransaction()
{
    runOne(QStringLiteral("COMMIT"), {});
}

void LocalFileSession::rollbackTransaction()
{
    if (!sqlite3_get_autocommit(m_db.get()))
        runOne(QStringLiteral("ROLLBACK"), {});
}

}  // namespace platform::db::localfile
