/*
 * Picks the installed desktop entry that opens a MIME type and turns its Exec line into an
 * argument list. readKeyFile parses desktop entries and mimeapps.list files into group/key maps,
 * and lookup queries those maps. installedEntryFiles maps desktop-file ids to paths across the XDG
 * data folders, and mimeAppsLists orders the list files by precedence. defaultApplication walks
 * the lists in two passes, explicit defaults first and added associations second, then falls back
 * to entries that declare the type themselves. Each candidate goes through readDesktopEntry, so
 * only launchable entries are chosen. commandLine splits the chosen Exec line with splitExec and
 * expands its field codes.
 */
#include "platform/shell/DefaultApplication.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <map>

namespace platform::shell {
namespace {

using Group = std::map<QString, QString>;
using KeyFile = std::map<QString, Group>;

// The key-file format shared by desktop entries and mimeapps.list: "[Group]"
// lines, "Key=Value" lines, "#" comments. Values stay raw.
KeyFile readKeyFile(const QString& path)
{
    KeyFile groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    // Stays null before the first group header and inside a repeated group, so key lines there are
    // dropped at the check below.
    Group* current = nullptr;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // The first group of a name counts; a repeated group is ignored.
            const QString name = line.mid(1, line.size() - 2);
            current = groups.count(name) ? nullptr : &groups[name];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // equals <= 0 skips lines without "=" and lines that begin with it, which would give an
        // empty key.
        if (!current || equals <= 0)
            continue;
        // try_emplace keeps the first value of a repeated key: "Exec=a" then "Exec=b" leaves "a".
        current->try_emplace(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return groups;
}

// A missing group and a missing key both give a null QString, which callers treat like an empty
// value.
QString lookup(const KeyFile& file, const QString& group, const QString& key)
{
    const auto g = file.find(group);
    if (g == file.end())
        return {};
    const auto k = g->second.find(key);
    return k == g->second.end() ? QString() : k->second;
}

// The escapes of a desktop entry's string values: \s \n \t \r \\.
QString unescapeString(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        // An unknown escape keeps both characters, so "\x" stays "\x".
        default: out += c; out += next; break;
        }
    }
    return out;
}

// Splits a ";" list such as a MimeType value and drops blank items: "a; ;b;" gives "a" and "b".
QStringList splitList(const QString& value)
{
    QStringList items;
    for (const QString& item : value.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items << trimmed;
    }
    return items;
}

// An unset or empty variable falls back to the given colon list, and relative entries are dropped:
// ":usr/share:/opt//x" gives only "/opt/x".
QStringList folderList(const char* variable, const QString& fallback)
{
    QStringList folders;
    const QString value = qEnvironmentVariable(variable);
    for (const QString& folder : (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << QDir::cleanPath(folder);
    return folders;
}

// A relative value counts as unset, so the folder below the home folder is used instead.
QString homeFolder(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + u'/' + fallbackBelowHome;
}

// A name with a slash is checked as a path; any other name is searched for in PATH.
bool programExists(const QString& program)
{
    if (program.contains(u'/'))
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Every desktop entry below the data folders' "applications/", by id; the
// first folder that holds an id wins.
std::map<QString, QString> installedEntryFiles()
{
    std::map<QString, QString> files;
    for (const QString& data : xdgDataFolders()) {
        const QString root = data + QStringLiteral("/applications");
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id is the path below "applications/" with "/" turned into "-":
            // ".../applications/kde/foo.desktop" gives "kde-foo.desktop". try_emplace keeps the
            // earlier folder's file.
            QString id = path.mid(root.size() + 1);
            id.replace(u'/', u'-');
            files.try_emplace(id, path);
        }
    }
    return files;
}

// The mimeapps.list files in their order of precedence.
QStringList mimeAppsLists()
{
    // Desktop-specific lists come before the generic one: XDG_CURRENT_DESKTOP=GNOME:Unity gives
    // gnome-mimeapps.list, unity-mimeapps.list, then mimeapps.list.
    QStringList desktops;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << desktop.toLower() + QStringLiteral("-mimeapps.list");
    desktops << QStringLiteral("mimeapps.list");

    QStringList folders = xdgConfigFolders();
    for (const QString& data : xdgDataFolders())
        folders << data + QStringLiteral("/applications");
    QStringList lists;
    // Config folders come first, then each data folder's "applications". Inside each folder the
    // names keep the order above, and only files that exist are kept.
    for (const QString& folder : folders)
        for (const QString& name : desktops)
            if (QFileInfo(folder + u'/' + name).isFile())
                lists << folder + u'/' + name;
    return lists;
}

// Splits an Exec line into arguments: blanks separate them, double quotes
// group them, and inside quotes a backslash takes the next character.
std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    // Tracks whether an argument has begun, so that "" still yields an empty argument: `a ""`
    // gives "a" and "".
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                current += exec.at(++i);
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == u'"') {
            quoted = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote makes the whole line unreadable.
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments << current;
    // A line of blanks only has no program to run.
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

}  // namespace

QStringList xdgDataFolders()
{
    QStringList folders{homeFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))};
    folders << folderList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    // removeDuplicates keeps the first occurrence, so the home folder stays first.
    folders.removeDuplicates();
    return folders;
}

QStringList xdgConfigFolders()
{
    QStringList folders{homeFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))};
    folders << folderList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    folders.removeDuplicates();
    return folders;
}

std::optional<DesktopEntry> readDesktopEntry(const QString& path, const QString& id)
{
    const KeyFile file = readKeyFile(path);
    const QString group = QStringLiteral("Desktop Entry");
    // Type must be exactly "Application"; an entry with "Hidden=true" counts as not installed.
    if (!file.count(group) || lookup(file, group, QStringLiteral("Type")) != u"Application" ||
        lookup(file, group, QStringLiteral("Hidden")) == u"true")
        return std::nullopt;
    DesktopEntry entry;
    entry.id = id;
    entry.path = path;
    entry.exec = unescapeString(lookup(file, group, QStringLiteral("Exec")));
    // An Exec value made of blanks alone is treated as missing.
    if (entry.exec.trimmed().isEmpty())
        return std::nullopt;
    const QString tryExec = unescapeString(lookup(file, group, QStringLiteral("TryExec")));
    if (!tryExec.isEmpty() && !programExists(tryExec))
        return std::nullopt;
    entry.name = unescapeString(lookup(file, group, QStringLiteral("Name")));
    entry.icon = unescapeString(lookup(file, group, QStringLiteral("Icon")));
    entry.workingDirectory = unescapeString(lookup(file, group, QStringLiteral("Path")));
    entry.mimeTypes = splitList(lookup(file, group, QStringLiteral("MimeType")));
    return entry;
}

std::optional<DesktopEntry> findDesktopEntry(const QString& id)
{
    // The data folders are scanned anew on each call.
    const auto files = installedEntryFiles();
    const auto found = files.find(id);
    if (found == files.end())
        return std::nullopt;
    return readDesktopEntry(found->second, id);
}

std::optional<DesktopEntry> defaultApplication(const QString& mimeType)
{
    const auto installed = installedEntryFiles();
    // An id that is listed but not installed or not launchable gives nothing, so the search moves
    // on to the next candidate.
    auto launchable = [&](const QString& id) -> std::optional<DesktopEntry> {
        const auto found = installed.find(id);
        return found == installed.end() ? std::nullopt : readDesktopEntry(found->second, id);
    };

    const QStringList lists = mimeAppsLists();
    std::vector<KeyFile> files;
    for (const QString& list : lists)
        files.push_back(readKeyFile(list));

    // An explicit default, in the lists' order of precedence.
    QSet<QString> removed;
    // Each file's defaults are checked before its own removals are added. A removal therefore
    // hides defaults only in the lists of lower precedence, not in its own list.
    for (const KeyFile& file : files) {
        for (const QString& id : splitList(lookup(file, QStringLiteral("Default Applications"), mimeType)))
            if (!removed.contains(id))
                if (auto entry = launchable(id))
                    return entry;
        for (const QString& id : splitList(lookup(file, QStringLiteral("Removed Associations"), mimeType)))
            removed.insert(id);
    }

    // Otherwise the most preferred association: those the lists add, then the
    // entries that name the type themselves.
    removed.clear();
    for (const KeyFile& file : files) {
        for (const QString& id : splitList(lookup(file, QStringLiteral("Removed Associations"), mimeType)))
            removed.insert(id);
        for (const QString& id : splitList(lookup(file, QStringLiteral("Added Associations"), mimeType)))
            if (!removed.contains(id))
                if (auto entry = launchable(id))
                    return entry;
    }
    // Removals from every list still apply here. std::map walks ids in sorted order, so among
    // entries that name the type, the smallest id wins.
    for (const auto& [id, path] : installed) {
        if (removed.contains(id))
            continue;
        auto entry = readDesktopEntry(path, id);
        if (entry && entry->mimeTypes.contains(mimeType))
            return entry;
    }
    return std::nullopt;
}

std::optional<QStringList> commandLine(const DesktopEntry& entry, const QString& filePath)
{
    // An unreadable Exec line means no command line at all.
    const auto split = splitExec(entry.exec);
    if (!split)
        return std::nullopt;
    const QString url = QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded);
    QStringList arguments;
    bool fileGiven = false;
    for (const QString& argument : *split) {
        // A standalone %F or %U becomes exactly one argument, even when the path contains blanks.
        if (argument == u"%F" || argument == u"%U") {
            arguments << (argument == u"%F" ? filePath : url);
            fileGiven = true;
            continue;
        }
        // %i expands to two arguments, or to none when the entry has no icon.
        if (argument == u"%i") {
            if (!entry.icon.isEmpty())
                arguments << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        QString expanded;
        bool dropped = false;
        // Field codes inside a larger argument expand in place: "--file=%f" gives
        // "--file=/path/x".
        for (qsizetype i = 0; i < argument.size(); ++i) {
            const QChar c = argument.at(i);
            if (c != u'%' || i + 1 == argument.size()) {
                expanded += c;
                continue;
            }
            switch (argument.at(++i).unicode()) {
            case 'f': expanded += filePath; fileGiven = true; break;
            case 'u': expanded += url; fileGiven = true; break;
            case 'F': expanded += filePath; fileGiven = true; break;
            case 'U': expanded += url; fileGiven = true; break;
            case 'c': expanded += entry.name; break;
            case 'k': expanded += entry.path; break;
            case '%': expanded += u'%'; break;
            default: dropped = true; break;  // deprecated or unknown codes stand for nothing
            }
        }
        // An argument made only of dropped codes, such as "%d", disappears. "x%d" keeps "x", and
        // "%%" keeps "%".
        if (!(dropped && expanded.isEmpty()))
            arguments << expanded;
    }
    // For example, Exec=%i with no icon leaves no program.
    if (arguments.isEmpty())
        return std::nullopt;
    // With no file code in the line, the file is passed as the last argument.
    if (!fileGiven)
        arguments << filePath;
    return arguments;
}

}  // namespace platform::shell
