#pragma once

#include "startup/StartupRoads.h"

#include <QString>

namespace platform::db {
class Connection;
}

namespace MainDbSetup {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadCommandLine = 2;
inline constexpr int kExitNoWindow = 3;  // window mode without a display; the add-in work was done

struct Outcome {
    int exitCode = kExitOk;
    bool windowOpen = false;  // the program lives on while the setup window is open
};

// The program's start: reads the command line (options "key=value" joined by
// "|") and shows the setup window, creates the schema unattended, or presets
// the window; then unregisters and registers the Office add-in as asked.
// A bad option or an unknown provider ends it at once with a message.
Outcome Main(const QString& commandLine, StartupRoads& roads);

// Copies the default data from VelodrixDb.mdb beside the program into the
// target, in the import window (on the console without a display).
void fncImportDefaultData(platform::db::Connection& prmTarget);
// The same with VelodrixDb.mdb looked for in the folder given.
void fncImportDefaultData(platform::db::Connection& prmTarget, const QString& prmProgramFolder);

}  // namespace MainDbSetup
