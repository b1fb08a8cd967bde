#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A MariaDB server of one test's own on loopback, started by the project's
// test-server script: the test may kill it (SIGKILL, as a crash or a power
// cut would) and start it again on the same data, which the shared server of
// the test run must never suffer.
class PrivateMariaDb {
public:
    // Throws std::runtime_error when the server does not start.
    PrivateMariaDb();
    ~PrivateMariaDb();
    PrivateMariaDb(const PrivateMariaDb&) = delete;
    PrivateMariaDb& operator=(const PrivateMariaDb&) = delete;

    // Makes a database of that name and gives its connection string without
    // the password; the password is password().
    QString createDatabase(const QString& name);
    const QString& password() const { return m_password; }
    // The same with the password in it, for the test's own connections.
    QString withPassword(const QString& connectionString) const;

    void kill();
    void resume();

private:
    void script(const QString& command);

    QTemporaryDir m_folder;
    QString m_server;  // the server part of the connection string, without the password
    QString m_password;
};

}  // namespace testsupport
