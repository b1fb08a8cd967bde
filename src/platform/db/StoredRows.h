#pragma once

#include "platform/db/StoredValue.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace platform::db {

// Rows of stored values read ahead of writing them, their texts and blobs
// copied into a few large buffers that stay where they are until clear():
// a block of rows costs a handful of allocations, however many values it has.
class StoredRows {
public:
    explicit StoredRows(std::size_t columns) : m_columns(columns) {}

    std::size_t size() const { return m_values.size() / m_columns; }
    std::span<const StoredValue> row(std::size_t row) const
    {
        return std::span<const StoredValue>(m_values).subspan(row * m_columns, m_columns);
    }

    // Appends a row of as many values as the block has columns, copying their bytes.
    void append(std::span<const StoredValue> values);
    // Forgets the rows; the buffers are kept for the next block.
    void clear();

private:
    std::string_view keep(std::string_view bytes);

    std::size_t m_columns;
    std::vector<StoredValue> m_values;
    std::vector<std::unique_ptr<char[]>> m_buffers;  // of 256 KiB each, reused from block to block
    std::size_t m_buffer = 0;       // the one being filled
    std::size_t m_used = 0;         // of it
    std::vector<std::unique_ptr<char[]>> m_large;  // values too big to share a buffer; freed by clear()
};

}  // namespace platform::db
