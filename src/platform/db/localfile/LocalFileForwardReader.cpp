#include "platform/db/AdoType.h"
#include "platform/db/DbError.h"
#include "platform/db/ForwardReader.h"
#include "platform/db/localfile/AccessSql.h"
#include "platform/db/localfile/LocalFileSession.h"
#include "platform/db/localfile/SqliteValues.h"

#include <sqlite3.h>

namespace platform::db::localfile {
namespace {

// One prepared statement, stepped row by row; nothing but the current row is kept.
class LocalFileReader final : public ForwardReader {
public:
    LocalFileReader(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement)
    {
        const int count = sqlite3_column_count(statement);
        for (int c = 0; c < count; ++c) {
            ColumnInfo column = columnInfo(statement, c);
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
        if (m_done)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE) {
            m_done = true;
            return false;
        }
        if (rc != SQLITE_ROW)
            throw engineError(m_db);
        m_row.reserve(m_columns.size());
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            m_row.push_back(readValue(m_statement, static_cast<int>(c), m_columns[c].type));
        return true;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    bool m_done = false;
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
    if (sqlite3_prepare16_v2(m_db.get(), sql.utf16(), static_cast<int>(sql.size() * 2), &raw, &tail) != SQLITE_OK)
        throw engineError(m_db.get());
    if (!raw)
        throw DbError(errors::kProviderFailure, QStringLiteral("Invalid SQL statement."));
    auto reader = std::make_unique<LocalFileReader>(m_db.get(), raw);
    const QString rest = text16(tail).trimmed();
    if (!rest.isEmpty() && rest != u";")
        throw DbError(errors::kProviderFailure, QStringLiteral("Characters found after end of SQL statement."));
    return reader;
}

}  // namespace platform::db::localfile
