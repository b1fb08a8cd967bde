#pragma once

#include "platform/shell/FileOpener.h"

#include <QStringList>

namespace platform::shell {

// Opens a file with the desktop's default application for a MIME type (the
// one asked for, or the one the MIME database gives the file's name; the XDG
// lists and desktop entries name the application), then waits for that
// process to end.
class DesktopFileOpener final : public FileOpener {
public:
    OpenResult open(const QString& path, const QString& mimeType, std::chrono::milliseconds wait) override;
};

// Starts a program with its arguments and waits until it has ended, at most
// `wait`. A program still running then is left running on its own (it is
// never killed, and no zombie stays behind). Returns the empty text when the
// program was started, otherwise why it could not be.
QString runAndWait(const QStringList& commandLine, const QString& workingDirectory, std::chrono::milliseconds wait);

}  // namespace platform::shell
