/*
 * Finds a data source's attributes by reading the INI files directly, not by asking the driver
 * manager. The first file in search order that has a section of that name wins, even when the
 * section holds no keys. A file that cannot be opened is passed over.
 */
#include "platform/db/odbc/OdbcDataSources.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace platform::db::odbc {
namespace {

QStringList configurationFiles()
{
    QStringList files;
    const QString user = qEnvironmentVariable("ODBCINI");
    files << (user.isEmpty() ? QDir::homePath() + QStringLiteral("/.odbc.ini") : user);
    const QString system = qEnvironmentVariable("ODBCSYSINI");
    files << (system.isEmpty() ? QStringLiteral("/etc") : system) + QStringLiteral("/odbc.ini");
    return files;
}

// The INI form of unixODBC: "[Section]", "key = value", ";" and "#" comments.
std::optional<std::map<QString, QString>> readSection(const QString& path, const QString& section)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<std::map<QString, QString>> attributes;
    bool inSection = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromLocal8Bit(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Only the first matching section of a file is read: the next header after it ends the
            // scan, so a later section of the same name is ignored.
            if (inSection)
                break;
            const qsizetype close = line.indexOf(u']');
            inSection = close > 0 && line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                attributes.emplace();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines without '=' or starting with it are skipped; a key repeated within the section
        // keeps its first value, since try_emplace does not overwrite.
        if (inSection && equals > 0)
            attributes->try_emplace(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return attributes;
}

}  // namespace

std::optional<std::map<QString, QString>> dataSourceAttributes(const QString& name)
{
    for (const QString& path : configurationFiles())
        if (auto attributes = readSection(path, name))
            return attributes;
    return std::nullopt;
}

}  // namespace platform::db::odbc
