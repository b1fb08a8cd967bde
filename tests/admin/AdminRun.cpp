/*
 * Runs velodrix-db inside the test process and prepares the databases the admin tests use.
 * runAdmin hands the arguments to admin::runProgram, with streams that write into the result's
 * strings. AdminDatabase either copies the default data into a local file or opens a server
 * database, importing the default data into it when asked. For a server it moves the password out
 * of the connection string into VELODRIX_ODBC_PASSWORD, which the program reads, and the
 * destructor puts the previous value back. arguments() gives the command-line form of the
 * database, and count() and fileChecksum() read results back.
 */
#include "admin/AdminRun.h"

#include "admin/AdminProgram.h"
#include "platform/db/Session.h"

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace testsupport {

AdminResult runAdmin(const QStringList& arguments)
{
    AdminResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    admin::Context context{{out, err, false}, QStringLiteral(VELODRIX_DEFAULT_DATA)};
    result.status = admin::runProgram(arguments, context);
    // Flushes so that buffered text reaches the strings before the result is copied out.
    out.flush();
    err.flush();
    return result;
}

QString adminProgramPath()
{
    return QFileInfo(QStringLiteral(VELODRIX_PROGRAM)).dir().filePath(QStringLiteral("velodrix-db"));
}

AdminDatabase::AdminDatabase(Engine engine, Start start)
    : m_database(std::make_unique<TestDatabase>(engine)), m_previousPassword(qgetenv("VELODRIX_ODBC_PASSWORD"))
{
    if (engine == Engine::LocalFile) {
        if (start == Start::DefaultData) {
            // QFile::copy does not overwrite an existing file, so the old one is removed first.
            QFile::remove(m_database->path());
            QFile::copy(QStringLiteral(VELODRIX_DEFAULT_DATA), m_database->path());
            QFile(m_database->path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        m_connection.open(m_database->connectionString());
        return;
    }
    // Matches a pwd key, in any case, at the start of the string or after a semicolon; for
    // "DSN=x;PWD=s3;UID=u" it captures "s3", and removing the whole match leaves "DSN=x;UID=u".
    static const QRegularExpression password(QStringLiteral("(?i)(?:^|;)\\s*pwd\\s*=([^;]*)"));
    const QRegularExpressionMatch match = password.match(m_database->connectionString());
    m_password = match.captured(1);
    m_withoutPassword = QString(m_database->connectionString()).remove(match.capturedStart(0), match.capturedLength(0));
    qputenv("VELODRIX_ODBC_PASSWORD", m_password.toUtf8());
    m_connection.open(m_database->connectionString());
    // The import gets the connection string without its password, so it has to take the password
    // from the environment set above.
    if (start == Start::DefaultData) {
        const AdminResult made = runAdmin({QStringLiteral("import"), QStringLiteral("--from"),
                                           QStringLiteral(VELODRIX_DEFAULT_DATA), QStringLiteral("--to-odbc"),
                                           m_withoutPassword});
        EXPECT_EQ(made.status, 0) << made.err.toStdString();
    }
}

AdminDatabase::~AdminDatabase()
{
    m_connection.close();
    // A local file never sets the variable, and its null password skips the restore.
    if (!m_password.isNull())
        qputenv("VELODRIX_ODBC_PASSWORD", m_previousPassword);
}

QStringList AdminDatabase::arguments() const
{
    if (m_database->engine() == Engine::LocalFile)
        return {m_database->path()};
    return {QStringLiteral("--odbc"), m_withoutPassword};
}

long long AdminDatabase::count(const QString& table)
{
    const auto result = m_connection.session()->run(QStringLiteral("select count(*) from ") + table);
    return result.rows.at(0).at(0).toLongLong();
}

QByteArray fileChecksum(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty checksum; otherwise it is the hex form of its
    // SHA-256.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

}  // namespace testsupport
