/*
 * Wraps the allocation, freeing and error reporting of ODBC handles. Each failing call becomes a
 * DbError built from the handle's diagnostic records: the SQLSTATE of the first record, with the
 * text of all records joined by newlines.
 */
#include "platform/db/odbc/OdbcHandle.h"

#include <QStringList>

#include <array>

namespace platform::db::odbc {
namespace {

// The diagnostic records of a handle as one error; empty text when it has none.
DbError diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QStringList messages;
    QString firstState;
    // Records are numbered from 1; SQLGetDiagRecW stops succeeding (SQL_NO_DATA) past the last
    // one, which ends the loop.
    for (SQLSMALLINT record = 1;; ++record) {
        std::array<SQLWCHAR, 6> state{};
        std::array<SQLWCHAR, 2048> message{};
        SQLINTEGER nativeError = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, record, state.data(), &nativeError, message.data(),
                                            static_cast<SQLSMALLINT>(message.size()), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (firstState.isEmpty())
            firstState = fromWide(state.data(), 5);
        // length is the message's full length even when the message was cut to fit, so it is
        // capped at 2047 to stay inside the buffer.
        messages << fromWide(message.data(), std::min<qsizetype>(length, message.size() - 1));
    }
    return DbError(errors::kProviderFailure, messages.join(u'\n'), firstState);
}

}  // namespace

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : m_type(type)
{
    if (SQL_SUCCEEDED(SQLAllocHandle(type, parent, &m_handle)))
        return;
    // The reason is kept on the parent: a statement cannot be made on a
    // connection the server has dropped, say.
    if (parent != SQL_NULL_HANDLE) {
        // A statement's parent is a connection and a connection's parent is an environment, so the
        // diagnostics are read with the parent's handle type.
        const DbError reason = diagnostics(type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV, parent);
        if (!reason.description().isEmpty())
            throw reason;
    }
    throw DbError(errors::kProviderFailure, QStringLiteral("The ODBC driver manager could not allocate a handle."));
}

OdbcHandle::~OdbcHandle()
{
    if (m_handle != SQL_NULL_HANDLE)
        SQLFreeHandle(m_type, m_handle);
}

void OdbcHandle::check(SQLRETURN rc) const
{
    // SQL_SUCCESS_WITH_INFO passes, and so does SQL_NO_DATA, which a fetch past the end or an
    // UPDATE matching no rows returns as an outcome rather than a failure.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throw error();
}

DbError OdbcHandle::error() const
{
    const DbError found = diagnostics(m_type, m_handle);
    if (found.description().isEmpty())
        return DbError(errors::kProviderFailure, QStringLiteral("The ODBC driver reported an error without a message."),
                       found.sqlState());
    return found;
}

}  // namespace platform::db::odbc
