#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace admin {

class Terminal;

// Where the password of an ODBC database (--odbc, --dsn) comes from, in this
// order: the file --password-file names (read only when no one but its owner
// can read it, as database clients treat their password files), else
// VELODRIX_ODBC_PASSWORD; when neither gives one and the server refuses the
// login, the person at the terminal is asked, without echo.
class PasswordSource {
public:
    class Refused : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // `file` may be empty; `terminal` is null where nobody can be asked.
    PasswordSource(QString file, Terminal* terminal);

    // The password to try first (empty when none is given). Throws Refused
    // for a password file that others can read or that cannot be read.
    QString first();
    // After the server refused the first one: the password typed at the
    // terminal for `database`; nothing when one was given or nobody can be asked.
    std::optional<QString> askAfterRefusal(const QString& database);
    // The last password handed out, to be kept out of every message.
    const QString& given() const { return m_given; }

private:
    QString m_file;
    Terminal* m_terminal;
    bool m_fromUser = false;  // a file or the environment gave it: not asked for
    bool m_asked = false;
    QString m_given;
};

}  // namespace admin
