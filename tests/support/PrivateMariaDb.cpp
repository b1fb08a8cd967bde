/*
 * Drives the project's test-server script for one private MariaDB server whose files live in the
 * object's temporary folder. The constructor starts the server and reads its connection back from
 * the env file the script writes, and the destructor stops it. kill() and resume() let a test
 * crash the server and start it again on the same data. Every command goes through script(), which
 * throws with the script's output and the tails of the server's logs. The connection string is
 * kept in two pieces, m_server without the password and m_password alone, and withPassword() joins
 * them.
 */
#include "support/PrivateMariaDb.h"

#include "platform/db/Connection.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

namespace testsupport {

PrivateMariaDb::PrivateMariaDb()
{
    script(QStringLiteral("start"));
    QFile environment(m_folder.filePath(QStringLiteral("server/env")));
    if (!environment.open(QIODevice::ReadOnly))
        throw std::runtime_error("the private MariaDB server wrote no env file");
    // Capture 1 is everything before the final "Pwd=", and capture 2 is the password up to its
    // ';'. For example, "…Port=3307;Pwd=abc;" gives captured(1) ending in "Port=3307;" and
    // captured(2) "abc". MultilineOption lets ^ and $ match this line wherever it stands in the
    // file.
    static const QRegularExpression line(QStringLiteral("^export VELODRIX_TEST_MYSQL='(.*)Pwd=([^;]*);'$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(environment.readAll()));
    if (!match.hasMatch())
        throw std::runtime_error("the private MariaDB server's env file names no connection");
    m_server = match.captured(1);
    m_password = match.captured(2);
}

PrivateMariaDb::~PrivateMariaDb()
{
    // A throwing destructor would end the program during unwinding, so a failed stop is swallowed.
    try {
        script(QStringLiteral("stop"));
    } catch (const std::exception&) {
        // Its folder goes with the object; a server left running ends with the machine.
    }
}

QString PrivateMariaDb::createDatabase(const QString& name)
{
    platform::db::Connection admin;
    // The admin connection needs the password, but the string returned leaves it out.
    admin.open(withPassword(m_server));
    admin.execute(QStringLiteral("CREATE DATABASE ") + name);
    return m_server + QStringLiteral("Database=") + name + u';';
}

QString PrivateMariaDb::withPassword(const QString& connectionString) const
{
    return connectionString + QStringLiteral("Pwd=") + m_password + u';';
}

void PrivateMariaDb::kill()
{
    script(QStringLiteral("kill"));
}

void PrivateMariaDb::resume()
{
    script(QStringLiteral("resume"));
}

void PrivateMariaDb::script(const QString& command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VELODRIX_SOURCE_DIR "/scripts/mariadb-test-server.sh"),
                  {command, m_folder.filePath(QStringLiteral("server"))});
    // A run that exceeds 120 seconds, crashes or exits non-zero falls through to the error report.
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return;
    QByteArray logs = process.readAll();
    for (const char* log : {"server/install.log", "server/server.log"}) {
        QFile file(m_folder.filePath(QString::fromLatin1(log)));
        if (file.open(QIODevice::ReadOnly))
            logs += "\n--- " + QByteArray(log) + ":\n" + file.readAll().right(4000);
    }
    throw std::runtime_error("mariadb-test-server.sh " + command.toStdString() + " failed (status " +
                             std::to_string(process.exitCode()) + "): " + logs.toStdString());
}

}  // namespace testsupport
