#pragma once

#include "platform/db/Connection.h"

namespace testsupport {

// An empty database brought to 1.0.8 as its engine's road makes it: the
// schema creation on MariaDB; on a local file the Access form of the same
// tables and indexes (as the default-data file is built) with the version
// recorded. A binder database either way, with one binder type.
void createAt108(platform::db::Connection& db, bool mySql);

}  // namespace testsupport
