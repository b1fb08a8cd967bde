/*
 * Opens a forward-only reader over one Access-dialect query on the local SQLite file. The reader
 * steps the engine's statement one row at a time and keeps only the current row. openForwardReader
 * first translates the statement. Anything that becomes several statements, or needs the DROP
 * INDEX table check, goes to the general Session path instead. Otherwise the single statement is
 * compiled and wrapped in LocalFileReader, whose rows come as QVariants through next() or as
 * stored values through nextInto() for copying into another file.
 */
#include "platform/db/AdoType.h"
#include "platform/db/DbError.h"
#include "platform/db/ForwardReader.h"
#include "platform/db/StoredRowAccess.h"
#include "platform/db/localfile/AccessSql.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/db/localfile/SqliteValues.h"

#include <sqlite3.h>

namespace platform::db::localfile {
namespace {

// One prepared statement, stepped row by row; nothing but the current row is
// kept. Its rows come as QVariants (next) or, for a copy to another file, as
// stored values (nextInto).
class LocalFileReader final : public ForwardReader, public StoredRowReader {
public:
    LocalFileReader(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement)
    {
        const int count = sqlite3_column_count(statement);
        for (int c = 0; c < count; ++c) {
            ColumnInfo column = columnInfo(statement, c);
            // Expressions have no declared type, and unlike stepAll no row has been read yet to
            // take one from, so such columns are reported as wide text.
            if (column.type == ado::kEmpty)
                column.type = ado::kVarWChar;
            m_columns.push_back(column);
        }
    }
    ~LocalFileReader() override { sqlite3_finalize(m_statement); }
    LocalFileReader(const LocalFileReader&) = delete;
    LocalFileReader& operator=(const LocalFileReader&) = delete;

    bool next() override
    {
        m_row.clear();
        if (!step())
            return false;
        m_row.reserve(m_columns.size());
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            m_row.push_back(readValue(m_statement, static_cast<int>(c), m_columns[c].type));
        return true;
    }

    StoredRowReader* storedRowReader() override { return this; }

    bool nextInto(StoredRows& rows) override
    {
        m_row.clear();
        if (!step())
            return false;
        // These stored values point into the engine's memory for the current row, which holds only
        // until the next step or until the statement is finalized.
        m_stored.resize(m_columns.size());
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            m_stored[c] = storedValue(m_statement, static_cast<int>(c));
        rows.append(m_stored);
        return true;
    }

private:
    bool step()
    {
        // Once the engine has reported the end, it is not stepped again, so every later call keeps
        // returning false.
        if (m_done)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE) {
            m_done = true;
            return false;
        }
        if (rc != SQLITE_ROW)
            throw engineError(m_db);
        return true;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    bool m_done = false;
    std::vector<StoredValue> m_stored;  // the current row, pointing into the engine's memory
};

}  // namespace

std::unique_ptr<ForwardReader> LocalFileSession::openForwardReader(const QString& statement)
{
    const TranslatedStatement translated = translateAccessSql(statement);
    if (translated.statements.size() != 1 || translated.indexOnTable)
        return Session::openForwardReader(statement);
    const QString& sql = translated.statements.front();
    sqlite3_stmt* raw = nullptr;
    const void* tail = nullptr;
    // The length is given in bytes, two per UTF-16 code unit, so the whole string is compiled.
    if (sqlite3_prepare16_v2(m_db.get(), sql.utf16(), static_cast<int>(sql.size() * 2), &raw, &tail) != SQLITE_OK)
        throw engineError(m_db.get());
    if (!raw)
        throw DbError(errors::kProviderFailure, QStringLiteral("Invalid SQL statement."));
    // The reader owns the statement from here on, so a throw below still finalizes it.
    auto reader = std::make_unique<LocalFileReader>(m_db.get(), raw);
    const QString rest = text16(tail).trimmed();
    if (!rest.isEmpty() && rest != u";")
        throw DbError(errors::kProviderFailure, QStringLiteral("Characters found after end of SQL statement."));
    return reader;
}

}  // namespace platform::db::localfile
