#pragma once

#include <QString>

namespace DefaultDataLocation {

// The folder the installed package keeps the default data in (share/velodrix
// below the install prefix the program was built for).
QString installedFolder();

// The folder that holds the default-data database "VelodrixDb.mdb". The
// program's own folder comes first, as it always has (a build folder or an
// unpacked copy keeps working); an installed program finds the file in the
// installed data folder. When neither holds the file the program's folder is
// returned, so that the failure names the place looked at first.
QString folder(const QString& programFolder, const QString& installedDataFolder = installedFolder());

}  // namespace DefaultDataLocation
