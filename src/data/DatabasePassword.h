#pragma once

#include <QString>

namespace DatabasePassword {

// The password of the application's Access databases. It is a setting, not a
// constant: the environment variable VELODRIX_DB_PASSWORD wins, then the
// entry Database/Password of the program's per-user settings, then the
// password the application has always shipped with. Never print it.
QString accessPassword();

}  // namespace DatabasePassword
