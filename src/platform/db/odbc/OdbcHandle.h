#pragma once

#include "platform/db/DbError.h"

#include <sql.h>
#include <sqlext.h>

#include <QString>

namespace platform::db::odbc {

// Owns one ODBC handle (environment, connection or statement) and frees it.
class OdbcHandle {
public:
    OdbcHandle(SQLSMALLINT type, SQLHANDLE parent);
    ~OdbcHandle();
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;

    SQLHANDLE get() const { return m_handle; }
    SQLSMALLINT type() const { return m_type; }

    // Throws DbError with the handle's diagnostics unless rc is a success code.
    void check(SQLRETURN rc) const;
    DbError error() const;

private:
    SQLSMALLINT m_type;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
};

// QString and SQLWCHAR share the 16-bit code unit of unixODBC's wide API.
inline SQLWCHAR* wide(const QString& text)
{
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(text.utf16())));
}

inline QString fromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace platform::db::odbc
