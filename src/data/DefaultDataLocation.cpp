/*
 * Picks the default-data folder: the installed folder only when it holds VelodrixDb.mdb and the
 * program's folder does not. The installed folder is fixed at build time.
 */
#include "data/DefaultDataLocation.h"

#include <QFileInfo>

namespace DefaultDataLocation {

QString installedFolder()
{
    return QStringLiteral(VELODRIX_INSTALLED_DATA_FOLDER);
}

QString folder(const QString& programFolder, const QString& installedDataFolder)
{
    const QString fileName = QStringLiteral("/VelodrixDb.mdb");
    if (!QFileInfo::exists(programFolder + fileName) && QFileInfo::exists(installedDataFolder + fileName))
        return installedDataFolder;
    return programFolder;
}

}  // namespace DefaultDataLocation
