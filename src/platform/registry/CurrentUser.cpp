#include "platform/registry/CurrentUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::registry {
namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// Reads the whole file; a missing file is an empty store.
QString readText(const QString& file)
{
    const QByteArray path = nativePath(file);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        throw StoreError(QStringLiteral("Het registerbestand %1 kan niet worden gelezen: %2").arg(file, systemError()));
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const QString reason = systemError();
            ::close(fd);
            throw StoreError(QStringLiteral("Het registerbestand %1 kan niet worden gelezen: %2").arg(file, reason));
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    // A file exported elsewhere may be UTF-16 with its byte-order mark; ours are UTF-8.
    const bool utf16 = bytes.startsWith("\xFF\xFE");
    QStringDecoder decode(utf16 ? QStringDecoder::Utf16LE : QStringDecoder::Utf8);
    QString text = decode(utf16 ? bytes.mid(2) : bytes);
    if (decode.hasError())
        throw StoreError(QStringLiteral("Het registerbestand %1 is geen geldig .reg-bestand (geen geldige tekens); "
                                        "het wordt niet gewijzigd.").arg(file));
    return text;
}

Hive parseStore(const QString& file)
{
    try {
        return parseRegText(readText(file));
    } catch (const RegFormatError& error) {
        throw StoreError(QStringLiteral("Het registerbestand %1 is geen geldig .reg-bestand (regel %2: %3); "
                                        "het wordt niet gewijzigd.")
                             .arg(file)
                             .arg(error.line)
                             .arg(error.reason));
    }
}

void writeAll(int fd, const QByteArray& bytes, const QString& file)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw StoreError(QStringLiteral("Het registerbestand %1 kan niet worden geschreven: %2").arg(file, systemError()));
        done += n;
    }
}

// The file that holds the store's text: the store file itself, or, when
// that is a symbolic link (also a chain of them), the file it leads to. That
// file is replaced and the link stays.
QString storeTarget(const QString& file)
{
    QFileInfo current(file);
    for (int hops = 0; current.isSymLink(); ++hops) {
        if (hops == 40)
            throw StoreError(QStringLiteral("Het registerbestand %1 kan niet worden gelezen: %2")
                                 .arg(file, QString::fromLocal8Bit(std::strerror(ELOOP))));
        current = QFileInfo(current.symLinkTarget());
    }
    return current.absoluteFilePath();
}

// Temporary files of this program beside the store: a hidden name that no
// one else gives a file, plus the six random characters that mkostemp fills in.
QString temporaryPrefix(const QFileInfo& store)
{
    return QStringLiteral(".") + store.fileName() + QStringLiteral(".velodrix-");
}

bool isOwnTemporary(const QFileInfo& store, const QString& name)
{
    static const QRegularExpression random(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QString prefix = temporaryPrefix(store);
    return name.startsWith(prefix) && random.match(name.mid(prefix.size())).hasMatch();
}

// Writes a temporary file beside the store and renames it over the store,
// with the mode the store had.
void replaceFile(const QString& file, const QByteArray& bytes)
{
    const QFileInfo store(file);
    QByteArray temporary = nativePath(store.absolutePath() + u'/' + temporaryPrefix(store) + QStringLiteral("XXXXXX"));
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw StoreError(QStringLiteral("Het registerbestand %1 kan niet worden geschreven: %2").arg(file, systemError()));
    try {
        struct stat existing {};
        if (::stat(nativePath(file).constData(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
            throw StoreError(QStringLiteral("Het registerbestand %1 kan niet worden geschreven: %2").arg(file, systemError()));
        writeAll(fd, bytes, file);
        if (::fsync(fd) != 0)
            throw StoreError(QStringLiteral("Het registerbestand %1 kan niet worden geschreven: %2").arg(file, systemError()));
        ::close(fd);
        fd = -1;
        if (::rename(temporary.constData(), nativePath(file).constData()) != 0)
            throw StoreError(QStringLiteral("Het registerbestand %1 kan niet worden vervangen: %2").arg(file, systemError()));
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        throw;
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(nativePath(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// The lock is a file of its own beside the store: the store itself is
// replaced on every change, so a lock on it would guard the old file.
int lockStore(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        throw StoreError(QStringLiteral("De map %1 voor het registerbestand kan niet worden gemaakt.").arg(folder));
    const int fd = ::open(nativePath(file + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw StoreError(QStringLiteral("Het registerbestand %1 kan niet worden vergrendeld: %2").arg(file, systemError()));
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const QString reason = systemError();
            ::close(fd);
            throw StoreError(QStringLiteral("Het registerbestand %1 kan niet worden vergrendeld: %2").arg(file, reason));
        }
    }
    return fd;
}

}  // namespace

QString defaultStoreFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Velodrix/HKEY_CURRENT_USER.reg");
}

CurrentUserEdit::CurrentUserEdit(const QString& storeFile) : m_file(storeFile), m_lock(lockStore(storeFile))
{
    try {
        m_target = storeTarget(m_file);
        m_hive = parseStore(m_file);
    } catch (...) {
        ::close(m_lock);
        throw;
    }
}

CurrentUserEdit::~CurrentUserEdit()
{
    ::close(m_lock);  // releases the lock
}

std::optional<Disposition> CurrentUserEdit::createKey(const QString& path)
{
    if (!isValidKeyPath(path))
        return std::nullopt;
    if (m_hive.find(path))
        return Disposition::OpenedExistingKey;
    // A key that exists only as the parent of others becomes a stored key of its own.
    const bool existed = m_hive.exists(path);
    m_hive.keys.push_back({path, {}});
    m_changed = true;
    return existed ? Disposition::OpenedExistingKey : Disposition::CreatedNewKey;
}

bool CurrentUserEdit::setValue(const QString& path, const QString& name, const RegData& data)
{
    RegKey* key = m_hive.find(path);
    if (!key || !isStorableText(name))
        return false;
    if (const auto* text = std::get_if<QString>(&data); text && !isStorableText(*text))
        return false;
    const auto same = std::find_if(key->values.begin(), key->values.end(),
                                   [&](const RegValue& v) { return v.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (same != key->values.end())
        same->data = data;
    else
        key->values.push_back({name, data});
    m_changed = true;
    return true;
}

bool CurrentUserEdit::deleteKey(const QString& path)
{
    // As the registry does: a key with sub-keys is not deleted.
    if (!isValidKeyPath(path) || m_hive.hasSubKeys(path))
        return false;
    const auto found = std::find_if(m_hive.keys.begin(), m_hive.keys.end(),
                                    [&](const RegKey& k) { return k.path.compare(path, Qt::CaseInsensitive) == 0; });
    if (found == m_hive.keys.end())
        return false;
    m_hive.keys.erase(found);
    m_changed = true;
    return true;
}

void CurrentUserEdit::commit()
{
    if (!m_changed)
        return;
    // Under the lock no other change is under way: a temporary file of ours
    // left now is one that a killed process never renamed. Any other file
    // beside the store is not ours and stays.
    const QFileInfo store(m_target);
    QDir folder = store.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isOwnTemporary(store, name))
            folder.remove(name);
    replaceFile(m_target, writeRegText(m_hive).toUtf8());
    m_changed = false;
}

Hive readStore(const QString& storeFile)
{
    return CurrentUserEdit(storeFile).hive();
}

}  // namespace platform::registry
