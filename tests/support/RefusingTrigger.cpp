/*
 * Installs a BEFORE UPDATE trigger named trgRefuse<table>, written in the engine's own dialect,
 * that aborts the update of the one row whose key column equals `key`. The local-file branch uses
 * RAISE(ABORT), and MariaDB uses SIGNAL SQLSTATE '45000'.
 */
#include "support/RefusingTrigger.h"

#include "data/General.h"
#include "platform/db/Session.h"

namespace testsupport {

void refuseUpdatesOfRow(platform::db::Connection& db, const QString& table, const QString& keyColumn, long long key)
{
    const QString name = QStringLiteral("trgRefuse") + table;
    // For example, key 42 gives the message "row 42 refuses".
    const QString message = QStringLiteral("row %1 refuses").arg(key);
    // Plain engine SQL: neither engine's trigger syntax is Access SQL.
    const QString statement =
        General::fncIsAccess(&db)
            ? QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 WHEN OLD.%3 = %4 "
                             "BEGIN SELECT RAISE(ABORT, '%5'); END")
                  .arg(name, table, keyColumn, QString::number(key), message)
            : QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW BEGIN IF OLD.%3 = %4 THEN "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '%5'; END IF; END")
                  .arg(name, table, keyColumn, QString::number(key), message);
    // The statement is run with an empty list of bound values.
    db.session()->runBound(statement, {});
}

}  // namespace testsupport
