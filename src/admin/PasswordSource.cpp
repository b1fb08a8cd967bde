/*
 * Supplies the password for one database connection. It comes from a private file named with
 * --password-file, or otherwise from odbcPassword(), and after a server refuses the login it may
 * be asked for once on the terminal. first() sets the password and records whether it came from
 * the user, and askAfterRefusal() reads that flag to decide whether to prompt.
 */
#include "admin/PasswordSource.h"

#include "admin/DatabaseName.h"
#include "admin/Terminal.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace admin {

PasswordSource::PasswordSource(QString file, Terminal* terminal) : m_file(std::move(file)), m_terminal(terminal) {}

QString PasswordSource::first()
{
    if (!m_file.isEmpty()) {
        // The file is checked by name before it is opened, and the opened handle is checked again
        // below.
        struct stat info {};
        if (::stat(QFile::encodeName(m_file).constData(), &info) != 0)
            throw Refused(QStringLiteral("--password-file %1: %2").arg(m_file, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
        if (!S_ISREG(info.st_mode))
            throw Refused(QStringLiteral("--password-file %1: not a file").arg(m_file).toStdString());
        // Any permission bit for group or others refuses the file: mode 0640 leaves 040 here. The
        // message prints the full mode as four octal digits.
        if ((info.st_mode & 077) != 0)
            throw Refused(QStringLiteral("--password-file %1 can be read by others than its owner (mode %2); "
                                         "make it private first: chmod 600 %1")
                              .arg(m_file)
                              .arg(info.st_mode & 0777, 4, 8, QLatin1Char('0'))
                              .toStdString());
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            throw Refused(QStringLiteral("--password-file %1: %2").arg(m_file, file.errorString()).toStdString());
        // What was opened is what was judged: the name was not pointed
        // elsewhere in between.
        struct stat opened {};
        if (::fstat(file.handle(), &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino ||
            (opened.st_mode & 077) != 0)
            throw Refused(QStringLiteral("--password-file %1 changed while it was read").arg(m_file).toStdString());
        // The first line, without its line end.
        QByteArray line = file.readLine(64 * 1024);
        // All trailing CR and LF characters are removed, so "pw\r\n" gives "pw". An empty first
        // line gives an empty password that still counts as the user's.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        m_fromUser = true;
        m_given = QString::fromUtf8(line);
        return m_given;
    }
    m_given = odbcPassword();
    // A password from odbcPassword counts as the user's only when it is not empty.
    m_fromUser = !m_given.isEmpty();
    return m_given;
}

std::optional<QString> PasswordSource::askAfterRefusal(const QString& database)
{
    // A password the user supplied does not lead to a prompt, a source prompts at most once, and
    // without a terminal no prompt is made.
    if (m_fromUser || m_asked || !m_terminal)
        return std::nullopt;
    // Set before reading, so a read that returns nothing does not lead to a second prompt.
    m_asked = true;
    std::optional<QString> typed = m_terminal->readSecret(QStringLiteral("Password for %1: ").arg(database));
    // When nothing is read, the earlier password stays in m_given.
    if (typed)
        m_given = *typed;
    return typed;
}

}  // namespace admin
