#pragma once

#include <QString>

#include <vector>

namespace schema {

// The insert procedures of a SQL Server database, in the order they are made.
struct StoredProcedure {
    QString name;
    QString head;
    QString insert;
    QString update;  // empty when the procedure copies no identity

    // The CREATE PROCEDURE statement.
    QString statement() const;
};

const std::vector<StoredProcedure>& storedProcedures();

}  // namespace schema
