/*
 * Writes a new random UUID, braced and upper-cased, into prmGuid; a null UUID returns -1.
 */
#include "util/modCreateGuid.h"

#include <QUuid>

namespace modCreateGuid {

long fncCreateGuid(QString& prmGuid)
{
    const QUuid guid = QUuid::createUuid();
    if (guid.isNull())
        return -1;
    prmGuid = guid.toString(QUuid::WithBraces).toUpper();
    return 0;
}

}  // namespace modCreateGuid
