#pragma once

#include "platform/shell/FileOpener.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace testsupport {

// Sets an environment variable for the lifetime of the object (unset with
// std::nullopt), then gives it back its former value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QString>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

// Stands in for the desktop: keeps every file handed over, with its bytes as
// they were at that moment, and answers with a chosen status.
class RecordingOpener final : public platform::shell::FileOpener {
public:
    struct Received {
        QString path;
        QByteArray bytes;
        QString mimeType;  // the type whose application was asked for
    };
    platform::shell::OpenResult open(const QString& path, const QString& mimeType,
                                     std::chrono::milliseconds wait) override;

    platform::shell::OpenResult::Status answer = platform::shell::OpenResult::Status::Opened;
    std::vector<Received> received;
};

// A private user temporary folder (XDG_CACHE_HOME) for the test.
class PrivateCache {
public:
    PrivateCache();
    QString workFolder() const;  // where command files go
    QStringList workFiles() const;

private:
    QTemporaryDir m_dir;
    ScopedEnv m_env;
};

// What a test of the command interface runs in: a private temporary folder,
// a recording opener for the hand-over, and scripted message boxes.
struct CommandRig {
    PrivateCache cache;
    RecordingOpener opener;
    platform::shell::ScopedFileOpener installOpener{opener};
    platform::ui::ScriptedUserInterface ui;
    platform::ui::ScopedUserInterface installUi{ui};
};

QByteArray readAll(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace testsupport
