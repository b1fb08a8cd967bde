/*
 * Holds a block of source rows between reading and inserting, in one of two forms. VariantRows
 * keeps each row as the reader's QVariants. StoredSourceRows keeps the reader's stored values and,
 * when the target statement accepts stored values too, binds them after importValue without
 * passing through QVariant. Either form can fall back to insertAsVariants, which builds one
 * QVariant per written column. sourceRowsOf picks the stored form when the reader offers it.
 */
#include "import/SourceRows.h"

#include "import/ImportValue.h"
#include "platform/db/ForwardReader.h"
#include "platform/db/StoredRowAccess.h"
#include "platform/db/StoredRows.h"

using namespace platform::db;

QVariant SourceRows::importedValue(std::size_t row, const Column& column) const
{
    // Converts from the as-read value, so both block kinds give the same key values for lookups.
    return importValue(value(row, column), column.type);
}

std::vector<RowOutcome> SourceRows::insertAsVariants(BoundStatement& statement, std::span<const std::size_t> rows,
                                                     std::span<const Column> columns) const
{
    // One vector per inserted row, holding the columns in the order of `columns`, which is the
    // order the statement's marks are bound in.
    std::vector<std::vector<QVariant>> values;
    values.reserve(rows.size());
    for (const std::size_t row : rows) {
        std::vector<QVariant>& written = values.emplace_back();
        written.reserve(columns.size());
        for (const Column& column : columns)
            written.push_back(importedValue(row, column));
    }
    return statement.executeRows(values);
}

namespace {

class VariantRows final : public SourceRows {
public:
    explicit VariantRows(ForwardReader& reader) : m_reader(reader) {}

    bool readRow() override
    {
        if (!m_reader.next())
            return false;
        m_rows.push_back(m_reader.takeRow());
        return true;
    }
    std::size_t size() const override { return m_rows.size(); }
    void clear() override { m_rows.clear(); }

    QVariant value(std::size_t row, const Column& column) const override
    {
        // at() throws std::out_of_range for a column position past the row's end.
        return m_rows[row].at(static_cast<std::size_t>(column.source));
    }

    std::vector<RowOutcome> insert(BoundStatement& statement, std::span<const std::size_t> rows,
                                   std::span<const Column> columns) override
    {
        return insertAsVariants(statement, rows, columns);
    }

private:
    ForwardReader& m_reader;
    std::vector<std::vector<QVariant>> m_rows;
};

class StoredSourceRows final : public SourceRows {
public:
    // StoredRows is sized by the column count that sourceRowsOf takes from reader.columns().
    StoredSourceRows(StoredRowReader& reader, std::size_t columns) : m_reader(reader), m_rows(columns) {}

    bool readRow() override { return m_reader.nextInto(m_rows); }
    std::size_t size() const override { return m_rows.size(); }
    void clear() override { m_rows.clear(); }

    QVariant value(std::size_t row, const Column& column) const override
    {
        return toVariant(stored(row, column), column.type);
    }

    std::vector<RowOutcome> insert(BoundStatement& statement, std::span<const std::size_t> rows,
                                   std::span<const Column> columns) override
    {
        StoredRowStatement* storedStatement = statement.storedRowStatement();
        if (!storedStatement) {
            // A target of another kind: the QVariants a reader would have given.
            return insertAsVariants(statement, rows, columns);
        }
        m_written.clear();
        // Values go in flat, row after row, and the column count passed to executeRows tells it
        // where each row ends: 3 rows of 4 columns give 12 values.
        m_written.reserve(rows.size() * columns.size());
        for (const std::size_t row : rows)
            for (const Column& column : columns)
                m_written.push_back(importValue(stored(row, column), column.type));
        return storedStatement->executeRows(m_written, columns.size());
    }

private:
    const StoredValue& stored(std::size_t row, const Column& column) const
    {
        return m_rows.row(row)[static_cast<std::size_t>(column.source)];
    }

    StoredRowReader& m_reader;
    StoredRows m_rows;
    // The values of the last insert, pointing into m_rows; the vector's
    // room is reused from block to block.
    std::vector<BindValue> m_written;
};

}  // namespace

std::unique_ptr<SourceRows> sourceRowsOf(ForwardReader& reader)
{
    if (StoredRowReader* stored = reader.storedRowReader())
        return std::make_unique<StoredSourceRows>(*stored, reader.columns().size());
    // Any other reader gets the QVariant form.
    return variantRowsOf(reader);
}

std::unique_ptr<SourceRows> variantRowsOf(ForwardReader& reader)
{
    return std::make_unique<VariantRows>(reader);
}
