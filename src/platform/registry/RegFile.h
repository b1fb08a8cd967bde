#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace platform::registry {

// REG_SZ is a text, REG_DWORD a 32-bit number.
using RegData = std::variant<QString, quint32>;

struct RegValue {
    QString name;  // empty: the key's default value ("@")
    RegData data;
};

struct RegKey {
    QString path;  // below HKEY_CURRENT_USER, parts joined by "\"
    std::vector<RegValue> values;
};

// The keys of HKEY_CURRENT_USER as one ".reg" text holds them. Key paths and
// value names compare without regard to case, as the registry does; keys keep
// the order in which they were first stored.
struct Hive {
    std::vector<RegKey> keys;

    RegKey* find(const QString& path);
    const RegKey* find(const QString& path) const;
    // A key exists when it is stored or when a stored key lies below it.
    bool exists(const QString& path) const;
    bool hasSubKeys(const QString& path) const;
};

// A ".reg" text that cannot be read; line is counted from 1.
class RegFormatError : public std::runtime_error {
public:
    RegFormatError(int line, const QString& reason)
        : std::runtime_error(reason.toStdString()), line(line), reason(reason)
    {
    }
    int line;
    QString reason;
};

inline constexpr char16_t kRegHeader[] = u"Windows Registry Editor Version 5.00";

// Reads the text written by writeRegText (and the same format written by
// hand); throws RegFormatError for anything else.
Hive parseRegText(const QString& text);
QString writeRegText(const Hive& hive);

// Whether a key path or value name can be stored: key paths are one or more
// non-empty parts of at most 255 characters; no text may hold a line break or NUL.
bool isValidKeyPath(const QString& path);
bool isStorableText(const QString& text);

}  // namespace platform::registry
