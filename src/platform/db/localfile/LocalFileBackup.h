#pragma once

#include <QString>

namespace platform::db::localfile {

// Writes a consistent copy of the local database file `source` to
// `destination` with the engine's online backup: the copy shows the database
// as one committed state, even while other programs write to it. The
// destination must not exist (it is never overwritten); on failure nothing is
// left there. Throws DbError.
void backupDatabaseFile(const QString& source, const QString& destination);

}  // namespace platform::db::localfile
