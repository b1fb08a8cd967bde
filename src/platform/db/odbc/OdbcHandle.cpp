#include "platform/db/odbc/OdbcHandle.h"

#include <QStringList>

#include <array>

namespace platform::db::odbc {

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : m_type(type)
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &m_handle)))
        throw DbError(errors::kProviderFailure, QStringLiteral("The ODBC driver manager could not allocate a handle."));
}

OdbcHandle::~OdbcHandle()
{
    if (m_handle != SQL_NULL_HANDLE)
        SQLFreeHandle(m_type, m_handle);
}

void OdbcHandle::check(SQLRETURN rc) const
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throw error();
}

DbError OdbcHandle::error() const
{
    QStringList messages;
    QString firstState;
    for (SQLSMALLINT record = 1;; ++record) {
        std::array<SQLWCHAR, 6> state{};
        std::array<SQLWCHAR, 2048> message{};
        SQLINTEGER nativeError = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(m_type, m_handle, record, state.data(), &nativeError, message.data(),
                                            static_cast<SQLSMALLINT>(message.size()), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (firstState.isEmpty())
            firstState = fromWide(state.data(), 5);
        messages << fromWide(message.data(), std::min<qsizetype>(length, message.size() - 1));
    }
    if (messages.isEmpty())
        messages << QStringLiteral("The ODBC driver reported an error without a message.");
    return DbError(errors::kProviderFailure, messages.join(u'\n'), firstState);
}

}  // namespace platform::db::odbc
