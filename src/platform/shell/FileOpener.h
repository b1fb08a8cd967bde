#pragma once

#include "platform/ScopedInstall.h"

#include <QString>

#include <chrono>

namespace platform::shell {

// What became of a request to open a file with the application the desktop
// associates with its type.
struct OpenResult {
    enum class Status {
        Opened,         // the handler was started and has ended (or was still running when the wait ran out)
        NoApplication,  // no application is associated with the file's type: nobody received the file
        NotStarted,     // an application is associated, but it could not be started
    };
    Status status = Status::NoApplication;
    QString mimeType;     // the file's type as the MIME database names it
    QString application;  // the desktop entry that was chosen, when there was one
    QString detail;       // why it failed, for a message; empty when opened

    bool opened() const { return status == Status::Opened; }
};

// How long a hand-over waits for the handler to end. A handler that forwards
// the file to a running instance ends quickly; one that is the application
// itself keeps running, and the wait gives it the time to read the file.
inline constexpr std::chrono::milliseconds kDefaultHandlerWait{10000};

// Opens files through their type's default application.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    // Starts the default application of `mimeType` with the file and waits
    // until that process has ended, at most `wait`. Only an application of
    // that type itself is taken, never one of a type it derives from. An
    // empty `mimeType` stands for the type that the file's name gives it.
    virtual OpenResult open(const QString& path, const QString& mimeType, std::chrono::milliseconds wait) = 0;
};

// The program's opener: the desktop's associations, unless a test installed its own.
FileOpener& currentOpener();

// Installs a file opener for the lifetime of the object.
using ScopedFileOpener = ScopedInstall<FileOpener>;

}  // namespace platform::shell
