#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

namespace testsupport {

// Gives an empty local database the tables of the oldest Access layout the
// application knows (version "0"): the ten base tables, with tblSettings
// keyed by the column Key and the order columns named Order. A database
// without binders lacks tblDossierTypes.
void createAccessBaseTables(platform::db::Connection& db, bool binder = true);

// What fillAccessBaseRows writes.
struct BaseRows {
    int documents = 20;
    int types = 3;  // binder types (TypeId = 100 + the row's number); none without binders
};

// Rows in every base table: settings under Key, binder types with their
// TypeId, fields with an Order, documents, trees with items, binders
// (tblDossierReference) with relations and db relations. Binder types are
// written only when tblDossierTypes is there. One transaction.
void fillAccessBaseRows(platform::db::Connection& db, const BaseRows& rows = {});

// The settings rows (Section, Key, Value) that fillAccessBaseRows writes.
QStringList baseSettings();

}  // namespace testsupport
