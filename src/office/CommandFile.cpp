/*
 * Builds the text of one command file in memory and writes it out. The constructor, add and
 * addList refuse any line break at the moment a value is added. bytes() renders the "Command="
 * line and then the key=value lines in insertion order, each ending in CR LF, in the locale's
 * 8-bit encoding. writeTo puts those bytes in a file and turns each open, write, flush or close
 * failure into a CommandFileError.
 */
#include "office/CommandFile.h"

#include "util/Blanks.h"
#include "util/SimpelFunc.h"

#include <QFile>

namespace office {
namespace {

// CR and LF are checked separately, so a lone CR or lone LF is refused as well as CR LF.
void refuseLineBreaks(const QString& text)
{
    if (text.contains(u'\r') || text.contains(u'\n'))
        throw CommandFileError(CommandFileError::kInvalidValue,
                               QStringLiteral("A command file value must not hold a line break"));
}

}  // namespace

CommandFile::CommandFile(const QString& command) : m_command(command)
{
    refuseLineBreaks(command);
}

CommandFile& CommandFile::add(const QString& key, const QString& value)
{
    refuseLineBreaks(key);
    refuseLineBreaks(value);
    m_lines.emplace_back(key, value);
    return *this;
}

CommandFile& CommandFile::addList(const QString& key, const QString& tabList, bool numbered)
{
    // A list of only blanks adds no lines, not even one with an empty value.
    if (trimBlanks(tabList).isEmpty())
        return *this;
    const QString tab(QChar(u'\t'));
    const short count = SimpelFunc::fncTokenCount(tabList, tab);
    // All elements are checked before any is added, so a refused list adds nothing.
    std::vector<Line> added;
    for (short n = 1; n <= count; ++n) {
        const QString element = SimpelFunc::fncGetToken(tabList, n, tab);
        refuseLineBreaks(element);
        // With key "File" and elements a and b, numbered gives File1=a and File2=b; otherwise the
        // lines are File=a and File=b.
        added.emplace_back(numbered ? key + QString::number(n) : key, element);
    }
    // The key is checked after the elements but still before anything is appended, so an invalid
    // key also leaves m_lines unchanged.
    refuseLineBreaks(key);
    m_lines.insert(m_lines.end(), added.begin(), added.end());
    return *this;
}

QByteArray CommandFile::bytes() const
{
    QString text = QStringLiteral("Command=") + m_command + QStringLiteral("\r\n");
    for (const auto& [key, value] : m_lines)
        text += key + u'=' + value + QStringLiteral("\r\n");
    return text.toLocal8Bit();
}

void CommandFile::writeTo(const QString& path) const
{
    if (path.isEmpty())
        throw CommandFileError(CommandFileError::kBadFileName, QStringLiteral("Bad file name or number"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw CommandFileError(CommandFileError::kFileAccess,
                               QStringLiteral("%1: %2").arg(path, file.errorString()));
    const QByteArray data = bytes();
    // The file was already truncated, so a short write or failed flush throws with the file left
    // partly written.
    if (file.write(data) != data.size() || !file.flush())
        throw CommandFileError(CommandFileError::kFileAccess,
                               QStringLiteral("%1: %2").arg(path, file.errorString()));
    // Closing can fail too, so error() is checked after close().
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw CommandFileError(CommandFileError::kFileAccess,
                               QStringLiteral("%1: %2").arg(path, file.errorString()));
}

}  // namespace office
