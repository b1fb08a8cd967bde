#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform::shell {

// An application as a desktop entry (a ".desktop" file) describes it.
struct DesktopEntry {
    QString id;    // the desktop-file id: its path below "applications/", "/" written as "-"
    QString path;  // the file itself
    QString name;
    QString icon;
    QString exec;  // the Exec key, string escapes already resolved
    QString workingDirectory;
    QStringList mimeTypes;
};

// The folders of the XDG base directories, most important first.
QStringList xdgDataFolders();    // $XDG_DATA_HOME, then $XDG_DATA_DIRS
QStringList xdgConfigFolders();  // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS

// Reads a desktop entry; nothing when the file is not a launchable
// application (wrong type, hidden, no Exec, or a TryExec program missing).
std::optional<DesktopEntry> readDesktopEntry(const QString& path, const QString& id);

// The installed desktop entry of that id (the first data folder holding it).
std::optional<DesktopEntry> findDesktopEntry(const QString& id);

// The default application for a MIME type, as the XDG MIME-applications
// lists (mimeapps.list) and the installed desktop entries decide it: the
// first installed entry of "Default Applications" in the lists, in their
// order of precedence; otherwise the first of the added associations and of
// the entries that name the type, less the removed associations. Only the
// type itself counts, not the types it derives from: a command file handed
// to a generic text viewer would reach nobody who acts on it.
std::optional<DesktopEntry> defaultApplication(const QString& mimeType);

// The program and its arguments that start `entry` with one local file, from
// the entry's Exec line (its quoting and field codes). A line without a file
// field code gets the file as its last argument. Nothing when the Exec line
// cannot be read.
std::optional<QStringList> commandLine(const DesktopEntry& entry, const QString& filePath);

}  // namespace platform::shell
