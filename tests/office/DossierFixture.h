#pragma once

#include "platform/db/Connection.h"

namespace testsupport {

// The tables of the dossier look-ups (in the engine's own column types), with one
// dossier ("Klant" 12) whose tab "Documenten"/"Correspondentie" holds the
// tree:  Brief (556)  and the folder Map with  Offerte (555).
void createDossierTables(platform::db::Connection& db);

}  // namespace testsupport
