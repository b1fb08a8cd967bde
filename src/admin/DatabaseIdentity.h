#pragma once

#include "admin/DatabaseName.h"

#include <QString>

#include <optional>

namespace platform::db {
class Connection;
}

namespace admin {

// What makes a database the one it is, whatever name reached it: a local file
// by its device and inode (so "./x.mdb", an absolute path and a symbolic link
// are one file), a server database by what the server says of itself (host,
// port, database). Empty when it cannot be told.
std::optional<QString> databaseIdentity(const DatabaseName& name, platform::db::Connection& open);

}  // namespace admin
