/*
 * Reads and writes per-user string settings, giving each application its own INI file in the user
 * scope, with keys addressed as "section/key". Each call opens the store anew. Saving syncs at
 * once, so the value is written out before the call returns.
 */
#include "platform/profile/ProfileStore.h"

#include <QSettings>

namespace platform::profile {
namespace {

QSettings storeOf(const QString& application)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velodrix"), application);
}

QString keyPath(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

}  // namespace

QString getSetting(const QString& application, const QString& section, const QString& key, const QString& defaultValue)
{
    // A key that is missing yields defaultValue.
    return storeOf(application).value(keyPath(section, key), defaultValue).toString();
}

void saveSetting(const QString& application, const QString& section, const QString& key, const QString& value)
{
    QSettings store = storeOf(application);
    store.setValue(keyPath(section, key), value);
    store.sync();
}

}  // namespace platform::profile
