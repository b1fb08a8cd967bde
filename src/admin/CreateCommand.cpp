#include "admin/CreateCommand.h"

#include "admin/DatabaseFacts.h"
#include "admin/DatabaseName.h"
#include "admin/DatabaseCommand.h"
#include "admin/EngineRun.h"
#include "admin/ExitCode.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/localfile/LocalFileBackup.h"
#include "schema/SchemaVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace admin {
namespace {

// The file being made; removed unless it was moved to its name.
class PartialFile {
public:
    explicit PartialFile(QString path) : m_path(std::move(path)) {}
    ~PartialFile() { QFile::remove(m_path); }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

}  // namespace

QString CreateCommand::description() const
{
    return QStringLiteral("Create a new local database file at schema version %1.")
        .arg(QString::fromUtf16(schema::kCurrentVersion));
}

QString CreateCommand::details() const
{
    return QStringLiteral(
        "Copies the default-data database VelodrixDb.mdb (beside the program, else in\n"
        "the installed data folder) and upgrades the copy. The file appears under PATH only once it is\n"
        "complete; an existing file is never overwritten.");
}

QList<Positional> CreateCommand::positionals() const
{
    return {{QStringLiteral("PATH"), QStringLiteral("Where the new database file goes; it must not exist yet.")}};
}

int CreateCommand::execute(const QCommandLineParser& parser, Context& context)
{
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return usageError(context, QStringLiteral("no PATH given for the new database file"));
    if (arguments.size() > 1)
        return usageError(context, QStringLiteral("unexpected argument '%1'").arg(arguments[1]));
    const QString path = arguments.front();
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return failure(context, QStringLiteral("%1 exists already; create makes new files only").arg(path));
    if (!QFileInfo(context.defaultDataPath).isFile())
        return failure(context, QStringLiteral("the default-data database %1 is missing").arg(context.defaultDataPath));

    const QFileInfo target(path);
    const PartialFile partial(target.dir().filePath(QStringLiteral(".%1.%2.partial")
                                                        .arg(target.fileName(),
                                                             QUuid::createUuid().toString(QUuid::Id128).left(12))));
    QString reached;
    try {
        platform::db::localfile::backupDatabaseFile(context.defaultDataPath, partial.path());
        platform::db::Connection db;
        DatabaseName(DatabaseName::Kind::LocalFile, partial.path()).open(db);
        const DatabaseFacts facts = readFacts(db);
        const UpgradeOutcome outcome = runUpgradeEngine(db, plannedSteps(facts.version, facts.binder), context);
        reached = readRecordedVersion(db);
        if (!outcome.errors.isEmpty() || reached != QStringView(schema::kCurrentVersion))
            return failure(context, QStringLiteral("the new database did not reach version %1; %2 was not created")
                                        .arg(QString::fromUtf16(schema::kCurrentVersion), path));
    } catch (const platform::db::DbError& error) {
        return failure(context, QStringLiteral("%1 was not created: %2").arg(path, withoutSecrets(error.description())));
    }

    // A hard link appears under the name only when nothing stands there.
    if (::link(QFile::encodeName(partial.path()).constData(), QFile::encodeName(path).constData()) != 0)
        return failure(context, QStringLiteral("%1 was not created: %2")
                                    .arg(path, errno == EEXIST ? QStringLiteral("a file of that name appeared meanwhile")
                                                               : QString::fromLocal8Bit(std::strerror(errno))));

    if (parser.isSet(QStringLiteral("json")))
        writeJson(context, QJsonObject{{QStringLiteral("database"), path}, {QStringLiteral("version"), reached}});
    else
        context.streams.out << "Created " << path << " at version " << reached << ".\n";
    context.streams.out.flush();
    return exitcode::kSuccess;
}

}  // namespace admin
