/*
 * Takes and releases the per-database upgrade lock, and describes the holder when the lock is
 * refused. For a local database file, the constructor loops on a QLockFile that has no stale age.
 * Each time the lock fails, it reads the holder through holderOf and removes the file only when
 * isStale judges that holder gone. Otherwise it sleeps up to 200 ms until the deadline, then
 * throws Busy with busyText. For a server database it asks once for a MySQL named lock or a SQL
 * Server session application lock, using the wait as the server's timeout, and on refusal names
 * the holder through serverHolder.
 */
#include "admin/UpgradeLock.h"

#include "admin/TerminalText.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace admin {
namespace {

// Server lock names are at most 64 characters: the database's name goes in hashed.
const QString kMySqlLockName = QStringLiteral("CONCAT('velodrix-db upgrade ', MD5(DATABASE()))");

// Converts to UTC first, so the text matches its 'UTC' suffix whatever zone the time was in.
QString timeText(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
}

// The words a shell takes as one argument.
QString shellWord(const QString& text)
{
    // The characters a POSIX shell passes through unquoted; a text with anything else is
    // single-quoted.
    static const QString plain = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./-+:=@%,");
    // An empty text is quoted too, so it still stands as one empty argument.
    if (!text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return plain.contains(c); }))
        return text;
    // Each ' inside becomes '\'' (close the quote, an escaped quote, reopen): it's gives
    // 'it'\''s'.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString unlockAdvice(const DatabaseName& name)
{
    // The database name is quoted for a shell so the advice can be pasted as one command.
    return QStringLiteral("remove it with 'velodrix-db unlock %1'").arg(shellWord(name.text()));
}

// Picks one of three messages by what holderOf found. With no file, the holder let go between
// tryLock and the read. An unreadable file will be taken over after kUnreadableStaleSeconds. A
// named holder gets the unlock advice only when it is on another machine, since a holder on this
// machine is taken over as soon as its process ends.
QString busyText(const DatabaseName& name, int waitSeconds, const QString& lockFile,
                 const std::optional<UpgradeLock::Holder>& holder)
{
    const QString head = QStringLiteral("another upgrade of %1 is running (waited %2 s): ").arg(name.display()).arg(waitSeconds);
    if (!holder)  // released just now
        return head + QStringLiteral("the lock file %1 was in use; run again").arg(lockFile);
    if (!holder->readable)
        return head + QStringLiteral("the lock file %1 %2; a run takes it over once it is %3 s old, or %4")
                          .arg(lockFile, holder->describe())
                          .arg(UpgradeLock::kUnreadableStaleSeconds)
                          .arg(unlockAdvice(name));
    QString text = head + QStringLiteral("the lock file %1 is held by %2; run again once it has finished")
                              .arg(lockFile, holder->describe());
    if (!holder->onThisMachine)
        text += QStringLiteral(", or, when no upgrade runs on %1 any more, %2")
                    .arg(escapedForTerminal(holder->host), unlockAdvice(name));
    return text;
}

// The name of the program a process of this machine runs, empty when it cannot be read.
QString programOf(qint64 pid)
{
    // Reads the link /proc/<pid>/exe; symLinkTarget gives an empty path when there is no readable
    // link, and the file name of an empty path is empty.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
}

}  // namespace

QCommandLineOption waitOption(int defaultSeconds)
{
    return QCommandLineOption(QStringLiteral("wait"),
                              QStringLiteral("Wait up to SECONDS for another upgrade of the database (default %1).")
                                  .arg(defaultSeconds),
                              QStringLiteral("SECONDS"));
}

// Only the first value is parsed, but a second --wait makes the option invalid. So "--wait 30"
// gives 30, "--wait -1" and "--wait 30 --wait 40" give nothing, and no --wait gives
// defaultSeconds.
std::optional<int> waitSeconds(const QCommandLineParser& parser, int defaultSeconds)
{
    const QStringList given = parser.values(QStringLiteral("wait"));
    if (given.isEmpty())
        return defaultSeconds;
    bool ok = false;
    const int seconds = given.front().toInt(&ok);
    if (!ok || seconds < 0 || seconds > 86400 || given.size() > 1)
        return std::nullopt;
    return seconds;
}

QString UpgradeLock::Holder::describe() const
{
    // For an unreadable file only the modification time is known, so nothing else is shown.
    if (!readable)
        return QStringLiteral("names no holder (empty or unreadable; written %1)").arg(timeText(since));
    // What the file says is shown escaped: anyone who can write the folder wrote it.
    QString text = QStringLiteral("process %1").arg(pid);
    if (!program.isEmpty())
        text += QStringLiteral(" (%1)").arg(escapedForTerminal(program));
    text += onThisMachine ? QStringLiteral(" on this machine (%1)").arg(escapedForTerminal(host))
                          : QStringLiteral(" on host %1").arg(escapedForTerminal(host));
    text += QStringLiteral(" since ") + timeText(since);
    // Whether a process has ended is known only on this machine, so the note is never added for
    // another host.
    if (onThisMachine && !running)
        text += QStringLiteral(", which has ended");
    return text;
}

bool UpgradeLock::Holder::isStale() const
{
    // A readable holder on another machine is never stale; on this machine it is stale once its
    // process is not running.
    if (readable)
        return onThisMachine && !running;
    // An unreadable file ages from its modification time: with 60 seconds, a file written at
    // 08:00:00 is stale from 08:01:00.
    return since.secsTo(QDateTime::currentDateTimeUtc()) >= kUnreadableStaleSeconds;
}

std::optional<UpgradeLock::Holder> UpgradeLock::holderOf(const QString& lockFile)
{
    const QFileInfo info(lockFile);
    // exists() follows a symbolic link, so a dangling link reports false; isSymLink still counts
    // it, since it occupies the lock's name.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    Holder holder;
    // since is the file's modification time, not anything written inside it.
    holder.since = info.lastModified().toUTC();
    QFile file(lockFile);
    // A file that exists but cannot be opened is returned as unreadable, and isStale then ages it
    // like an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return holder;
    // Reads at most 4096 bytes. The lines are pid, program and host; a short file leaves later
    // fields empty through value()'s default.
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool number = false;
    holder.pid = lines.value(0).trimmed().toLongLong(&number);
    holder.program = QString::fromUtf8(lines.value(1).trimmed());
    holder.host = QString::fromUtf8(lines.value(2).trimmed());
    // A positive number and a host make the file readable; the program line may be empty.
    holder.readable = number && holder.pid > 0 && !holder.host.isEmpty();
    if (!holder.readable)
        return holder;
    holder.onThisMachine = holder.host == QSysInfo::machineHostName();
    if (holder.onThisMachine) {
        // Signal 0 only probes: success, or EPERM (the process exists but belongs to another
        // user), both mean the number is in use.
        const bool alive = ::kill(pid_t(holder.pid), 0) == 0 || errno == EPERM;
        // A number used again by another program is not the holder.
        const QString program = alive ? programOf(holder.pid) : QString();
        // The holder counts as running unless both program names are known and differ; when either
        // is empty, the pid alone decides.
        holder.running = alive && (holder.program.isEmpty() || program.isEmpty() || program == holder.program);
    }
    return holder;
}

bool UpgradeLock::removeLockFile(const QString& lockFile)
{
    QLockFile file(lockFile);
    // Returns true also when the file was already gone, for instance removed by another run after
    // holderOf read it, so the caller tries tryLock again either way.
    return file.removeStaleLockFile() || !QFileInfo::exists(lockFile);
}

QString UpgradeLock::lockFilePath(const QString& databasePath)
{
    // Beside the file itself, whatever name it was given by (a link, ./x,
    // another folder's path): one database, one lock.
    const QString canonical = QFileInfo(databasePath).canonicalFilePath();
    return (canonical.isEmpty() ? databasePath : canonical) + QStringLiteral(".upgrade-lock");
}

QString UpgradeLock::serverHolder(platform::db::Connection& db, schema::Dialect dialect)
{
    // SQL Server gets an empty answer here, so its Busy message falls back to "another
    // connection".
    if (dialect != schema::Dialect::MySql)
        return {};
    const auto used = db.session()->runBound(QStringLiteral("SELECT IS_USED_LOCK(%1)").arg(kMySqlLockName), {});
    // IS_USED_LOCK gives the holding connection's id, or NULL when the lock is free.
    if (used.rows.empty() || used.rows.front().empty() || used.rows.front().front().isNull())
        return {};
    const QVariant id = used.rows.front().front();
    QString text = QStringLiteral("server connection %1").arg(id.toString());
    const auto process = db.session()->runBound(
        QStringLiteral("SELECT USER, HOST, TIME FROM information_schema.PROCESSLIST WHERE ID = ?"), {id});
    // When the process list returns no row for that id, only the id is shown.
    if (!process.rows.empty())
        text += QStringLiteral(" (user %1 from %2, connected %3 s)")
                    .arg(process.rows[0][0].toString(), process.rows[0][1].toString(), process.rows[0][2].toString());
    return text;
}

UpgradeLock::UpgradeLock(platform::db::Connection& db, const DatabaseName& name, schema::Dialect dialect,
                         int waitSeconds)
    : m_db(db), m_dialect(dialect)
{
    // A local file is locked only through the lock file. This branch returns before the server
    // part, so m_serverLock stays false and the destructor releases nothing.
    if (name.isLocalFile()) {
        const QString path = lockFilePath(name.text());
        m_file = std::make_unique<QLockFile>(path);
        // Age alone never makes a lock stale: an upgrade of a big file may
        // take long. Holders that have gone are found below.
        m_file->setStaleLockTime(0);
        // The deadline counts from here: a wait of 0 gives one try (plus a retry after each
        // takeover) before Busy.
        const QDeadlineTimer deadline{std::chrono::seconds(waitSeconds)};
        for (;;) {
            if (m_file->tryLock(0))
                return;
            // Any failure other than another holder, such as no permission, is thrown at once
            // instead of waited out.
            if (m_file->error() != QLockFile::LockFailedError)
                throw platform::db::DbError(platform::db::errors::kProviderFailure,
                                            QStringLiteral("cannot write the lock file %1: %2")
                                                .arg(path, m_file->error() == QLockFile::PermissionError
                                                               ? QStringLiteral("permission denied")
                                                               : QStringLiteral("the file system refused it")));
            const std::optional<Holder> holder = holderOf(path);
            // After a takeover the loop retries without sleeping or checking the deadline; if
            // removal fails, the holder is treated as live.
            if (holder && holder->isStale() && removeLockFile(path))
                continue;
            if (deadline.hasExpired())
                throw Busy(busyText(name, waitSeconds, path, holder).toStdString());
            // Sleeps at most 200 ms, less near the deadline: with 150 ms left it sleeps 150, and
            // never below 1 ms.
            QThread::msleep(std::min<qint64>(200, std::max<qint64>(1, deadline.remainingTime())));
        }
    }

    QString statement;
    if (dialect == schema::Dialect::MySql)
        statement = QStringLiteral("SELECT GET_LOCK(%1, %2)").arg(kMySqlLockName).arg(waitSeconds);
    else
        statement = QStringLiteral("SET NOCOUNT ON; DECLARE @r int; EXEC @r = sp_getapplock @Resource = "
                                   "'velodrix-db upgrade', @LockMode = 'Exclusive', @LockOwner = 'Session', "
                                   "@LockTimeout = %1; SELECT CASE WHEN @r >= 0 THEN 1 ELSE 0 END")
                        .arg(waitSeconds * 1000);
    const platform::db::ResultTable result = db.session()->runBound(statement, {});
    // Anything but a 1 in the first cell counts as refused: a 0 on timeout, a NULL, or no row at
    // all.
    const bool granted = !result.rows.empty() && !result.rows.front().empty() && result.rows.front().front().toInt() == 1;
    if (!granted) {
        QString holder;
        try {
            holder = serverHolder(db, dialect);
        } catch (const platform::db::DbError&) {
            // Who holds it is a help, not a need.
        }
        throw Busy(QStringLiteral("another upgrade of %1 is running (waited %2 s): the server's upgrade lock is held "
                                  "by %3; run again once it has finished (the lock ends with that connection)")
                       .arg(name.display())
                       .arg(waitSeconds)
                       .arg(holder.isEmpty() ? QStringLiteral("another connection") : holder)
                       .toStdString());
    }
    // Set only after the grant, so the destructor never releases a lock this run did not get.
    m_serverLock = true;
}

UpgradeLock::~UpgradeLock()
{
    // The lock file is not released here; the QLockFile that m_file owns does that when the member
    // is destroyed after this body.
    if (!m_serverLock)
        return;
    try {
        if (m_dialect == schema::Dialect::MySql)
            m_db.session()->runBound(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(kMySqlLockName), {});
        else
            m_db.session()->runBound(QStringLiteral("EXEC sp_releaseapplock @Resource = 'velodrix-db upgrade', "
                                                    "@LockOwner = 'Session'"),
                                     {});
    } catch (const std::exception&) {
        // The server drops the lock with the connection anyway.
    }
}

}  // namespace admin
