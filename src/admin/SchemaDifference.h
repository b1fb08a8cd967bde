#pragma once

#include "schema/SchemaCatalogue.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

namespace admin {

// How a database differs from the shape the catalogue gives its version.
// Names: "table", "table.column", "table.index", as the catalogue spells them
// (extra ones as the database does).
struct SchemaDifference {
    QStringList missingTables;
    QStringList extraTables;
    QStringList missingColumns;
    QStringList extraColumns;
    QStringList missingIndexes;
    QStringList extraIndexes;

    bool isEmpty() const;
    int size() const;
    // One line per difference: "missing table  tblX", "extra column   tblY.Z".
    QStringList lines() const;
    // {"missingTables": [...], "extraTables": [...], ...}
    QJsonObject toJson() const;
};

// The difference of the database from the shape of the version it records
// now (its tables read again). Nothing for a version the catalogue does not know.
SchemaDifference differenceAtRecordedVersion(platform::db::Connection& db);

// Compares the tables, columns and indexes of `db` with the catalogue at
// `version`. A local file may have come by either road (created at 1.0.8, or
// delivered at "0" and upgraded): it is compared with the nearer one.
SchemaDifference compareWithCatalogue(platform::db::Connection& db, schema::Dialect dialect, const QStringList& tables,
                                      const QString& version, bool binder);

}  // namespace admin
