#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Qt reads the folder of the per-user settings once per process: points it at
// another one for the length of the object.
class ScopedSettingsFolder {
public:
    explicit ScopedSettingsFolder(const QString& folder) : m_previous(currentFolder())
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }
    ~ScopedSettingsFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_previous); }
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;

private:
    // The folder above the organisation's folder of any application's file.
    static QString currentFolder()
    {
        const QString file =
            QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velodrix"), QStringLiteral("any"))
                .fileName();
        return QFileInfo(QFileInfo(file).absolutePath()).absolutePath();
    }

    QString m_previous;
};

// A configuration folder of its own for one test ($XDG_CONFIG_HOME, and the
// per-user settings of this process), so that per-user stores (the registry
// file, program settings) start empty.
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
    ScopedSettingsFolder m_settings{m_folder.path()};
};

}  // namespace testsupport
