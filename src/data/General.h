#pragma once

namespace platform::db {
class Connection;
}

namespace General {

// True when the connection's "DBMS Name", lower-cased, is exactly "access".
// A null connection gives false; a failure to read the name is not caught.
bool fncIsAccess(const platform::db::Connection* connection);

}  // namespace General
