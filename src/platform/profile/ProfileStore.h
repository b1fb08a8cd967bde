#pragma once

#include <QString>

namespace platform::profile {

// The per-user program settings store: one INI file per application in the
// user's configuration folder, read and written by section and key.
QString getSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void saveSetting(const QString& application, const QString& section, const QString& key, const QString& value);

}  // namespace platform::profile
