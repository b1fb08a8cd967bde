/*
 * Tells Access connections apart by the provider's reported DBMS name, compared lower-cased.
 */
#include "data/General.h"

#include "platform/db/Connection.h"

namespace General {

bool fncIsAccess(const platform::db::Connection* connection)
{
    if (!connection)
        return false;
    return connection->property(QStringLiteral("DBMS Name")).toString().toLower() == u"access";
}

}  // namespace General
