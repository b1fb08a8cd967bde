#pragma once

#include "platform/db/Connection.h"

namespace testsupport {

// Gives an empty local database the tables of the oldest Access layout the
// application knows (version "0"): the ten base tables, with tblSettings
// keyed by the column Key and the order columns named Order.
void createAccessBaseTables(platform::db::Connection& db);

}  // namespace testsupport
