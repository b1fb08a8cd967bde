#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace platform::db {

// The attributes of an ODBC-style connection string ("key=value;..."; a value
// may be wrapped in braces). A text without any "=" is a data-source name.
// Throws DbError for a text that cannot be read (an unclosed brace).
class ConnectionString {
public:
    explicit ConnectionString(const QString& text);

    bool isDataSourceName() const { return m_isDataSourceName; }
    // Looks a key up without regard to case. A braced value comes back without
    // its braces and with "}}" turned into "}"; a bare one exactly as written.
    std::optional<QString> value(const QString& key) const;
    QString driver() const { return value(QStringLiteral("driver")).value_or(QString()); }
    // The keys present, lower-cased and sorted.
    QStringList keys() const;

private:
    bool m_isDataSourceName = false;
    std::map<QString, QString> m_values;  // keys lower-cased
};

}  // namespace platform::db
