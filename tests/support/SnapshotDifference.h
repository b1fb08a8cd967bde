#pragma once

#include <QStringList>

namespace testsupport {

// The lines that come and go between two snapshots, each list once per
// occurrence.
struct Difference {
    QStringList gone;
    QStringList added;
};

inline Difference difference(QStringList before, QStringList after)
{
    Difference result;
    for (const QString& line : before) {
        const qsizetype at = after.indexOf(line);
        if (at < 0)
            result.gone << line;
        else
            after.removeAt(at);
    }
    result.added = after;
    return result;
}

}  // namespace testsupport
