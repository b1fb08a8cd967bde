#pragma once

#include "platform/db/Field.h"
#include "platform/db/ResultTable.h"
#include "platform/db/Session.h"

#include <memory>
#include <vector>

namespace platform::db {

// A static, client-side record set: the whole result is read when it opens.
// Changed fields are written back to the base table by update(). A row is
// found there by its primary key when the record set holds it; otherwise by
// all of its original values, and then at most one of several equal rows is
// changed. Every move and field read takes constant time.
class Recordset {
public:
    static constexpr int kStateClosed = 0;
    static constexpr int kStateOpen = 1;

    Recordset() = default;  // closed
    // Open on the result's rows; a statement that returns no rows at all (an
    // insert, a schema change) leaves it closed, as the classic layer did.
    Recordset(ResultTable result, std::weak_ptr<Session> session, QString source);

    int state() const { return m_open ? kStateOpen : kStateClosed; }
    bool isOpen() const { return m_open; }
    void close();
    // Runs the source statement again and stands on the first row.
    void requery();

    bool eof() const;
    bool bof() const;
    long recordCount() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    int fieldCount() const;
    Field field(int index);
    Field field(const QString& name);  // without regard to case; DbError 3265 when missing

    // Writes the changed fields of the current row to the database. When the
    // write fails the row keeps the values it was read with and no change
    // stays pending (the error is thrown once, also from an implicit update
    // by a move).
    void update();
    // Removes the current row from the database; the record set stays on it
    // until the next move.
    void deleteCurrent();

private:
    friend class Field;
    struct Row {
        std::vector<QVariant> values;
        // The values as read, kept only once a field changes (most rows never do).
        std::vector<QVariant> original;
        std::vector<bool> changed;
        bool deleted = false;

        bool isDirty() const { return !original.empty(); }

        const QVariant& originalValue(std::size_t column) const
        {
            return original.empty() ? values[column] : original[column];
        }
    };

    void requireOpen() const;
    Row& currentRow();
    const Row& currentRow() const;
    const ColumnInfo& column(int index) const;
    std::shared_ptr<Session> requireSession() const;
    QString baseTable() const;
    struct RowLocation {
        QString condition;
        std::vector<QVariant> values;
        bool byKey = false;  // the condition finds this row alone
    };
    RowLocation locate(Session& session, const Row& row) const;
    // The statement that changes the located row: head + WHERE, limited to
    // one row where the condition may find several.
    static QString rowStatement(Session& session, const QString& head, const QString& table,
                                const RowLocation& location);
    void writeChanges(const Row& row);
    void flushPendingChanges();
    // Back to the values as read, with no change pending.
    static void cancelChanges(Row& row);
    void seek(long step, long from);

    bool m_open = false;
    std::vector<ColumnInfo> m_columns;
    std::vector<Row> m_rows;
    long m_liveRows = 0;  // rows not deleted
    long m_position = 0;  // -1 before the first row, m_rows.size() past the last
    std::weak_ptr<Session> m_session;
    QString m_source;
};

}  // namespace platform::db
