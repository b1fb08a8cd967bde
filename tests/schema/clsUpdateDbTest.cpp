/*
 * Tests the schema upgrade engine end to end. Each test builds a database at a starting version: a
 * base Access-style file at "0", or a MariaDB database created at 1.0.8. It installs a scripted
 * user interface that captures status lines and message boxes, then runs the upgrade through
 * runUpgrade, either fully or up to a stop version. Results are checked against the stored
 * version, the versions written, the busy-window lines, and a Shape of tables, columns and indexes
 * taken from the schema catalogue and compared with the probe helpers' readings. A recording
 * session receives the SQL Server statements so their exact text can be compared; other tests
 * rerun single steps, resume cut runs and feed the chain odd stored versions.
 */
#include "schema/clsUpdateDb.h"

#include "platform/db/BackendRegistry.h"
#include "platform/db/recording/RecordingSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "schema/SchemaCatalogue.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"
#include "support/AccessBaseFile.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"
#include "support/UpgradeRun.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace platform;
using namespace testsupport;

namespace {

// The versions written, in order, by a run that starts at 1.0.8.
const QStringList kVersionsFrom109{"1.0.9", "1.1.0", "1.1.1", "1.1.2", "1.1.3",
                                   "1.1.4", "1.1.5", "1.1.6", "1.1.7", "1.1.8"};
// All 18 versions written by a run from a base file at "0": the eight 1.0.x steps, then the ten
// from 1.0.9 on.
const QStringList kAllVersions = QStringList{"1.0.1", "1.0.2", "1.0.3", "1.0.4", "1.0.5", "1.0.6", "1.0.7", "1.0.8"} +
                                 kVersionsFrom109;

// What the catalogue says a database holds at `version`, in the probe's spelling.
struct Shape {
    // Table names, lower case and sorted.
    QStringList tables;
    // One entry per index as "name on table (col, col)", lower case and sorted; a MySQL prefix
    // length appears as "/n" after its column.
    QStringList indexes;
    // Per lower-case table name, its sorted "column type" entries.
    std::map<QString, QStringList> columns;
};

// Walks the catalogue for the tables, columns and indexes that exist at `version` under the given
// binder flag and road. Names are written in lower case and types go through normalisedType for
// the dialect, so the result compares directly with the probe's readings. For example, on MySQL an
// index indDocGuid on tblDocument over DocGuid with mySqlPrefix 38 becomes "inddocguid on
// tbldocument (docguid/38)".
Shape catalogueShape(const QString& version, bool binder, schema::Road road, schema::Dialect dialect)
{
    Shape shape;
    for (const schema::TableDef* table : schema::tablesAt(version, binder, road)) {
        shape.tables << table->name.toLower();
        QStringList columns;
        for (const schema::ColumnDef* column : schema::columnsAt(*table, version, binder, road))
            columns << schema::nameAt(*column, version, binder, road).toLower() + u' ' +
                           normalisedType(schema::typeWord(*column, dialect));
        // Sorted, so the expected list does not depend on catalogue order.
        columns.sort();
        shape.columns[table->name.toLower()] = columns;
    }
    for (const schema::IndexDef* index : schema::indexesAt(version, binder, road)) {
        QStringList columns;
        for (const QString& column : index->columns())
            columns << column.toLower() +
                           (dialect == schema::Dialect::MySql && index->mySqlPrefix
                                ? "/" + QString::number(index->mySqlPrefix)
                                : QString());
        shape.indexes << index->name.toLower() + " on " + index->table.toLower() + " (" + columns.join(", ") + ")";
    }
    shape.tables.sort();
    shape.indexes.sort();
    return shape;
}

// Uses EXPECT rather than ASSERT, so one run reports every differing table. Only tables listed in
// the expected columns map get their columns checked.
void expectShape(db::Connection& db, const Shape& expected)
{
    EXPECT_EQ(tableNames(db), expected.tables);
    for (const auto& [table, columns] : expected.columns)
        EXPECT_EQ(columnShapes(db, table), columns) << table.toStdString();
    EXPECT_EQ(indexShapes(db), expected.indexes);
}

// The first field of every row as text, in the query's order.
QStringList column(db::Connection& db, const QString& query)
{
    db::Recordset rows = db.openRecordset(query);
    QStringList values;
    for (; !rows.eof(); rows.moveNext())
        values << textOf(rows.field(0).value());
    return values;
}

bool isGuid(const QString& text)
{
    static const QRegularExpression form(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    return form.match(text).hasMatch();
}

// The busy window of every step from 1.0.9 on, "caption: text", in order.
const QStringList kBusyLinesFrom109{
    "Bezig met bijwerken van tabellen: Bezig met aanmaken vertaaltabel",
    "Bezig met bijwerken van tabellen: Bezig met vullen van vertaaltabel",
    "Bezig met bijwerken van tabellen: Bezig met bijwerken van versienummer",
    "Bezig met bijwerken van tabellen: Bezig met vullen van vertaaltabel",
    "Bezig met bijwerken van tabellen: Bezig met bijwerken van versienummer",
    "Bezig met bijwerken van tabellen: Bezig met vullen van vertaaltabel",
    "Bezig met bijwerken van tabellen: Bezig met aanmaken van indexes",
    "Bezig met bijwerken van tabellen: Bezig met bijwerken van versienummer",
    "Bezig met bijwerken van tabellen: Aanmaken upload",
    "Bezig met bijwerken van tabellen: Bezig met bijwerken van versienummer",
    "Bezig met bijwerken van tabellen: Aanmaken upload tabellen",
    "Bezig met bijwerken van tabellen: Bezig met aanmaken van indexen",
    "Bezig met bijwerken van tabellen: Bezig met bijwerken van versienummer",
    "Bezig met bijwerken van tabellen: Bezig met aanmaken van vertalingen",
    "Bezig met bijwerken van tabellen: Bezig met bijwerken van versienummer",
    "Bezig met bijwerken van tabellen: Toevoegen Id field",
    "Bezig met bijwerken van tabellen: Bezig met bijwerken van versienummer",
    "Bezig met bijwerken van checklist: Toevoegen GUID field",
    "Bezig met bijwerken van checklist: Vullen GUID field",
    "Bezig met bijwerken van checklist: Bezig met bijwerken van versienummer",
    "Bezig met bijwerken van Documenten: Vullen GUID field",
    "Bezig met bijwerken van Documenten: Bezig met bijwerken van versienummer",
    "Bezig met aanmaken van Document Extra Info: Tabel aanmaken",
    "Bezig met aanmaken van Document Extra Info: Bezig met bijwerken van versienummer",
};

// Without binders 1.1.6 fills nothing and 1.1.7 shows no window.
QStringList kBusyLinesFrom109WithoutBinders()
{
    // removeAll matches the whole "caption: text" line. Only the Documenten version-number line
    // goes, and the version-number lines under other captions stay. The 24 lines become 21.
    QStringList lines = kBusyLinesFrom109;
    lines.removeAll("Bezig met bijwerken van checklist: Vullen GUID field");
    lines.removeAll("Bezig met bijwerken van Documenten: Vullen GUID field");
    lines.removeAll("Bezig met bijwerken van Documenten: Bezig met bijwerken van versienummer");
    return lines;
}

// The caption shared by the conversion steps up to 1.0.8.
const QString kConverting = "Bezig met overzetten van gegevens: ";
// The status lines, in order, of the steps from "0" through 1.0.8 on a binder base file. The same
// text can recur, since each step shows its own lines.
const QStringList kBusyLines106To108Binder{
    kConverting + "Bezig met omvormen van instellingen",
    kConverting + "Bezig met omvormen van DbRelaties",
    kConverting + "Bezig met omvormen van checklistvelden",
    kConverting + "Bezig met omvormen van referentievelden",
    kConverting + "Bezig met omvormen van velden",
    kConverting + "Bezig met omvormen van tab's",
    kConverting + "Bezig met omvormen van Tab's",
    kConverting + "Bezig met omvormen van schermen",
    kConverting + "Bezig met omvormen van scherminstellingen",
    kConverting + "Bezig met omvormen van referenties",
    kConverting + "Bezig met omvormen van Relaties",
    kConverting + "Bezig met omvormen van tab's",
    kConverting + "Bezig met omvormen van types",
    kConverting + "Bezig met omvormen van tab's",
    kConverting + "Bezig met omvormen van documenten",
    kConverting + "Bezig met omvormen van Tree's",
    kConverting + "Bezig met omvormen van Items",
    kConverting + "Bezig met aanmaken van indexes",
    kConverting + "Bezig met bijwerken van versienummer",
    kConverting + "Bezig met omvormen van Relaties",
    kConverting + "Bezig met bijwerken van versienummer",
    "Bezig met bijwerken van tabellen: Bezig met toevoegen rechten",
    "Bezig met bijwerken van tabellen: Bezig met bijwerken van versienummer",
};
// The same steps without binders: the conversions of velden, tab's, schermen, scherminstellingen,
// referenties and types show no line.
const QStringList kBusyLines106To108WithoutBinders{
    kConverting + "Bezig met omvormen van instellingen",
    kConverting + "Bezig met omvormen van DbRelaties",
    kConverting + "Bezig met omvormen van checklistvelden",
    kConverting + "Bezig met omvormen van referentievelden",
    kConverting + "Bezig met omvormen van Relaties",
    kConverting + "Bezig met omvormen van documenten",
    kConverting + "Bezig met omvormen van Tree's",
    kConverting + "Bezig met omvormen van Items",
    kConverting + "Bezig met aanmaken van indexes",
    kConverting + "Bezig met bijwerken van versienummer",
    kConverting + "Bezig met omvormen van Relaties",
    kConverting + "Bezig met bijwerken van versienummer",
    "Bezig met bijwerken van tabellen: Bezig met toevoegen rechten",
    "Bezig met bijwerken van tabellen: Bezig met bijwerken van versienummer",
};

// What a database holds at `version` after a run of the upgrade: on an
// Access file the settings store has already turned Key into SKey, because
// the engine reads the version through it before the first step.
Shape shapeAfterUpgradeRun(const QString& version, Engine engine, bool binder = true)
{
    // MariaDB databases in these tests come from schema creation, so they follow the Created road
    // in MySQL spelling; every other engine starts from the Access base file.
    if (engine == Engine::MariaDb)
        return catalogueShape(version, binder, schema::Road::Created, schema::Dialect::MySql);
    Shape shape = catalogueShape(version, binder, schema::Road::AccessFile, schema::Dialect::Access);
    // The pattern matches only an entry beginning "key ", so "key <type>" becomes "skey <type>".
    // The list is sorted again because the renamed entry may move.
    shape.columns["tblsettings"].replaceInStrings(QRegularExpression("^key "), "skey ");
    shape.columns["tblsettings"].sort();
    return shape;
}

// ---------------------------------------------------------------------------
// A delivered Access file, version "0", brought to 1.1.8 on the local file.

class AccessFileUpgrade : public ::testing::TestWithParam<bool> {
protected:
    // A fresh local file per test, built as the base file at version "0" according to the binder
    // parameter.
    void SetUp() override
    {
        database = std::make_unique<TestDatabase>(Engine::LocalFile);
        db.open(database->connectionString());
        makeAccessBaseDatabase(db, binder());
    }
    // The suite parameter: true builds, and expects, a binder database.
    bool binder() const { return GetParam(); }

    // Declared before `installed`, so the scripted interface is built first and destroyed last,
    // outliving its installation.
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    std::unique_ptr<TestDatabase> database;
    db::Connection db;
};

TEST_P(AccessFileUpgrade, ReachesTheShapeOfTheCatalogueWithTheDataMoved)
{
    // A full run from "0" must return 0, write all 18 versions and show no message box.
    const UpgradeOutcome outcome = runUpgrade(db);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.versionsWritten, kAllVersions);
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
    EXPECT_EQ(storedVersion(db), "1.1.8");
    // The busy lines of the whole run are the 1.0.x steps followed by the steps from 1.0.9 on,
    // each list picked by the binder flag.
    EXPECT_EQ(scripted.statusLines(),
              (binder() ? kBusyLines106To108Binder : kBusyLines106To108WithoutBinders) +
                  (binder() ? kBusyLinesFrom109 : kBusyLinesFrom109WithoutBinders()));

    expectShape(db, catalogueShape("1.1.8", binder(), schema::Road::AccessFile, schema::Dialect::Access));

    // Settings under SKey, with the former Key's texts.
    QStringList settings =
        column(db, "select Section || '|' || SKey || '|' || Value from tblSettings where Section <> 'Build'");
    // Both sides are sorted because the select has no ORDER BY. The Build section is left out
    // because the run writes its version there.
    settings.sort();
    QStringList expectedSettings = baseSettings();
    expectedSettings.sort();
    EXPECT_EQ(settings, expectedSettings);

    // Copy columns equal the key.
    QStringList copies{"tblDocument|Id|DocId", "tblDossierDbRelation|DossierId|DbRelId", "tblDossierRelations|Id|RelId",
                       "tblTree|Id|TreeId", "tblTreeItem|Id|TreeItemId"};
    // These copy columns are checked on binder databases only.
    if (binder())
        copies << "tblDossierReference|Id|RefId" << "tblDossierTypes|Id|TypeId" << "tblDossierTabs|Id|TabId";
    // Each entry reads "table|key|copy". For "tblTree|Id|TreeId", the rows with TreeId = Id must
    // number all rows. The table must also be non-empty, so the equality cannot hold trivially.
    for (const QString& copy : copies) {
        const QStringList parts = copy.split('|');
        EXPECT_EQ(rowCount(db, "select * from " + parts[0] + " where " + parts[2] + " = " + parts[1]),
                  rowCount(db, "select * from " + parts[0]))
            << copy.toStdString();
        EXPECT_GT(rowCount(db, "select * from " + parts[0]), 0) << copy.toStdString();
    }

    // The order of the fields moved to intOrder on a binder database only.
    const QString orderColumn = binder() ? "intOrder" : "[Order]";
    // Read in Id order, the four fields must hold 10, 20, 30 and 40.
    EXPECT_EQ(column(db, "select " + orderColumn + " from tblDossierFields order by Id"),
              (QStringList{"10", "20", "30", "40"}));

    // 590 equals the translation inserts the SQL Server test counts: 449 + 83 + 37 + 15 + 6.
    EXPECT_EQ(rowCount(db, "select * from tblTranslations"), 590);
    if (binder()) {
        // One default tab per type, made from the TypeId that the base file held.
        EXPECT_EQ(column(db, "select DossierTypeId || '|' || TabDescription || '|' || TabType || '|' || intOrder "
                             "from tblDossierTabs order by Id"),
                  (QStringList{"101|Dossier|Dossiertype|1", "102|Dossier|Dossiertype|1", "103|Dossier|Dossiertype|1"}));
        // Each of the 20 documents gets a GUID, and the set size shows that no two are equal.
        const QStringList guids = column(db, "select DocGuid from tblDocument");
        EXPECT_EQ(guids.size(), 20);
        for (const QString& guid : guids)
            EXPECT_TRUE(isGuid(guid)) << guid.toStdString();
        EXPECT_EQ(QSet<QString>(guids.begin(), guids.end()).size(), guids.size());
    } else {
        // Without binders no GUID fill runs, so all 20 stay null; count(*) comes back as the text
        // "20".
        EXPECT_EQ(column(db, "select count(*) from tblDocument where DocGuid is null"), QStringList{"20"});
    }
}

// For each version, a fresh base file is stopped right there and must match the catalogue at that
// version.
TEST_P(AccessFileUpgrade, HoldsTheShapeOfTheCatalogueAtEveryVersion)
{
    for (const QString& version : kAllVersions) {
        SCOPED_TRACE("stopped at " + version.toStdString());
        TestDatabase fresh(Engine::LocalFile);
        db::Connection target;
        target.open(fresh.connectionString());
        makeAccessBaseDatabase(target, binder());
        // The second argument ends the run once that version is written.
        runUpgrade(target, version);
        EXPECT_EQ(storedVersion(target), version);
        expectShape(target, shapeAfterUpgradeRun(version, Engine::LocalFile, binder()));
    }
}

// Names the two instances Binder and WithoutBinders instead of numbering them.
INSTANTIATE_TEST_SUITE_P(BinderOrNot, AccessFileUpgrade, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Binder" : "WithoutBinders"); });

// ---------------------------------------------------------------------------
// A MariaDB database made by the schema creation at 1.0.8, brought to 1.1.8.

class CreatedDatabaseUpgrade : public ::testing::Test {
protected:
    // The interface is installed only while the database is created, so anything shown then is
    // captured; the test installs it again for the run.
    void SetUp() override
    {
        VELODRIX_REQUIRE_MARIADB();
        const ui::ScopedUserInterface quiet{scripted};
        database = std::make_unique<TestDatabase>(Engine::MariaDb);
        db.open(database->connectionString());
        clsSettings settings;
        settings.setDbConnection(&db);
        // fncCreateDb must return 1. The new database stands at 1.0.8, so the run begins with
        // 1.0.9.
        ASSERT_EQ(modDataBase::fncCreateDb(db, settings, true), 1);
        // Five documents and one dossier type, so the fills and copies have rows to work on.
        for (int i = 1; i <= 5; ++i)
            db.execute(QString("insert into tblDocument (Description, DocId) values ('Document %1', %1)").arg(i));
        db.execute("insert into tblDossierTypes (DossierType, TypeId) values ('Type', 1)");
    }

    ui::ScriptedUserInterface scripted;
    std::unique_ptr<TestDatabase> database;
    db::Connection db;
};

TEST_F(CreatedDatabaseUpgrade, ReachesTheShapeOfTheCatalogueOnMariaDb)
{
    ui::ScopedUserInterface installed{scripted};
    // Lines captured during SetUp are skipped: only the lines that follow them are compared.
    const QStringList linesBefore = scripted.statusLines();
    const UpgradeOutcome outcome = runUpgrade(db);
    EXPECT_EQ(outcome.versionsWritten, kVersionsFrom109);
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
    // MySQL commits at each CREATE INDEX: 1.1.1 makes its indexes before its rows.
    QStringList busyLines = kBusyLinesFrom109;
    // Positions 5 and 6 hold 1.1.1's fill line and its index line; swapping them puts the index
    // line first.
    busyLines.swapItemsAt(5, 6);
    EXPECT_EQ(scripted.statusLines().mid(linesBefore.size()), busyLines);
    EXPECT_EQ(storedVersion(db), "1.1.8");

    const Shape expected = catalogueShape("1.1.8", true, schema::Road::Created, schema::Dialect::MySql);
    // 26 tables at 1.1.8 on a binder database created for MySQL.
    EXPECT_EQ(expected.tables.size(), 26);
    expectShape(db, expected);
    // Spelled out: GUID columns are TEXT with an index over 38 characters.
    EXPECT_TRUE(columnShapes(db, "tblDocument").contains("docguid TEXT"));
    EXPECT_TRUE(indexShapes(db).contains("inddocguid on tbldocument (docguid/38)"));
    EXPECT_TRUE(indexShapes(db).contains("indcheckguid on tblchecklistreffields (clguid/38)"));
    // indRefVal10 is gone: the 1.1.5 step drops it, as the SQL Server statement list also shows.
    EXPECT_FALSE(indexShapes(db).join('\n').contains("indrefval10"));
    // information_schema lists the primary key as an index named PRIMARY. Two distinct names per
    // UpLink table therefore mean the key plus one further index. Table names are given in lower
    // case.
    for (const QString table : {"tblCheckListRefFieldsUpLink", "tblDocumentUpLink", "tblDossierDbRelationUpLink",
                                 "tblDossierReferenceUpLink", "tblDossierRefTabsUpLink", "tblDossierRelationsUpLink",
                                 "tblTreeUpLink", "tblTreeItemUpLink"})
        EXPECT_EQ(column(db, "select count(distinct index_name) from information_schema.statistics where "
                             "table_schema = database() and table_name = '" + table.toLower() + "'"),
                  QStringList{"2"})
            << table.toStdString();

    EXPECT_EQ(rowCount(db, "select * from tblTranslations"), 590);
    // The doubled quote in the SQL literal is one quote in the data, so this checks that a key
    // containing an apostrophe was stored intact.
    EXPECT_EQ(rowCount(db, "select * from tblTranslations where strKey = 'pagina''s' and UK = 'pages'"), 1);
    // A key with double quotes and $ and % signs must also arrive unchanged in strKey and NL.
    EXPECT_EQ(rowCount(db, "select * from tblTranslations where strKey = 'Dossier van \"$%$\"' and "
                           "NL = 'Dossier van \"$%$\"'"),
              1);
    // Every document inserted in SetUp now holds a GUID.
    for (const QString& guid : column(db, "select DocGuid from tblDocument"))
        EXPECT_TRUE(isGuid(guid)) << guid.toStdString();
}

// ---------------------------------------------------------------------------
// SQL Server: the statements of 1.0.8 -> 1.1.8 as a recording server receives them.

std::shared_ptr<db::recording::Script> sqlServerAt(const QString& version)
{
    // The script lists three tables and answers each statement through the callback. Any statement
    // other than the Build read gets an empty result.
    auto script = std::make_shared<db::recording::Script>();
    script->tables = {{"tblSettings", "TABLE"}, {"tblDossierTypes", "TABLE"}, {"tblDocument", "TABLE"}};
    // Held by shared pointer, so every copy of the callback sees the same stored version across
    // statements.
    auto stored = std::make_shared<QString>(version);
    script->answer = [stored](const QString& statement) {
        db::ResultTable result;
        static const QRegularExpression write("^update tblSettings set Value = '([^']*)'");
        // An update of the settings' Value records the new version, for example "1.0.9", so the
        // next Build read returns it.
        if (const auto match = write.match(statement); match.hasMatch())
            *stored = match.captured(1);
        if (statement.startsWith("Select * from tblSettings where Section = 'Build'")) {
            result.columns = {{"Id", 3, "tblSettings", "Id"}, {"Value", 129, "tblSettings", "Value"}};
            result.rows = {{1, *stored}};
        }
        return result;
    };
    return script;
}

TEST(SqlServerUpgrade, SendsTheSqlServerFormsInOrder)
{
    auto script = sqlServerAt("1.0.8");
    // While this object is in scope, connections opened with the SQL Server driver go to a
    // RecordingSession on the script, which records each statement.
    const db::ScopedDriver driver("SQL Server", db::recording::RecordingSession::factory(script));
    db::Connection db;
    db.open("driver={SQL Server};server=s;database=d");
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    EXPECT_EQ(runUpgrade(db).versionsWritten, kVersionsFrom109);

    // Builds the exact text of a version write, double space included, because statements are
    // compared literally.
    auto version = [](const char* v) {
        return QString("update tblSettings set Value = '%1' WHERE  Section = 'Build' and sKey = 'DbVersion'").arg(v);
    };
    // Every schema statement from 1.0.8 to 1.1.8 in sending order. Translation inserts, German
    // updates and Build reads are left out here and handled by the loop below.
    const QStringList expected{
        "CREATE TABLE tblTranslations (Id INTEGER Identity(1000,1)  CONSTRAINT IdTranslations PRIMARY KEY, "
        "strKey CHAR(255),NL CHAR(255),UK CHAR(255),GE CHAR(255),FR CHAR(255) )",
        version("1.0.9"),
        version("1.1.0"),
        "CREATE INDEX indChecklistFields on tblChecklistFields (Id)",
        "CREATE INDEX indChecklistRefFields on tblChecklistRefFields (Id)",
        "CREATE INDEX indTabChecklistRefFields on tblChecklistRefFields (TabRefId)",
        "CREATE INDEX indDossierFields on tblDossierFields (DossierId)",
        "CREATE INDEX indDossierRefTabs on tblDossierReftabs (DossierReferenceId)",
        "CREATE INDEX indRelDossierId on tblDossierRelations (DossierId)",
        "CREATE INDEX indRelTreeId on tblDossierRelations (TreeId)",
        "CREATE INDEX indtabdossierid on tblDossierTabs (DossierTypeId)",
        "CREATE INDEX indscreensettingsScreenId on tblscreensettings (ScreenId)",
        "CREATE INDEX indstrKey on tblTranslations (strKey)",
        "CREATE INDEX indParentId on tblTreeItem (parentId)",
        version("1.1.1"),
        "ALTER TABLE tblDossierRefTabs ADD TabChanged CHAR(1) ",
        version("1.1.2"),
        "CREATE TABLE tblCheckListRefFieldsUpLink (Id INTEGER Identity(1000,1)  CONSTRAINT idCheckListRefFieldsUpLink "
        "PRIMARY KEY, RefGuid CHAR(38), RefId INTEGER, ServerRefId INTEGER )",
        "CREATE TABLE tblDocumentUpLink (Id INTEGER Identity(1000,1)  CONSTRAINT IdDocumentFieldsUpLink PRIMARY KEY, "
        "RefGuid CHAR(38), RefId INTEGER, ServerRefId INTEGER )",
        "CREATE TABLE tblDossierDbRelationUpLink (Id INTEGER Identity(1000,1)  CONSTRAINT IdDossierDbRelationUpLink "
        "PRIMARY KEY, RefGuid CHAR(38), RefId INTEGER, ServerRefId INTEGER )",
        "CREATE TABLE tblDossierReferenceUpLink (Id INTEGER Identity(1000,1)  CONSTRAINT IdDossierReferenceUpLink "
        "PRIMARY KEY, RefGuid CHAR(38), RefId INTEGER, ServerRefId INTEGER )",
        "CREATE TABLE tblDossierRefTabsUpLink (Id INTEGER Identity(1000,1)  CONSTRAINT IdDossierRefTabsUpLink "
        "PRIMARY KEY, RefGuid CHAR(38), RefId INTEGER, ServerRefId INTEGER )",
        "CREATE TABLE tblDossierRelationsUpLink (Id INTEGER Identity(1000,1)  CONSTRAINT IdDossierRelationsUpLink "
        "PRIMARY KEY, RefGuid CHAR(38), RefId INTEGER, ServerRefId INTEGER )",
        "CREATE TABLE tblTreeUpLink (Id INTEGER Identity(1000,1)  CONSTRAINT IdTreeUpLink PRIMARY KEY, "
        "RefGuid CHAR(38), RefId INTEGER, ServerRefId INTEGER )",
        "CREATE TABLE tblTreeItemUpLink (Id INTEGER Identity(1000,1)  CONSTRAINT IdTreeItemUpLink PRIMARY KEY, "
        "RefGuid CHAR(38), RefId INTEGER, ServerRefId INTEGER )",
        "CREATE INDEX indCheckListRefFieldsUpLink on tblCheckListRefFieldsUpLink (RefGuid , RefId )",
        "CREATE INDEX indDocumentUpLink on tbldocumentUpLink (RefGuid , RefId )",
        "CREATE INDEX indDossierDbRelationUpLink on tblDossierdbRelationUpLink (RefGuid , RefId )",
        "CREATE INDEX indDossierReferenceUpLink on tblDossierReferenceUpLink (RefGuid , RefId )",
        "CREATE INDEX indDossierRefTabsUpLink on tblDossierRefTabsUpLink (RefGuid , RefId )",
        "CREATE INDEX indDossierRelationsUpLink on tblDossierRelationsUpLink (RefGuid , RefId )",
        "CREATE INDEX indTreeUpLink on tblTreeUpLink (RefGuid , RefId )",
        "CREATE INDEX indTreeItemUpLink on tblTreeItemUpLink (RefGuid , RefId )",
        "ALTER TABLE tblDossierreference ADD DossierIdText CHAR(100)",
        version("1.1.3"),
        version("1.1.4"),
        "ALTER TABLE tblTreeItem ADD TreeItemGuid Char(38)",
        "CREATE INDEX indtreeItemGuid on tblTreeItem (TreeItemGuid)",
        "ALTER TABLE tblDocument ADD DocGuid Char(38)",
        "CREATE INDEX indDocGuid on tblDocument (DocGuid)",
        "ALTER TABLE tblDossierDbRelation ADD DbRelGuid Char(38)",
        "CREATE INDEX indDbRelGuid on tblDossierDbRelation (DbRelGuid)",
        "ALTER TABLE tblDossierReference ADD RefGuid Char(38)",
        "DROP INDEX tblDossierReference.indRefVal10",
        "CREATE INDEX indRefGuid on tblDossierReference (RefGuid)",
        "ALTER TABLE tblDossierRefTabs ADD RefTabGuid Char(38)",
        "CREATE INDEX indRefTabGuid on tblDossierRefTabs (RefTabGuid)",
        "ALTER TABLE tblDossierTabs ADD  TabGuid Char(38)",
        "CREATE INDEX indTabGuid on tblDossierTabs (TabGuid)",
        "ALTER TABLE tblDossierTypes ADD TypeGuid Char(38)",
        "CREATE INDEX indTypeGuid on tblDossierTypes (TypeGuid)",
        "ALTER TABLE tblScreens ADD ScreenGuid Char(38)",
        "CREATE INDEX indScreenGuid on tblScreens (ScreenGuid)",
        "ALTER TABLE tblScreenSettings ADD ScreenSettingsGuid Char(38)",
        "CREATE INDEX indScreenSettingsGuid on tblScreenSettings (ScreenSettingsGuid)",
        "ALTER TABLE tblDossierRelations ADD RelGuid Char(38)",
        "CREATE INDEX indRelGuid on tblDossierRelations (RelGuid)",
        "ALTER TABLE tblTree ADD TreeGuid Char(38)",
        "CREATE INDEX indTreeGuid on tblTree (TreeGuid)",
        version("1.1.5"),
        "ALTER TABLE tblCheckListRefFields ADD clGuid Char(38)",
        "CREATE INDEX indCheckGuid on tblChecklistRefFields  (CLGuid)",
        "SELECT TOP 1000 \"Id\" FROM \"tblChecklistReffields\" ORDER BY \"Id\"",
        version("1.1.6"),
        "SELECT TOP 1000 \"Id\" FROM \"tblDocument\" WHERE (\"DocGuid\" IS NULL) ORDER BY \"Id\"",
        version("1.1.7"),
        "CREATE TABLE tblDocExtraInfo(Id INTEGER Identity(1000,1)  CONSTRAINT IdDocExtraInfo PRIMARY KEY, "
        "DocId INTEGER ,SendTo CHAR(255),SendFrom CHAR(255),SendOn CHAR(255),RecievedOn CHAR(255) , "
        "NrOfAttatchements INTEGER)",
        "CREATE INDEX indDocExId on tblDocExtraInfo(DocId )",
        version("1.1.8"),
    };
    QStringList schemaStatements;
    int inserts = 0;
    int germanUpdates = 0;
    // Sorts each recorded statement. Translation inserts and GE updates are only counted, Build
    // reads are dropped, and the rest are kept in order for the exact comparison.
    for (const QString& statement : script->statements) {
        if (statement.startsWith("insert into tblTranslations (strKey,NL,UK"))
            ++inserts;
        else if (statement.startsWith("update tblTranslations set GE = '"))
            ++germanUpdates;
        else if (!statement.startsWith("Select * from tblSettings where Section = 'Build'"))
            schemaStatements << statement;
    }
    EXPECT_EQ(schemaStatements, expected);
    // The translation inserts of the steps, 590 in all, the same as the row count the other tests
    // expect.
    EXPECT_EQ(inserts, 449 + 83 + 37 + 15 + 6);
    // The updates that set the GE column, 584 in all.
    EXPECT_EQ(germanUpdates, 584);
}

TEST(SqlServerUpgrade, AnUnreadableTableListCountsAsABinderDatabase)
{
    // Starts at 1.1.4 with a failing table list. The run must still write the last four versions
    // and send binder statements such as the RefGuid column and the DocGuid fill.
    auto script = sqlServerAt("1.1.4");
    script->failTableList = true;
    const db::ScopedDriver driver("SQL Server", db::recording::RecordingSession::factory(script));
    db::Connection db;
    db.open("driver={SQL Server};server=s;database=d");
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    EXPECT_EQ(runUpgrade(db).versionsWritten, (QStringList{"1.1.5", "1.1.6", "1.1.7", "1.1.8"}));
    EXPECT_TRUE(script->statements.contains("ALTER TABLE tblDossierReference ADD RefGuid Char(38)"));
    EXPECT_TRUE(script->statements.contains(
        "SELECT TOP 1000 \"Id\" FROM \"tblDocument\" WHERE (\"DocGuid\" IS NULL) ORDER BY \"Id\""));
}

// ---------------------------------------------------------------------------
// The version chain on both engines.

class VersionChain : public EngineTest {
protected:
    // A binder database that records `value` (without a row when it is nullopt).
    void recordVersion(db::Connection& target, const std::optional<QString>& value)
    {
        // On MySQL the database is created at 1.0.8, and its version is then set or removed.
        // Deleting all of tblSettings leaves no version row.
        if (onMySql()) {
            clsSettings settings;
            settings.setDbConnection(&target);
            modDataBase::fncCreateDb(target, settings, true);
            if (value)
                settings.SetSetting("Build", "DbVersion", *value);
            else
                target.execute("delete from tblSettings");
        } else {
            // On the local file the base file holds no version row, so a version is inserted under
            // the base file's Key column.
            makeAccessBaseDatabase(target, true);
            if (value)
                target.execute("insert into tblSettings (Section, [Key], [Value]) values ('Build', 'DbVersion', '" +
                               *value + "')");
        }
    }
};

TEST_P(VersionChain, RunsFromTheStoredVersionOnly)
{
    struct Case {
        std::optional<QString> stored;
        QStringList writes;
        QString finalVersion;
        bool localFileOnly;
    };
    // " 1.0.8 " with spaces runs from 1.0.9 to 1.1.8. "1.1.8", "2.0", "1.0.10" and the empty
    // string write nothing and keep their text.
    const Case cases[] = {
        {std::nullopt, kAllVersions, "1.1.8", true},  // no row: from "0"
        {"1.1.8", {}, "1.1.8", false},
        {"2.0", {}, "2.0", false},
        {"1.0.10", {}, "1.0.10", false},
        {" 1.0.8 ", kVersionsFrom109, "1.1.8", false},
        {"", {}, "", false},
    };
    for (const Case& c : cases) {
        // The no-row case runs only on the local file.
        if (c.localFileOnly && onMySql())
            continue;
        SCOPED_TRACE(c.stored ? ("stored '" + *c.stored + "'").toStdString() : std::string("no version row"));
        ui::ScriptedUserInterface scripted;
        ui::ScopedUserInterface installed{scripted};
        TestDatabase fresh(GetParam());
        db::Connection target;
        target.open(fresh.connectionString());
        recordVersion(target, c.stored);
        // Captured before the run, so a case that writes nothing can be shown to touch neither the
        // tables nor the busy window.
        const QStringList tablesBefore = tableNames(target);
        const auto linesBefore = scripted.statusLines().size();

        const UpgradeOutcome outcome = runUpgrade(target);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.versionsWritten, c.writes);
        EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
        EXPECT_EQ(storedVersion(target), c.finalVersion);
        if (c.writes.isEmpty()) {
            EXPECT_EQ(tableNames(target), tablesBefore);
            EXPECT_EQ(scripted.statusLines().size(), linesBefore);
        }
    }
}

INSTANTIATE_ON_ENGINES(VersionChain);

// A dossier type without a TypeId makes a step fail. The run ends with one box and writes no
// version.
TEST(VersionChainOnAccessFile, NullTypeIdStopsTheRunWithTheEngineMessage)
{
    TestDatabase database(Engine::LocalFile);
    db::Connection db;
    db.open(database.connectionString());
    makeAccessBaseDatabase(db, true);
    db.execute("insert into tblDossierTypes (DossierType) values ('No TypeId')");
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};

    const UpgradeOutcome outcome = runUpgrade(db);
    EXPECT_TRUE(outcome.versionsWritten.isEmpty());
    // Exactly one interface call: the error box.
    ASSERT_EQ(scripted.calls().size(), 1u);
    const auto& box = scripted.calls().front();
    EXPECT_EQ(box.title, "Error in fncUpdateDb");
    EXPECT_EQ(box.style, 16);
    // The text must end in the error number in parentheses, and the length check requires a
    // message before it.
    EXPECT_TRUE(box.text.endsWith(" (-2147467259)")) << box.text.toStdString();
    EXPECT_GT(box.text.size(), QString(" (-2147467259)").size());
    // No version was written, so the stored version still reads "none".
    EXPECT_EQ(storedVersion(db), "none");
    // The step's own changes went with it: the next run starts it afresh.
    EXPECT_FALSE(tableNames(db).contains("tbldossiertabs"));
}

// ---------------------------------------------------------------------------
// Steps run again.

// A binder database at `version` on the engine: an Access base file brought
// there on the local file, a database created at 1.0.8 on MariaDB.
void bringTo(db::Connection& db, Engine engine, const QString& version)
{
    // On MariaDB the database is created at 1.0.8 with five documents; on the local file it is the
    // binder base file at "0".
    if (engine == Engine::MariaDb) {
        clsSettings settings;
        settings.setDbConnection(&db);
        modDataBase::fncCreateDb(db, settings, true);
        for (int i = 1; i <= 5; ++i)
            db.execute(QString("insert into tblDocument (Description) values ('Document %1')").arg(i));
    } else {
        makeAccessBaseDatabase(db, true);
    }
    const QString start = engine == Engine::MariaDb ? "1.0.8" : "0";
    // Runs only when the target differs from the start, stopping once the target is written.
    if (version != start)
        runUpgrade(db, version);
}

// Holds an engine for calling single steps on a database already brought to 1.1.8.
class StepAgain : public EngineTest {
protected:
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    clsUpdateDb engine;
};

TEST_P(StepAgain, GuidFillsAndSeedRows)
{
    bringTo(db, GetParam(), "1.1.8");
    engine.setDbConnection(&db);
    QString version;

    // 1.1.7 again keeps every DocGuid and fills only those that are empty.
    const QString firstId = column(db, "select min(Id) from tblDocument").front();
    // Nulls the GUID of the lowest Id; the other GUIDs are kept to prove the step leaves them
    // alone.
    db.execute("update tblDocument set DocGuid = null where Id = " + firstId);
    const QStringList kept = column(db, "select DocGuid from tblDocument where DocGuid is not null order by Id");
    // Calling the 1.1.7 step directly sets version to "1.1.7"; the second argument is the binder
    // flag.
    engine.fncUpTo117(version, true);
    EXPECT_EQ(version, "1.1.7");
    QStringList after = column(db, "select DocGuid from tblDocument order by Id");
    EXPECT_TRUE(isGuid(after.front())) << after.front().toStdString();
    EXPECT_EQ(after.mid(1), kept);
    // A second call finds no empty GUID and changes nothing.
    engine.fncUpTo117(version, true);
    EXPECT_EQ(column(db, "select DocGuid from tblDocument order by Id"), after);

    // 1.1.6 again gives every checklist row a new GUID.
    for (int i = 1; i <= 3; ++i)
        db.execute(QString("insert into tblCheckListRefFields (TabRefId, FieldDescription) values (%1, 'Check %1')").arg(i));
    // This step overwrites every GUID, so two calls give each of the three rows two different
    // GUIDs.
    engine.fncUpTo116(version, true);
    const QStringList first = column(db, "select clGuid from tblCheckListRefFields order by Id");
    engine.fncUpTo116(version, true);
    const QStringList second = column(db, "select clGuid from tblCheckListRefFields order by Id");
    ASSERT_EQ(first.size(), 3);
    ASSERT_EQ(second.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(isGuid(first[i]) && isGuid(second[i])) << first[i].toStdString() << second[i].toStdString();
        EXPECT_NE(first[i], second[i]);
    }

    // 1.0.9 again adds its rows a second time.
    engine.fncUpTo109(version, true);
    // The 449 rows of 1.0.9's inserts are added again, so a key present once before now appears
    // twice.
    EXPECT_EQ(rowCount(db, "select * from tblTranslations"), 590 + 449);
    EXPECT_EQ(rowCount(db, "select * from tblTranslations where strKey = 'Toevoegen van een nieuwe tab of document'"), 2);
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
}

INSTANTIATE_ON_ENGINES(StepAgain);

// For both binder settings, stopping at 1.0.6 and then calling that step again must leave the dump
// identical.
TEST(StepAgainOnAccessFile, Step106TwiceChangesNoData)
{
    for (const bool binder : {true, false}) {
        SCOPED_TRACE(binder ? "binder" : "without binders");
        TestDatabase database(Engine::LocalFile);
        db::Connection db;
        db.open(database.connectionString());
        makeAccessBaseDatabase(db, binder);
        ui::ScriptedUserInterface scripted;
        ui::ScopedUserInterface installed{scripted};
        runUpgrade(db, "1.0.6");
        const QStringList once = dump(db);
        clsUpdateDb engine;
        engine.setDbConnection(&db);
        QString version;
        engine.fncUpTo106(version, binder);
        EXPECT_EQ(version, "1.0.6");
        EXPECT_EQ(dump(db), once);
        EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
    }
}

// ---------------------------------------------------------------------------
// Runs cut off at every step boundary end where an uninterrupted run ends.

class InterruptedRun : public EngineTest {};

// A full uninterrupted run produces the reference dump. For each boundary, a fresh database is
// then cut there, checked against the catalogue, reopened and finished.
TEST_P(InterruptedRun, EndsEqualToAnUninterruptedRun)
{
    ui::ScriptedUserInterface scripted;
    ui::ScopedUserInterface installed{scripted};
    const QString start = onMySql() ? "1.0.8" : "0";
    bringTo(db, GetParam(), start);
    runUpgrade(db);
    const QStringList reference = dump(db);
    ASSERT_EQ(storedVersion(db), "1.1.8");

    const QStringList boundaries = onMySql() ? kVersionsFrom109 : kAllVersions;
    for (const QString& boundary : boundaries) {
        SCOPED_TRACE("cut after " + boundary.toStdString());
        TestDatabase fresh(GetParam());
        db::Connection target;
        target.open(fresh.connectionString());
        bringTo(target, GetParam(), start);
        const UpgradeOutcome cut = runUpgrade(target, boundary);
        EXPECT_EQ(storedVersion(target), boundary);
        EXPECT_TRUE(cut.cut);
        // At every version the database holds what the catalogue says it holds then.
        expectShape(target, shapeAfterUpgradeRun(boundary, GetParam()));
        // A new connection for the rest, so the resumed run relies only on what the database
        // holds.
        db::Connection reopened;
        reopened.open(fresh.connectionString());
        const UpgradeOutcome rest = runUpgrade(reopened);
        // The cut and rest versions together must make the full chain exactly once. For example,
        // cut after 1.1.2 on MariaDB writes 1.0.9 to 1.1.2, and the rest writes 1.1.3 to 1.1.8.
        EXPECT_EQ(cut.versionsWritten + rest.versionsWritten, boundaries);
        EXPECT_EQ(dump(reopened), reference);
    }
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
}

INSTANTIATE_ON_ENGINES(InterruptedRun);

}  // namespace
