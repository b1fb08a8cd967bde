#pragma once

#include "platform/db/BackendRegistry.h"
#include "platform/db/Session.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform::db::recording {

struct ProcedureCall {
    QString name;
    std::vector<ProcedureParameter> parameters;
};

// What a recording backend has seen and what it answers. Shared between the
// test and every session opened on it, so it outlives the connections.
struct Script {
    QString dbmsName = QStringLiteral("Microsoft SQL Server");
    QStringList connectionStrings;
    QStringList statements;
    // The values bound to each statement, in step with `statements` (none
    // for a statement run as text).
    std::vector<std::vector<QVariant>> boundValues;
    std::vector<ProcedureCall> procedureCalls;
    // "BEGIN", "COMMIT" and "ROLLBACK", in the order they came.
    QStringList transactionEvents;
    // Rows of the table list: TABLE_NAME, TABLE_TYPE.
    std::vector<std::pair<QString, QString>> tables;
    // Answers a statement with rows, or throws DbError to make it fail.
    // Without it, or when it answers without columns, every statement
    // succeeds: a query finds no row, any other statement changes none.
    std::function<ResultTable(const QString& statement)> answer;
    bool failTableList = false;
};

// Stands in for a server that does not run here (such as SQL Server): keeps
// every statement text and procedure call and answers from its script.
class RecordingSession final : public Session {
public:
    RecordingSession(std::shared_ptr<Script> script, const OpenRequest& request);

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

    // A factory for BackendRegistry / ScopedDriver.
    static SessionFactory factory(std::shared_ptr<Script> script);

private:
    std::shared_ptr<Script> m_script;
};

}  // namespace platform::db::recording
