/*
 * Brings an empty database to schema 1.0.8 by one of two paths, then adds a single binder type. It
 * throws std::runtime_error if the chosen path reports failure.
 */
#include "support/CreatedDatabase.h"

#include "platform/db/Transaction.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"

#include <stdexcept>

namespace testsupport {

void createAt108(platform::db::Connection& db, bool mySql)
{
    clsSettings settings;
    settings.setDbConnection(&db);
    // On MariaDB the application's schema creation must return 1. On Access the table and index
    // statements run in one transaction, and the version is then recorded through settings bound
    // to db.
    if (mySql) {
        if (modDataBase::fncCreateDb(db, settings, true) != 1)
            throw std::runtime_error("the schema creation did not complete");
    } else {
        platform::db::Transaction transaction(db);
        for (const QString& statement : modDataBase::accessTableStatements() + modDataBase::createIndexStatements())
            db.execute(statement);
        transaction.commit();
        if (!settings.SetSetting("Build", "DbVersion", "1.0.8"))
            throw std::runtime_error("the version could not be recorded");
    }
    db.execute("insert into tblDossierTypes (DossierType, TypeId) values ('Type', 1)");
}

}  // namespace testsupport
