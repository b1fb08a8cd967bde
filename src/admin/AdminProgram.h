#pragma once

#include "admin/Command.h"
#include "admin/CommandRegistry.h"

#include <QStringList>

namespace admin {

// velodrix-db: picks the command named by the first argument and runs it.
// `arguments` holds the program's arguments without the program name.
// Returns the exit status (admin/ExitCode.h).
int runProgram(const QStringList& arguments, Context& context);

// The text of `velodrix-db --help`.
QString programHelp(const CommandRegistry& registry);
// The version line of `velodrix-db --version`.
QString versionText();
// The manual page (roff), made from the same texts as the help.
QString manPage(const CommandRegistry& registry);

}  // namespace admin
