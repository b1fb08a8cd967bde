#pragma once

#include "platform/db/BackendRegistry.h"
#include "platform/db/Session.h"
#include "platform/db/odbc/OdbcHandle.h"
#include "platform/db/odbc/OdbcValues.h"

#include <memory>
#include <optional>

namespace platform::db::odbc {

// A database reached through unixODBC's driver manager, with the connection
// string (or data-source name) exactly as the system wrote it.
class OdbcSession final : public Session {
public:
    explicit OdbcSession(const OpenRequest& request);
    ~OdbcSession() override;

    QString dbmsName() override;
    ResultTable run(const QString& statement) override;
    ResultTable runBound(const QString& statement, const std::vector<QVariant>& values) override;
    ResultTable tables() override;
    ResultTable callProcedure(const QString& name, const std::vector<ProcedureParameter>& parameters) override;
    QStringList primaryKey(const QString& table) override;
    QString quoteIdentifier(const QString& name) override;
    QString oneRowStatement(const QString& head, const QString& table, const QString& condition) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    std::unique_ptr<BoundStatement> prepare(const QString& statement) override;
    // Streams the rows (OdbcForwardReader.cpp).
    std::unique_ptr<ForwardReader> openForwardReader(const QString& statement) override;

    // Whether a transaction is open: a batch then keeps a savepoint, so that a
    // refused parameter array can be undone and tried row by row.
    bool inTransaction() const;
    // How this database's texts are fetched whole (see OdbcValues.h); the
    // parameter arrays of a bound statement send them in the same form.
    TextReading textReading();

private:
    QString infoText(SQLUSMALLINT infoType);

    OdbcHandle m_environment;
    std::unique_ptr<OdbcHandle> m_connection;
    bool m_connected = false;
    bool m_inTransaction = false;
    std::optional<QString> m_quote;
    std::optional<TextReading> m_textReading;
};

}  // namespace platform::db::odbc
