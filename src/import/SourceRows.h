#pragma once

#include "platform/db/BoundStatement.h"

#include <QVariant>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace platform::db {
class ForwardReader;
}  // namespace platform::db

// A block of rows of a source table, read ahead of writing them, in the form
// the source gives them: QVariants from any reader, or stored values from a
// reader that offers them (a local file). A target statement that binds
// stored values (another local file) takes those without a conversion; any
// other target gets the QVariants that the same rows would have given.
class SourceRows {
public:
    // A column of the source row and the source field's ado:: type.
    struct Column {
        int source;
        int type;
    };

    virtual ~SourceRows() = default;

    // Reads the next row of the source onto the end of the block; false past
    // the last. Throws DbError when the source breaks off.
    virtual bool readRow() = 0;
    virtual std::size_t size() const = 0;
    // Empties the block for the next rows.
    virtual void clear() = 0;

    // A value of a row as read, for messages.
    virtual QVariant value(std::size_t row, const Column& column) const = 0;
    // A value of a row as the import writes it (importValue), for key lookups.
    QVariant importedValue(std::size_t row, const Column& column) const;
    // Runs the insert for the given rows with the values of `columns`, as the
    // import writes them; one outcome per row (BoundStatement::executeRows).
    virtual std::vector<platform::db::RowOutcome> insert(platform::db::BoundStatement& statement,
                                                         std::span<const std::size_t> rows,
                                                         std::span<const Column> columns) = 0;

protected:
    // The insert with each value made a QVariant as the import writes it.
    std::vector<platform::db::RowOutcome> insertAsVariants(platform::db::BoundStatement& statement,
                                                           std::span<const std::size_t> rows,
                                                           std::span<const Column> columns) const;
};

// A block for the rows of this reader, in the cheaper form where it offers
// one. The reader is lent and must outlive the block.
std::unique_ptr<SourceRows> sourceRowsOf(platform::db::ForwardReader& reader);
// A block that reads every reader's rows as QVariants.
std::unique_ptr<SourceRows> variantRowsOf(platform::db::ForwardReader& reader);
