#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A configuration folder of its own for one test ($XDG_CONFIG_HOME), so that
// per-user stores (the registry file, program settings) start empty.
class ScopedConfigHome {
public:
    ScopedConfigHome() : m_previous(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit());
    }
    ~ScopedConfigHome() { qputenv("XDG_CONFIG_HOME", m_previous); }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

    QString path() const { return m_folder.path(); }
    QString registryFile() const { return m_folder.filePath(QStringLiteral("Velodrix/HKEY_CURRENT_USER.reg")); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

}  // namespace testsupport
