#pragma once

#include <QString>

#include <sys/types.h>

namespace platform::db::localfile {

// Who owns a file and who may read and write it (the permission bits).
struct FileAccess {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0600;

    // Those of an existing file. Throws DbError.
    static FileAccess of(const QString& path);
    // What a new file of this process gets: its owner and group, 0666 less the umask.
    static FileAccess newFile();
};

// A consistent copy of a local database file, made under a hidden name
// beside where it is to go and readable by its maker only, until publish()
// gives it its owner and mode and moves it to its name. A copy that is never
// published is removed with the object; one whose process was killed is
// removed by removeUnfinishedCopies(). The copy shows the database as one
// committed state, even while other programs write to it.
//
// Report and stop: every failure throws DbError with the engine's or the
// system's reason, naming `destination` (never the hidden name).
class PendingCopy {
public:
    PendingCopy(const QString& source, const QString& destination);
    ~PendingCopy();
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;

    // Where the copy can be worked on (opened, upgraded) before it is published.
    // Every connection to it must be closed before publish() or the end of the object.
    const QString& workingPath() const { return m_working; }

    // Gives the copy `access` (where this process may not give the owner or
    // the group, it keeps its own, and the permissions of that class are
    // dropped: never wider than asked), writes it to the disk and gives it its
    // name. An existing file of that name is never replaced.
    void publish(const FileAccess& access);

private:
    QString m_destination;
    QString m_working;
    int m_fd = -1;  // holds a lock that tells removeUnfinishedCopies the copy is still being made
    bool m_published = false;
};

// Writes a copy of `source` to `destination` (which must not exist) with the
// owner, group and mode of `source`, appearing under its name only when
// complete and on the disk. Throws DbError.
void backupDatabaseFile(const QString& source, const QString& destination);

// Removes what killed runs left of copies beside `databasePath` (hidden copies
// of it and of its backups that no running process is still making).
void removeUnfinishedCopies(const QString& databasePath);

}  // namespace platform::db::localfile
