/*
 * Returns the Access password. An empty environment variable counts as unset and falls through to
 * the per-user setting, whose built-in default is used when the setting is absent.
 */
#include "data/DatabasePassword.h"

#include "platform/profile/ProfileStore.h"

namespace DatabasePassword {

QString accessPassword()
{
    const QString fromEnvironment = qEnvironmentVariable("VELODRIX_DB_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return platform::profile::getSetting(QStringLiteral("VelodrixDbSetup"), QStringLiteral("Database"),
                                         QStringLiteral("Password"), QStringLiteral("Mx72p5n9"));
}

}  // namespace DatabasePassword
