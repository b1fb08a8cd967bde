/*
 * Copies the texts and blobs of appended rows into memory the block owns. Small values are packed
 * one after another into 256 KiB buffers, and a value above a quarter of that size gets an
 * allocation of its own. clear() rewinds to the first buffer, so the next block reuses the buffers
 * without allocating again.
 */
#include "platform/db/StoredRows.h"

#include <cassert>
#include <cstring>

namespace platform::db {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::size_t kLargeValue = kBufferSize / 4;

}  // namespace

void StoredRows::append(std::span<const StoredValue> values)
{
    assert(values.size() == m_columns);
    for (const StoredValue& value : values) {
        StoredValue& kept = m_values.emplace_back(value);
        if (value.kind == StoredValue::Kind::Text || value.kind == StoredValue::Kind::Blob)
            kept.bytes = keep(value.bytes);
    }
}

void StoredRows::clear()
{
    m_values.clear();
    m_buffer = 0;
    m_used = 0;
    m_large.clear();
}

std::string_view StoredRows::keep(std::string_view bytes)
{
    // Nothing of the engine's memory is kept, not even the place of an empty value.
    static constexpr char kNothing = 0;
    if (bytes.empty())
        return {&kNothing, 0};
    char* place = nullptr;
    if (bytes.size() > kLargeValue) {
        place = m_large.emplace_back(std::make_unique_for_overwrite<char[]>(bytes.size())).get();
    } else {
        // A value that does not fit in the rest of the current buffer starts the next one: with
        // 200 KiB used, a 60 KiB value moves on and the 56 KiB tail stays unused.
        if (m_buffer < m_buffers.size() && m_used + bytes.size() > kBufferSize) {
            ++m_buffer;
            m_used = 0;
        }
        if (m_buffer == m_buffers.size())
            m_buffers.push_back(std::make_unique_for_overwrite<char[]>(kBufferSize));
        place = m_buffers[m_buffer].get() + m_used;
        m_used += bytes.size();
    }
    std::memcpy(place, bytes.data(), bytes.size());
    return {place, bytes.size()};
}

}  // namespace platform::db
