#pragma once

#include "platform/db/Recordset.h"
#include "platform/db/ResultTable.h"

#include <QString>

#include <vector>

namespace platform::db {

class Connection;

// A statement or stored-procedure call with input parameters, run on a
// connection that must stay open while the command runs.
class Command {
public:
    static constexpr int kText = 1;
    static constexpr int kStoredProcedure = 4;

    void setActiveConnection(Connection& connection) { m_connection = &connection; }
    void setCommandText(const QString& text) { m_text = text; }
    void setCommandType(int type) { m_type = type; }
    void appendParameter(ProcedureParameter parameter) { m_parameters.push_back(std::move(parameter)); }

    // The rows the command returns, as an open record set (empty when it returns none).
    Recordset execute();

private:
    Connection* m_connection = nullptr;
    QString m_text;
    int m_type = kText;
    std::vector<ProcedureParameter> m_parameters;
};

}  // namespace platform::db
