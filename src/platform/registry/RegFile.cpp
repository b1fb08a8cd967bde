/*
 * Converts between the text of a .reg file limited to HKEY_CURRENT_USER and a Hive of keys holding
 * named string or dword values, and answers path questions on that hive. Parsing walks the lines
 * in order: the header comes first, each bracketed line opens or reuses a key, and values go to
 * the last key opened. Paths and value names compare without case. Writing uses the stored order
 * and the quoting that readQuoted reverses.
 */
#include "platform/registry/RegFile.h"

#include <QStringList>

#include <algorithm>

namespace platform::registry {
namespace {

// Stored paths leave out this prefix; it is stripped on read and added again on write.
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER\\");
const QString kDwordPrefix = QStringLiteral("dword:");

bool samePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Only backslash and double quote are escaped, the two escapes readQuoted accepts, so C:\x is
// written as "C:\\x" and reads back unchanged.
QString quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

// Reads a quoted text that starts at position; returns it and moves position
// past the closing quote.
QString readQuoted(const QString& line, qsizetype& position, int lineNumber)
{
    if (position >= line.size() || line.at(position) != u'"')
        throw RegFormatError(lineNumber, QStringLiteral("een tekst tussen aanhalingstekens werd verwacht"));
    QString text;
    for (++position; position < line.size(); ++position) {
        const QChar c = line.at(position);
        if (c == u'"') {
            ++position;
            return text;
        }
        // A backslash must be followed by another backslash or a quote; that following character
        // is what gets appended below.
        if (c == u'\\') {
            if (++position >= line.size() || (line.at(position) != u'\\' && line.at(position) != u'"'))
                throw RegFormatError(lineNumber, QStringLiteral("onbekend escapeteken in een tekst"));
        }
        text += line.at(position);
    }
    throw RegFormatError(lineNumber, QStringLiteral("een tekst tussen aanhalingstekens is niet afgesloten"));
}

RegValue parseValueLine(const QString& line, int lineNumber)
{
    RegValue value;
    qsizetype position = 0;
    // @ stands for the default value, which is kept with an empty name.
    if (line.startsWith(u'@'))
        position = 1;
    else
        value.name = readQuoted(line, position, lineNumber);
    if (position >= line.size() || line.at(position) != u'=')
        throw RegFormatError(lineNumber, QStringLiteral("\"=\" ontbreekt na de naam van de waarde"));
    ++position;
    // The prefix matches without case, and all the rest of the line must be the hex digits, e.g.
    // dword:0000002a gives 42.
    if (line.mid(position).startsWith(kDwordPrefix, Qt::CaseInsensitive)) {
        const QString digits = line.mid(position + kDwordPrefix.size());
        bool ok = false;
        const quint32 number = digits.toUInt(&ok, 16);
        // Besides toUInt's own check, an empty digit string, more than eight digits and a leading
        // sign are refused.
        if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(u'+') || digits.startsWith(u'-'))
            throw RegFormatError(lineNumber, QStringLiteral("een dword heeft één tot acht hexadecimale cijfers"));
        value.data = number;
        return value;
    }
    value.data = readQuoted(line, position, lineNumber);
    // Anything after the closing quote, even a space, is an error.
    if (position != line.size())
        throw RegFormatError(lineNumber, QStringLiteral("tekst na de waarde"));
    return value;
}

// A later line with the same name in any case replaces the data but keeps the first spelling of
// the name.
void setValue(RegKey& key, RegValue value)
{
    const auto same = std::find_if(key.values.begin(), key.values.end(),
                                   [&](const RegValue& v) { return samePath(v.name, value.name); });
    if (same != key.values.end())
        same->data = std::move(value.data);
    else
        key.values.push_back(std::move(value));
}

}  // namespace

RegKey* Hive::find(const QString& path)
{
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const RegKey& k) { return samePath(k.path, path); });
    return found == keys.end() ? nullptr : &*found;
}

const RegKey* Hive::find(const QString& path) const
{
    return const_cast<Hive*>(this)->find(path);
}

bool Hive::hasSubKeys(const QString& path) const
{
    // The trailing backslash keeps Software\App from counting Software\AppData as a sub-key.
    const QString prefix = path + u'\\';
    return std::any_of(keys.begin(), keys.end(),
                       [&](const RegKey& k) { return k.path.startsWith(prefix, Qt::CaseInsensitive); });
}

bool Hive::exists(const QString& path) const
{
    // A path exists when it is stored itself or implied by a stored descendant, e.g. Software when
    // only Software\App is stored.
    return find(path) != nullptr || hasSubKeys(path);
}

bool isStorableText(const QString& text)
{
    // A line break would split a line of the written file, so such text could not be parsed back.
    return !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(QChar(u'\0'));
}

bool isValidKeyPath(const QString& path)
{
    if (!isStorableText(path))
        return false;
    const QStringList parts = path.split(u'\\');
    // Empty parts reject leading, trailing or doubled backslashes; each part may be at most 255
    // characters.
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) { return !part.isEmpty() && part.size() <= 255; });
}

Hive parseRegText(const QString& text)
{
    Hive hive;
    // Splitting on \n and chopping a trailing \r below accepts both line endings.
    const QStringList lines = text.split(u'\n');
    RegKey* current = nullptr;
    bool headerSeen = false;
    for (int index = 0; index < lines.size(); ++index) {
        const int lineNumber = index + 1;
        QString line = lines.at(index);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A byte-order mark on the first line is dropped before the header test.
        if (index == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty() || line.startsWith(u';'))
            continue;
        if (!headerSeen) {
            if (line != QStringView(kRegHeader) && line != u"REGEDIT4")
                throw RegFormatError(lineNumber, QStringLiteral("het bestand begint niet met de kopregel van een .reg-bestand"));
            headerSeen = true;
            continue;
        }
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']') || !line.mid(1).startsWith(kRoot, Qt::CaseInsensitive))
                throw RegFormatError(lineNumber, QStringLiteral("een sleutel moet de vorm [HKEY_CURRENT_USER\\...] hebben"));
            // Strips "[", the root prefix and "]": [HKEY_CURRENT_USER\Software\App] gives
            // Software\App.
            const QString path = line.mid(1 + kRoot.size(), line.size() - 2 - kRoot.size());
            if (!isValidKeyPath(path))
                throw RegFormatError(lineNumber, QStringLiteral("een sleutelpad heeft een leeg of te lang deel"));
            // A key repeated later in the file reuses its earlier entry, so the values of both
            // sections merge.
            current = hive.find(path);
            if (!current) {
                hive.keys.push_back({path, {}});
                current = &hive.keys.back();
            }
            continue;
        }
        if (!current)
            throw RegFormatError(lineNumber, QStringLiteral("een waarde staat vóór de eerste sleutel"));
        setValue(*current, parseValueLine(line, lineNumber));
    }
    // Reached only when no line was a header: text of whitespace alone is an empty hive, but
    // comments alone fail.
    if (!headerSeen && !text.trimmed().isEmpty())
        throw RegFormatError(1, QStringLiteral("het bestand begint niet met de kopregel van een .reg-bestand"));
    return hive;
}

QString writeRegText(const Hive& hive)
{
    // Each key section is preceded by a blank line.
    QString text = QString::fromUtf16(kRegHeader) + u'\n';
    for (const RegKey& key : hive.keys) {
        text += u'\n' + QStringLiteral("[") + kRoot + key.path + QStringLiteral("]\n");
        for (const RegValue& value : key.values) {
            text += value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
            text += u'=';
            // Dwords are written as eight zero-padded lowercase hex digits, e.g. 42 as
            // dword:0000002a, which parseValueLine reads back.
            if (const auto* number = std::get_if<quint32>(&value.data))
                text += kDwordPrefix + QStringLiteral("%1").arg(*number, 8, 16, QChar(u'0'));
            else
                text += quoted(std::get<QString>(value.data));
            text += u'\n';
        }
    }
    return text;
}

}  // namespace platform::registry
