#include "util/clsFileInfo.h"

#include <QLocale>

namespace shell = platform::shell;

namespace {

std::int32_t lowPart(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
}

std::int32_t highPart(std::int64_t value)
{
    return static_cast<std::int32_t>(value >> 32);
}

// The locale's long time format without its time-zone field: the time of a
// file is shown in local time and needs no zone name behind it.
QString longTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't') {
            if (result.endsWith(u' '))
                result.chop(1);
            else if (i + 1 < format.size() && format.at(i + 1) == u' ')
                ++i;
            continue;
        }
        result += c;
    }
    return result.trimmed();
}

// The locale's numbers with grouping, as the format "#,##0" asks, even where
// the locale leaves grouping off by default.
QLocale groupingLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

// size / divisor rounded half away from zero to the given decimals ("0",
// "0.0", "0.00" formats), with the locale's decimal character.
QString scaled(std::int64_t size, std::int64_t divisor, int decimals)
{
    std::int64_t power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10;
    const std::int64_t rounded = (2 * size * power + divisor) / (2 * divisor);
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(rounded) / static_cast<double>(power), 'f', decimals);
}

}  // namespace

void clsFileInfo::setFullPathName(const QString& vData)
{
    const QString full = shell::fullPathName(vData);
    if (full.isEmpty())
        return;
    m_fullPathName = full;
    Refresh();
}

void clsFileInfo::Refresh()
{
    const auto found = shell::findFile(m_fullPathName);
    if (!found) {
        // Everything else keeps what the last successful refresh found.
        m_fileExists = false;
        return;
    }
    m_fileSize = lowPart(found->size);
    m_fileSizeHigh = highPart(found->size);
    m_attributes = found->attributes;
    m_creationTime = found->creationTime;
    m_lastAccessTime = found->lastAccessTime;
    m_modifyTime = found->modifyTime;

    m_fileExists = true;
    m_pathExists = true;
    m_fileName = found->fileName;

    const QString folder = m_fullPathName.left(m_fullPathName.lastIndexOf(u'/') + 1);
    QString longFolder = shell::longFolderPath(folder);
    if (longFolder.isEmpty())
        longFolder = folder;  // a folder that cannot be listed keeps the form it was given
    m_filePath = longFolder.endsWith(u'/') ? longFolder : longFolder + u'/';
    m_fullPathName = m_filePath + m_fileName;

    const qsizetype dot = m_fileName.lastIndexOf(u'.');
    m_fileExtension = dot < 0 ? QString() : m_fileName.mid(dot + 1);

    m_shortName = found->alternateName.isEmpty() ? m_fileName.toUpper() : found->alternateName;
    // Without short names the system's short form of a path is the path itself.
    m_shortPathName = m_fullPathName;
    // Up to and with its last separator: the upper-case ShortName may be longer
    // or shorter than the name that ends the path ("ß" becomes "SS").
    m_shortPath = m_shortPathName.left(m_shortPathName.lastIndexOf(u'/') + 1);

    m_compressedFileSize = lowPart(found->sizeOnDisk);
    m_compressedFileSizeHigh = highPart(found->sizeOnDisk);

    const shell::ShellInfo info = shell::shellInfo(m_fullPathName);
    m_icon = info.iconName;
    m_displayName = info.displayName;
    m_typeName = info.typeName;
    if (m_typeName.trimmed().isEmpty())
        m_typeName = (m_fileExtension.toUpper() + QStringLiteral(" File")).trimmed();
}

void clsFileInfo::writeTime(shell::FileTime which, const QDateTime& vData)
{
    if (!m_fileExists)
        return;
    if (shell::setFileTime(m_fullPathName, which, vData))
        Refresh();
}

void clsFileInfo::setCreationTime(const QDateTime& vData)
{
    writeTime(shell::FileTime::Creation, vData);
}

void clsFileInfo::setLastAccessTime(const QDateTime& vData)
{
    writeTime(shell::FileTime::LastAccess, vData);
}

void clsFileInfo::setModifyTime(const QDateTime& vData)
{
    writeTime(shell::FileTime::Modify, vData);
}

void clsFileInfo::setAttributes(std::int32_t vData)
{
    if (vData == m_attributes || !m_fileExists)
        return;
    if (shell::setFileAttributes(m_fullPathName, vData))
        Refresh();
}

void clsFileInfo::writeBit(std::int32_t bit, bool on)
{
    setAttributes(on ? (m_attributes | bit) : (m_attributes & ~bit));
}

bool clsFileInfo::attrReadOnly() const
{
    return m_attributes & shell::attr::kReadOnly;
}

void clsFileInfo::setAttrReadOnly(bool vData)
{
    writeBit(shell::attr::kReadOnly, vData);
}

bool clsFileInfo::attrHidden() const
{
    return m_attributes & shell::attr::kHidden;
}

void clsFileInfo::setAttrHidden(bool vData)
{
    writeBit(shell::attr::kHidden, vData);
}

bool clsFileInfo::attrSystem() const
{
    return m_attributes & shell::attr::kSystem;
}

void clsFileInfo::setAttrSystem(bool vData)
{
    writeBit(shell::attr::kSystem, vData);
}

bool clsFileInfo::attrArchive() const
{
    return m_attributes & shell::attr::kArchive;
}

void clsFileInfo::setAttrArchive(bool vData)
{
    writeBit(shell::attr::kArchive, vData);
}

bool clsFileInfo::attrTemporary() const
{
    return m_attributes & shell::attr::kTemporary;
}

void clsFileInfo::setAttrTemporary(bool)
{
    // The file system decides this one.
}

bool clsFileInfo::attrCompressed() const
{
    return m_attributes & shell::attr::kCompressed;
}

void clsFileInfo::setAttrCompressed(bool)
{
    // The file system decides this one.
}

QString clsFileInfo::FormatFileDate(const QDateTime& vDate)
{
    const QLocale locale;
    const QDateTime local = vDate.toLocalTime();
    return locale.toString(local.date(), QLocale::LongFormat) + u' ' + locale.toString(local.time(), longTimeFormat(locale));
}

QString clsFileInfo::FormatFileSize(std::int32_t vSize)
{
    const QLocale grouped = groupingLocale();
    const std::int64_t size = vSize;
    if (size < 1024)
        return grouped.toString(size) + QStringLiteral(" bytes");

    constexpr std::int64_t kb = 1024;
    constexpr std::int64_t mb = 1048576;
    constexpr std::int64_t gb = mb * 1024;
    const std::int64_t k = size / kb;
    QString text;
    if (k < 10)
        text = scaled(size, kb, 2) + QStringLiteral("KB");
    else if (k < 100)
        text = scaled(size, kb, 1) + QStringLiteral("KB");
    else if (k < 1000)
        text = scaled(size, kb, 0) + QStringLiteral("KB");
    else if (k < 10000)
        text = scaled(size, mb, 2) + QStringLiteral("MB");
    else if (k < 100000)
        text = scaled(size, mb, 1) + QStringLiteral("MB");
    else if (k < 1000000)
        text = scaled(size, mb, 0) + QStringLiteral("MB");
    else
        text = scaled(size, gb, 2) + QStringLiteral("GB");
    return text + QStringLiteral(" (") + grouped.toString(size) + QStringLiteral(" bytes)");
}
