/*
 * Holds a whole query result in memory and edits it row by row. A field change makes the row
 * dirty; moving away or calling update writes it back as a bound UPDATE whose condition finds the
 * row by its primary key, or by every table column when the key is not wholly present. Deleted
 * rows stay in the vector, flagged, and seek steps over them, while m_liveRows counts those left.
 * The session is held weakly, so changes and requery fail with kObjectInvalid once nothing else
 * holds the database open.
 */
#include "platform/db/Recordset.h"

#include "platform/db/DbError.h"

#include <QStringList>

#include <algorithm>

namespace platform::db {
namespace {

constexpr long kRowDeleted = -2147217885;  // 0x80040E23

DbError noCurrentRecord()
{
    return DbError(errors::kBofOrEof, QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                     "deleted. Requested operation requires a current record."));
}

}  // namespace

Recordset::Recordset(ResultTable result, std::weak_ptr<Session> session, QString source)
    : m_open(!result.columns.empty()), m_columns(std::move(result.columns)), m_session(std::move(session)),
      m_source(std::move(source))
{
    m_rows.reserve(result.rows.size());
    for (auto& values : result.rows) {
        Row row;
        row.changed.assign(values.size(), false);
        row.values = std::move(values);
        m_rows.push_back(std::move(row));
    }
    m_liveRows = static_cast<long>(m_rows.size());
    // With no rows, position 0 is already at the end, so eof and bof are true at once.
    m_position = 0;
}

void Recordset::close()
{
    requireOpen();
    m_open = false;
    m_rows.clear();
    m_columns.clear();
    m_liveRows = 0;
}

void Recordset::requery()
{
    requireOpen();
    // Only record sets opened from a statement keep their source; the table list and procedure
    // results have none.
    if (m_source.isEmpty())
        throw DbError(errors::kProviderFailure, QStringLiteral("This record set cannot be queried again."));
    *this = Recordset(requireSession()->run(m_source), m_session, m_source);
}

bool Recordset::eof() const
{
    requireOpen();
    // Deleted rows still sit in m_rows, so a zero live count also makes eof true even where the
    // position points at a flagged row.
    return m_position >= static_cast<long>(m_rows.size()) || m_liveRows == 0;
}

bool Recordset::bof() const
{
    requireOpen();
    return m_position < 0 || m_liveRows == 0;
}

long Recordset::recordCount() const
{
    requireOpen();
    return m_liveRows;
}

void Recordset::seek(long step, long from)
{
    const long size = static_cast<long>(m_rows.size());
    long position = from;
    // Walks from `from` in the direction of `step` past deleted rows and may stop at -1 or at the
    // size, which bof and eof then report; with rows 0 and 1 deleted, seek(+1, 0) stops at 2.
    while (position >= 0 && position < size && m_rows[position].deleted)
        position += step;
    m_position = position;
}

void Recordset::moveFirst()
{
    requireOpen();
    // Pending changes of the row being left are written first; if the write is refused it throws
    // and the position does not move.
    flushPendingChanges();
    seek(+1, 0);
}

void Recordset::moveLast()
{
    requireOpen();
    flushPendingChanges();
    // With every row deleted the position stays; eof and bof are already true.
    if (m_liveRows > 0)
        seek(-1, static_cast<long>(m_rows.size()) - 1);
}

void Recordset::moveNext()
{
    if (eof())
        throw noCurrentRecord();
    flushPendingChanges();
    seek(+1, m_position + 1);
}

void Recordset::movePrevious()
{
    if (bof())
        throw noCurrentRecord();
    flushPendingChanges();
    seek(-1, m_position - 1);
}

int Recordset::fieldCount() const
{
    requireOpen();
    return static_cast<int>(m_columns.size());
}

Field Recordset::field(int index)
{
    // Called only for its open and range checks; the Field then reads through the record set.
    column(index);
    return Field(*this, index);
}

Field Recordset::field(const QString& name)
{
    requireOpen();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return Field(*this, static_cast<int>(i));
    }
    throw DbError(errors::kItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to "
                                                        "the requested name or ordinal."));
}

const ColumnInfo& Recordset::column(int index) const
{
    requireOpen();
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        throw DbError(errors::kItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding "
                                                            "to the requested name or ordinal."));
    return m_columns[index];
}

Recordset::Row& Recordset::currentRow()
{
    // Goes through the const overload so both share one set of checks.
    return const_cast<Row&>(std::as_const(*this).currentRow());
}

const Recordset::Row& Recordset::currentRow() const
{
    if (eof() || bof())
        throw noCurrentRecord();
    const Row& row = m_rows[m_position];
    // A deleted row can still be current, since deleteCurrent does not move the position.
    if (row.deleted)
        throw DbError(kRowDeleted, QStringLiteral("Row handle referred to a deleted row or a row marked for deletion."));
    return row;
}

void Recordset::requireOpen() const
{
    if (!m_open)
        throw DbError(errors::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

std::shared_ptr<Session> Recordset::requireSession() const
{
    auto session = m_session.lock();
    if (!session)
        throw DbError(errors::kObjectInvalid, QStringLiteral("The connection of this record set is no longer open."));
    return session;
}

QString Recordset::baseTable() const
{
    QString table;
    for (const auto& column : m_columns) {
        // Columns without a base table, such as computed ones, are skipped; two different base
        // tables make the rows unchangeable.
        if (column.baseTable.isEmpty())
            continue;
        if (!table.isEmpty() && table.compare(column.baseTable, Qt::CaseInsensitive) != 0)
            throw DbError(errors::kProviderFailure,
                          QStringLiteral("Rows of a record set over several tables cannot be changed."));
        table = column.baseTable;
    }
    if (table.isEmpty())
        throw DbError(errors::kProviderFailure, QStringLiteral("This record set has no table to change."));
    return table;
}

Recordset::RowLocation Recordset::locate(Session& session, const Row& row) const
{
    const QString table = baseTable();
    auto columnOf = [&](const QString& name) -> int {
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const QString& base = m_columns[i].baseColumn.isEmpty() ? m_columns[i].name : m_columns[i].baseColumn;
            if (base.compare(name, Qt::CaseInsensitive) == 0 && !m_columns[i].baseTable.isEmpty())
                return static_cast<int>(i);
        }
        return -1;
    };

    RowLocation location;
    std::vector<int> columns;
    // Every key column must be in the set; if one is missing the key is dropped and all table
    // columns are matched, so with key (a, b) and only a present, byKey is false.
    for (const QString& key : session.primaryKey(table)) {
        const int index = columnOf(key);
        if (index < 0) {
            columns.clear();
            break;
        }
        columns.push_back(index);
    }
    location.byKey = !columns.empty();
    // Also taken when the table reports no primary key at all.
    if (!location.byKey) {
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            if (!m_columns[i].baseTable.isEmpty())
                columns.push_back(static_cast<int>(i));
    }

    QStringList conditions;
    for (int index : columns) {
        const ColumnInfo& column = m_columns[index];
        const QString name = session.quoteIdentifier(column.baseColumn.isEmpty() ? column.name : column.baseColumn);
        // The value as read is matched, since that is what the database should still hold.
        const QVariant& original = row.originalValue(static_cast<std::size_t>(index));
        // NULL never equals a bound value, so a null column becomes IS NULL and binds nothing;
        // with columns a = 5 and b null the condition is "a = ? AND b IS NULL" with one value.
        if (isNull(original)) {
            conditions << name + QStringLiteral(" IS NULL");
        } else {
            conditions << name + QStringLiteral(" = ?");
            location.values.push_back(original);
        }
    }
    location.condition = conditions.join(QStringLiteral(" AND "));
    return location;
}

QString Recordset::rowStatement(Session& session, const QString& head, const QString& table,
                                const RowLocation& location)
{
    // Matching by value may fit several equal rows, so without a key the statement is left to the
    // session's oneRowStatement.
    if (location.byKey)
        return head + QStringLiteral(" WHERE ") + location.condition;
    return session.oneRowStatement(head, table, location.condition);
}

void Recordset::update()
{
    Row& row = currentRow();
    // A write that fails leaves the row as it was read and nothing pending:
    // the next move must not try the refused change again.
    try {
        writeChanges(row);
    } catch (...) {
        cancelChanges(row);
        throw;
    }
    // After a successful write the edited values become the row as read.
    row.original.clear();
    row.changed.assign(row.changed.size(), false);
}

void Recordset::writeChanges(const Row& row)
{
    auto session = requireSession();
    QStringList assignments;
    std::vector<QVariant> values;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (!row.changed[i])
            continue;
        const ColumnInfo& column = m_columns[i];
        // A computed column has no table column to write to, so changing one fails the whole
        // update.
        if (column.baseTable.isEmpty())
            throw DbError(errors::kProviderFailure,
                          QStringLiteral("The field %1 is not a column of a table.").arg(column.name));
        assignments << session->quoteIdentifier(column.baseColumn.isEmpty() ? column.name : column.baseColumn) +
                           QStringLiteral(" = ?");
        values.push_back(row.values[i]);
    }
    // No changed column means no statement is run.
    if (assignments.isEmpty())
        return;

    const RowLocation location = locate(*session, row);
    const QString table = session->quoteIdentifier(baseTable());
    // The SET placeholders come before the WHERE ones in the text, so their values must precede
    // the location's.
    values.insert(values.end(), location.values.begin(), location.values.end());
    const QString head = QStringLiteral("UPDATE %1 SET %2").arg(table, assignments.join(QStringLiteral(", ")));
    const long long affected = session->runBound(rowStatement(*session, head, table, location), values).rowsAffected;
    // MySQL counts only the rows it changed: a row that already held these
    // values is still there and matches its condition.
    if (affected == 0 &&
        session->runBound(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, location.condition), location.values)
            .rows.empty())
        throw DbError(errors::kRowNotFound, QStringLiteral("Row cannot be located for updating. Some values may "
                                                           "have been changed since it was last read."));
}

void Recordset::cancelChanges(Row& row)
{
    // When the row is dirty, its saved values replace the edited ones.
    if (row.isDirty())
        row.values = std::move(row.original);
    row.original.clear();
    row.changed.assign(row.changed.size(), false);
}

void Recordset::deleteCurrent()
{
    Row& row = currentRow();
    auto session = requireSession();
    const RowLocation location = locate(*session, row);
    const QString table = session->quoteIdentifier(baseTable());
    const QString head = QStringLiteral("DELETE FROM %1").arg(table);
    // No deleted row means it was changed or removed since it was read; it then stays live and
    // unflagged.
    if (session->runBound(rowStatement(*session, head, table, location), location.values).rowsAffected == 0)
        throw DbError(errors::kRowNotFound, QStringLiteral("Row cannot be located for deleting. Some values may "
                                                           "have been changed since it was last read."));
    // The row keeps its place, flagged, so other rows keep their positions.
    row.deleted = true;
    --m_liveRows;
}

void Recordset::flushPendingChanges()
{
    const long size = static_cast<long>(m_rows.size());
    // Past either end or on a deleted row there is nothing to write.
    if (m_position < 0 || m_position >= size || m_rows[m_position].deleted)
        return;
    if (m_rows[m_position].isDirty())
        update();
}

}  // namespace platform::db
