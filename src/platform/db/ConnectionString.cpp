#include "platform/db/ConnectionString.h"

#include "platform/db/DbError.h"

namespace platform::db {
namespace {

// The text itself is never named: it may hold a password.
DbError invalidText()
{
    return DbError(errors::kProviderFailure, QStringLiteral("The connection string is not valid."));
}

}  // namespace

ConnectionString::ConnectionString(const QString& text)
{
    if (!text.contains(u'=')) {
        m_isDataSourceName = true;
        return;
    }
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        if (text.at(pos) == u';' || text.at(pos) == u' ') {
            ++pos;
            continue;
        }
        const qsizetype equals = text.indexOf(u'=', pos);
        if (equals < 0)
            throw invalidText();
        const QString key = text.mid(pos, equals - pos).trimmed().toLower();
        qsizetype next = equals + 1;
        QString value;
        if (next < n && text.at(next) == u'{') {
            // A braced value runs to the first "}" that is not doubled; "}}" stands for "}".
            for (++next;;) {
                const qsizetype close = text.indexOf(u'}', next);
                if (close < 0)
                    throw invalidText();
                value += text.mid(next, close - next);
                next = close + 1;
                if (next < n && text.at(next) == u'}') {
                    value += u'}';
                    ++next;
                    continue;
                }
                break;
            }
            while (next < n && text.at(next) == u' ')
                ++next;
            if (next < n && text.at(next) != u';')
                throw invalidText();
        } else {
            // A bare value is taken exactly as written, blanks included, up to the next ";".
            const qsizetype semicolon = text.indexOf(u';', next);
            const qsizetype end = semicolon < 0 ? n : semicolon;
            value = text.mid(next, end - next);
            next = end;
        }
        // As the driver manager does: the first value of a key counts.
        if (!key.isEmpty() && m_values.find(key) == m_values.end())
            m_values[key] = value;
        pos = next + 1;
    }
}

std::optional<QString> ConnectionString::value(const QString& key) const
{
    const auto found = m_values.find(key.toLower());
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

QStringList ConnectionString::keys() const
{
    QStringList names;
    for (const auto& entry : m_values)
        names << entry.first;
    return names;
}

}  // namespace platform::db
