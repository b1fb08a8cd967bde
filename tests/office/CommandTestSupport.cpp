/*
 * Test helpers for the command file tests: a scoped environment variable, the recording opener, a
 * private cache folder, and whole-file read and write.
 */
#include "office/CommandTestSupport.h"

#include <QDir>
#include <QFile>

namespace testsupport {

// The former value is kept only when the variable was set, so the destructor can tell an empty
// variable from an unset one.
ScopedEnv::ScopedEnv(const char* name, const std::optional<QString>& value) : m_name(name)
{
    if (qEnvironmentVariableIsSet(name))
        m_previous = qgetenv(name);
    if (value)
        qputenv(name, value->toLocal8Bit());
    else
        qunsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_previous)
        qputenv(m_name, *m_previous);
    else
        qunsetenv(m_name);
}

// The bytes are read at once, so the record keeps the file as handed over even after it is
// removed; the wait is ignored.
platform::shell::OpenResult RecordingOpener::open(const QString& path, const QString& mimeType,
                                                  std::chrono::milliseconds)
{
    received.push_back({path, readAll(path), mimeType});
    platform::shell::OpenResult result;
    result.status = answer;
    return result;
}

// m_dir is declared before m_env, so the folder exists before XDG_CACHE_HOME points into it, and
// the variable is restored before the folder goes.
PrivateCache::PrivateCache() : m_env("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")))
{
}

QString PrivateCache::workFolder() const
{
    // The trailing slash lets written file paths be checked by prefix.
    return m_dir.filePath(QStringLiteral("cache/tmp/Velodrix/"));
}

QStringList PrivateCache::workFiles() const
{
    // Hidden files are listed too.
    return QDir(workFolder()).entryList(QDir::Files | QDir::Hidden);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate makes a shorter write replace all older content; a failed open writes nothing.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

}  // namespace testsupport
