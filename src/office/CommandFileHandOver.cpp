#include "office/CommandFileHandOver.h"

#include <QFile>
#include <QFileInfo>

namespace office {

long fncHandOverCommandFile(const QString& path, std::chrono::milliseconds wait)
{
    const platform::shell::OpenResult result = platform::shell::currentOpener().open(path, kCommandFileMimeType, wait);
    switch (result.status) {
    case platform::shell::OpenResult::Status::NoApplication:
        return kNoAssociatedApplication;
    case platform::shell::OpenResult::Status::NotStarted:
        return kHandlerNotStarted;
    case platform::shell::OpenResult::Status::Opened:
        break;
    }
    // A handler may have taken the file away itself; only a file that is
    // still there and cannot be removed is a failure.
    QFile file(path);
    if (!file.remove() && QFileInfo::exists(path))
        throw CommandFileError(CommandFileError::kFileAccess, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return kCommandHandedOver;
}

long fncSendCommandFile(const CommandFile& command, const QString& path)
{
    command.writeTo(path);
    return fncHandOverCommandFile(path);
}

}  // namespace office
