#pragma once

#include "platform/db/BoundStatement.h"
#include "platform/db/StoredRows.h"
#include "platform/db/StoredValue.h"

#include <span>
#include <vector>

namespace platform::db {

// The two ends of a copy whose values never leave their stored form: a
// reader that hands its rows as stored values and a statement that binds
// them as they are. Backends that keep values so offer them beside their
// ForwardReader (storedRowReader) and BoundStatement (storedRowStatement); a
// copy asks for them and does without where they are not offered.

class StoredRowReader {
public:
    virtual ~StoredRowReader() = default;
    // Moves to the next row and appends it to `rows`; false past the last.
    // Throws DbError when the database fails while reading.
    virtual bool nextInto(StoredRows& rows) = 0;
};

class StoredRowStatement {
public:
    virtual ~StoredRowStatement() = default;
    // As BoundStatement::executeRows, for rows of `perRow` values laid end to end.
    virtual std::vector<RowOutcome> executeRows(std::span<const BindValue> values, std::size_t perRow) = 0;
};

}  // namespace platform::db
