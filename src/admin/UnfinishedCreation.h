#pragma once

#include "admin/DatabaseFacts.h"

#include <QStringList>

#include <optional>

namespace platform::db {
class Connection;
}

namespace admin {

// What an earlier creation of the application schema on a MySQL server left
// to do: MySQL commits each CREATE at once, so a run cut off part-way leaves
// some of the tables and indexes, and no recorded version.
struct UnfinishedCreation {
    QStringList tables;   // as the catalogue names them
    QStringList indexes;  // "table.index"
};

// The tables and indexes still to make, when the database is such a one:
// some tables of the created schema there, every one of them empty and of the
// created shape, and no version recorded. Nothing for any other database.
std::optional<UnfinishedCreation> findUnfinishedCreation(platform::db::Connection& db, const DatabaseFacts& facts);

// Makes what is missing in the creation's order, then records the version
// as the creation does. Report and continue: each failed statement is shown
// and counted; true when none failed.
bool finishCreation(platform::db::Connection& db, const UnfinishedCreation& unfinished);

}  // namespace admin
