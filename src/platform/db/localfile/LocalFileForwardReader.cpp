#include "platform/db/AdoType.h"
#include "platform/db/DbError.h"
#include "platform/db/ForwardReader.h"
#include "platform/db/localfile/AccessSql.h"
#include "platform/db/localfile/LocalFileSession.h"

#include <QByteArray>
#include <QDateTime>

#include <sqlite3.h>

namespace platform::db::localfile {
namespace {

QString text16(const void* text)
{
    return text ? QString::fromUtf16(static_cast<const char16_t*>(text)) : QString();
}

DbError engineError(sqlite3* db)
{
    return DbError(errors::kProviderFailure, text16(sqlite3_errmsg16(db)));
}

// One prepared statement, stepped row by row; nothing but the current row is kept.
class LocalFileReader final : public ForwardReader {
public:
    LocalFileReader(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement)
    {
        const int count = sqlite3_column_count(statement);
        for (int c = 0; c < count; ++c) {
            ColumnInfo column;
            column.name = text16(sqlite3_column_name16(statement, c));
            column.baseTable = text16(sqlite3_column_table_name16(statement, c));
            column.baseColumn = text16(sqlite3_column_origin_name16(statement, c));
            column.type = adoTypeOfDeclaredType(text16(sqlite3_column_decltype16(statement, c)));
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
            m_row.push_back(read(static_cast<int>(c), m_columns[c].type));
        return true;
    }

private:
    QVariant read(int column, int adoType) const
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_column_int64(m_statement, column);
            if (adoType == ado::kBoolean)
                return number != 0;
            if (adoType == ado::kInteger || adoType == ado::kSmallInt)
                return static_cast<int>(number);
            return static_cast<qlonglong>(number);
        }
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
            return QByteArray(data, sqlite3_column_bytes(m_statement, column));
        }
        default: {
            const QString text = text16(sqlite3_column_text16(m_statement, column));
            if (adoType == ado::kDbTimeStamp) {
                const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
                if (moment.isValid())
                    return moment;
            }
            return text;
        }
        }
    }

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
