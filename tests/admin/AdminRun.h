#pragma once

#include "support/TestDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport {

// What one in-process run of velodrix-db wrote and returned.
struct AdminResult {
    int status = -1;
    QString out;
    QString err;
};

// Runs velodrix-db with `arguments` (without the program name) in this
// process, with buffers for its streams; `create` starts from the built
// default-data database.
AdminResult runAdmin(const QStringList& arguments);

// The velodrix-db program built beside VelodrixDbSetup.
QString adminProgramPath();

// A database of one engine that velodrix-db names on its command line: a
// local file (empty, or a copy of the default-data database), or a fresh
// MariaDB database named with --odbc, its password in VELODRIX_ODBC_PASSWORD
// for the length of the object.
class AdminDatabase {
public:
    enum class Start { Empty, DefaultData };
    AdminDatabase(Engine engine, Start start);
    ~AdminDatabase();

    // The arguments that name it: {PATH} or {"--odbc", STRING}.
    QStringList arguments() const;
    const QString& path() const { return m_database->path(); }
    // An open connection with the password, for the test's own checks.
    platform::db::Connection& connection() { return m_connection; }
    // Opens the test's connection again (after the file was replaced).
    void reopen() { m_connection.open(m_database->connectionString()); }
    long long count(const QString& table);
    const QString& odbcPassword() const { return m_password; }

private:
    std::unique_ptr<TestDatabase> m_database;
    QString m_withoutPassword;
    QString m_password;
    QByteArray m_previousPassword;
    platform::db::Connection m_connection;
};

// A test of velodrix-db run once per engine (skipped on MariaDB where no test
// server is configured), with helpers to build its command lines.
class AdminEngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::MariaDb)
            VELODRIX_REQUIRE_MARIADB();
    }
    bool onMySql() const { return GetParam() == Engine::MariaDb; }

    // `head`, the arguments that name `db`, then `tail`.
    static QStringList with(const AdminDatabase& db, QStringList head, const QStringList& tail = {})
    {
        return head + db.arguments() + tail;
    }
    static QJsonObject json(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }
};

// The SHA-256 of a file's bytes.
QByteArray fileChecksum(const QString& path);

}  // namespace testsupport
