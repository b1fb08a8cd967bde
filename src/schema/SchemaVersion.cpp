/*
 * Compares dotted versions numerically part by part and pads the shorter with zeros, so "1.1"
 * equals "1.1.0" and "1.0.10" follows "1.0.9".
 */
#include "schema/SchemaVersion.h"

#include <QStringList>

namespace schema {

int compareVersions(const QString& left, const QString& right)
{
    const QStringList a = left.split(u'.');
    const QStringList b = right.split(u'.');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[i].toInt() : 0;
        const int y = i < b.size() ? b[i].toInt() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace schema
