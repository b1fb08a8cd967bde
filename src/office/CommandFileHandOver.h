#pragma once

#include "office/CommandFile.h"
#include "platform/shell/FileOpener.h"

#include <QString>

#include <chrono>

namespace office {

// Results of handing a command file to the main application. Anything but
// kCommandHandedOver means that the command did not go out: nobody received
// it, and the file is kept in place so that the user can hand it over.
// The numbers are negative, as every failure code of the command interface,
// and lie apart from the look-up codes -1 .. -6 of the document search; 31 is
// the number the classic shell gave for "no application is associated".
inline constexpr long kCommandHandedOver = 0;
inline constexpr long kNoAssociatedApplication = -31;
inline constexpr long kHandlerNotStarted = -32;

// The MIME type of command files (the project ships its definition).
inline const QString kCommandFileMimeType = QStringLiteral("application/x-velodrix-command");

// Hands a complete, closed command file to the application that the desktop
// associates with the command files' own type (never with a type they would
// fall back to, such as a generic binary or text type, where the file would
// reach a program that does not act on it) and waits (at most `wait`) until that process
// has ended; then deletes the file. Without an associated application, or
// when it cannot be started, the file stays and the result says so.
// Throws CommandFileError when the handed-over file cannot be deleted.
long fncHandOverCommandFile(const QString& path,
                            std::chrono::milliseconds wait = platform::shell::kDefaultHandlerWait);

// Writes `command` to `path` (see CommandFile::writeTo) and hands it over.
long fncSendCommandFile(const CommandFile& command, const QString& path);

}  // namespace office
