#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace testsupport {

// Makes the database refuse every update of one row of a table (the row whose
// `keyColumn` holds `key`), as a constraint or another program's trigger
// would: the engine reports "row <key> refuses".
void refuseUpdatesOfRow(platform::db::Connection& db, const QString& table, const QString& keyColumn, long long key);

}  // namespace testsupport
