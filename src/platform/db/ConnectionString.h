#pragma once

#include <QString>

#include <map>
#include <optional>

namespace platform::db {

// The attributes of an ODBC-style connection string ("key=value;..."; a value
// may be wrapped in braces). A text without any "=" is a data-source name.
class ConnectionString {
public:
    explicit ConnectionString(const QString& text);

    bool isDataSourceName() const { return m_isDataSourceName; }
    // Looks a key up without regard to case; braces around the value are removed.
    std::optional<QString> value(const QString& key) const;
    QString driver() const { return value(QStringLiteral("driver")).value_or(QString()); }

private:
    bool m_isDataSourceName = false;
    std::map<QString, QString> m_values;  // keys lower-cased
};

}  // namespace platform::db
