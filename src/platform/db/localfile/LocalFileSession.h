#pragma once

#include "platform/db/BackendRegistry.h"
#include "platform/db/Session.h"

#include <memory>

struct sqlite3;

namespace platform::db::localfile {

// Makes a new, empty database file (opening a connection never creates one).
// Throws DbError when the file exists already or cannot be written.
void createEmptyDatabaseFile(const QString& path);

// A local application database: an SQLite file that takes the Access dialect
// the system writes (see AccessSql.h). It reports itself as "ACCESS".
class LocalFileSession final : public Session {
public:
    explicit LocalFileSession(const OpenRequest& request);
    ~LocalFileSession() override;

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
    // Steps through the rows as the engine finds them (LocalFileForwardReader.cpp).
    std::unique_ptr<ForwardReader> openForwardReader(const QString& statement) override;
    std::unique_ptr<BoundStatement> prepare(const QString& statement) override;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    ResultTable runOne(const QString& sql, const std::vector<QVariant>& values);
    void requireIndexOnTable(const QString& index, const QString& table);

    std::unique_ptr<sqlite3, Closer> m_db;
};

}  // namespace platform::db::localfile
