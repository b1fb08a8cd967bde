#include "platform/db/ConnectionString.h"

namespace platform::db {

ConnectionString::ConnectionString(const QString& text)
{
    if (!text.contains(u'=')) {
        m_isDataSourceName = true;
        return;
    }
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype equals = text.indexOf(u'=', pos);
        if (equals < 0)
            break;
        const QString key = text.mid(pos, equals - pos).trimmed().toLower();
        qsizetype valueStart = equals + 1;
        while (valueStart < text.size() && text.at(valueStart) == u' ')
            ++valueStart;
        QString value;
        qsizetype next;
        if (valueStart < text.size() && text.at(valueStart) == u'{') {
            const qsizetype close = text.indexOf(u'}', valueStart);
            const qsizetype end = close < 0 ? text.size() : close;
            value = text.mid(valueStart + 1, end - valueStart - 1);
            const qsizetype semicolon = text.indexOf(u';', end);
            next = semicolon < 0 ? text.size() : semicolon + 1;
        } else {
            const qsizetype semicolon = text.indexOf(u';', valueStart);
            const qsizetype end = semicolon < 0 ? text.size() : semicolon;
            value = text.mid(valueStart, end - valueStart);
            next = end + 1;
        }
        if (!key.isEmpty())
            m_values[key] = value;
        pos = next;
    }
}

std::optional<QString> ConnectionString::value(const QString& key) const
{
    const auto found = m_values.find(key.toLower());
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

}  // namespace platform::db
