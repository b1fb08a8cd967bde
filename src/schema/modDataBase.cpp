/*
 * Creates a new application database when its table list has no tblSettings table. The tables,
 * indexes and version come from the schema catalogue at its created version, and SQL Server also
 * gets stored procedures. fncCreateDb runs the steps in order behind a busy window. Each failing
 * statement is shown to the user and counted in a CreateDbReport, then the next one runs. The
 * builder functions turn catalogue definitions into statement text: full MySQL or SQL Server sets,
 * an Access set with named tables left out, or a subset chosen by table and index names.
 */
#include "schema/modDataBase.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserInterface.h"
#include "schema/SchemaCatalogue.h"
#include "schema/SchemaVersion.h"
#include "schema/StoredProcedures.h"
#include "settings/clsSettings.h"
#include "startup/BusyWindow.h"

#include <QStringList>

using platform::db::Connection;
using platform::db::DbError;

namespace modDataBase {
namespace {

const QString kCreating = QStringLiteral("Aanmaken database");

// Report and continue: the user confirms each failure, then the next statement runs.
void report(const DbError& error, CreateDbReport& report)
{
    // Counts the failure; the box waits for OK before the caller goes on.
    ++report.failedStatements;
    platform::ui::current().msgBox(error.description() + QStringLiteral(" ,") + QString::number(error.number()),
                                   platform::ui::style::kOkOnly);
}

// Builds the key column with its identity clause first, then the other columns at the created
// version. Both engines start the key at 1000: MySQL with AUTO_INCREMENT = 1000, SQL Server with
// Identity(1000,1).
QString createTableStatement(const schema::TableDef& table, bool prmMySql)
{
    const QString identity = prmMySql ? QStringLiteral("AUTO_INCREMENT") : QStringLiteral("Identity(1000,1)");
    const schema::Dialect dialect = prmMySql ? schema::Dialect::MySql : schema::Dialect::SqlServer;
    QStringList columns;
    const auto created = schema::columnsAt(table, QString::fromUtf16(schema::kCreatedVersion));
    // Skips the first listed column because the key is written separately from table.key(); this
    // needs that column first in the list.
    for (auto it = created.begin() + 1; it != created.end(); ++it)
        columns << (*it)->name + u' ' + schema::typeWord(**it, dialect);
    const QString keyColumn = table.key().name + u' ' + schema::typeWord(table.key(), dialect) + u' ' + identity;
    if (prmMySql)
        return QStringLiteral("CREATE TABLE %1 ( %2  PRIMARY KEY, %3) AUTO_INCREMENT = 1000")
            .arg(table.name, keyColumn, columns.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 ( %2  CONSTRAINT %3 PRIMARY KEY, %4)")
        .arg(table.name, keyColumn, table.sqlServerConstraint, columns.join(QStringLiteral(", ")));
}

QString createIndexStatement(const schema::IndexDef& index)
{
    // For example, index ix on tblA over "Id" gives CREATE INDEX ix on tblA (Id).
    return QStringLiteral("CREATE INDEX %1 on %2 (%3)").arg(index.name, index.table, index.columnsText);
}

// Whether the table list holds a table named tblSettings (in any letter case).
bool hasSettingsTable(Connection& connection)
{
    platform::db::Recordset list = connection.openSchemaTables();
    bool found = false;
    for (; !found && !list.eof(); list.moveNext()) {
        // Type and name are both lowered, so "TABLE" and "TblSettings" match, but a view with that
        // name does not.
        const QString type = list.field(QStringLiteral("Table_Type")).value().toString().toLower();
        const QString name = list.field(QStringLiteral("Table_Name")).value().toString().toLower();
        found = type == u"table" && name == u"tblsettings";
    }
    list.close();
    return found;
}

void setText(BusyWindow& busy, const QString& caption, const QString& text)
{
    busy.setPrmCaption(caption);
    busy.setPrmText(text);
    busy.Refresh();
}

}  // namespace

// Only a DbError is caught and reported; any other exception leaves the loop with the rest not
// run.
void executeEach(Connection& connection, const QStringList& statements, CreateDbReport& outcome)
{
    for (const QString& statement : statements) {
        try {
            connection.execute(statement);
        } catch (const DbError& error) {
            report(error, outcome);
        }
    }
}

void recordCreatedVersion(clsSettings& prmSettings, CreateDbReport& outcome)
{
    try {
        // A refused SetSetting becomes a DbError, with the refusal text in parentheses when there
        // is one, so it is reported like a failed statement.
        if (prmSettings.SetSetting(QStringLiteral("Build"), QStringLiteral("DbVersion"),
                                   QString::fromUtf16(schema::kCreatedVersion)))
            return;
        throw DbError(platform::db::errors::kProviderFailure,
                      QStringLiteral("Het versienummer kon niet worden opgeslagen.") +
                          (prmSettings.refusal().isEmpty() ? QString()
                                                           : QStringLiteral(" (") + prmSettings.refusal() + u')'));
    } catch (const DbError& error) {
        report(error, outcome);
    }
}

QStringList createTableStatements(bool prmMySql)
{
    QStringList statements;
    for (const schema::TableDef* table : schema::tablesAt(QString::fromUtf16(schema::kCreatedVersion)))
        statements << createTableStatement(*table, prmMySql);
    return statements;
}

// Tables named in leaveOut are skipped, ignoring case. The key column is found by comparing its
// address with table->key(), and every column name is put in brackets.
QStringList accessTableStatements(const QStringList& leaveOut)
{
    const QString version = QString::fromUtf16(schema::kCreatedVersion);
    QStringList statements;
    for (const schema::TableDef* table : schema::tablesAt(version)) {
        if (leaveOut.contains(table->name, Qt::CaseInsensitive))
            continue;
        QStringList columns;
        for (const schema::ColumnDef* column : schema::columnsAt(*table, version)) {
            QString definition = u'[' + column->name + QStringLiteral("] ") +
                                 schema::typeWord(*column, schema::Dialect::Access);
            if (column == &table->key())
                definition += QStringLiteral(" CONSTRAINT IdConst PRIMARY KEY");
            columns << definition;
        }
        statements << QStringLiteral("CREATE TABLE %1 (%2)").arg(table->name, columns.join(QStringLiteral(", ")));
    }
    return statements;
}

QStringList createIndexStatements()
{
    QStringList statements;
    for (const schema::IndexDef* index : schema::indexesAt(QString::fromUtf16(schema::kCreatedVersion)))
        statements << createIndexStatement(*index);
    return statements;
}

// Tables come first, then indexes, both in catalogue order whatever the order of the lists. An
// index is picked as "table.index", so "tblA.ix" selects index ix on tblA.
QStringList createStatementsFor(bool prmMySql, const QStringList& tables, const QStringList& indexes)
{
    const QString version = QString::fromUtf16(schema::kCreatedVersion);
    QStringList statements;
    for (const schema::TableDef* table : schema::tablesAt(version))
        if (tables.contains(table->name, Qt::CaseInsensitive))
            statements << createTableStatement(*table, prmMySql);
    for (const schema::IndexDef* index : schema::indexesAt(version))
        if (indexes.contains(index->table + u'.' + index->name, Qt::CaseInsensitive))
            statements << createIndexStatement(*index);
    return statements;
}

// Returns 1 when creation was attempted, even if statements failed, and 0 when tblSettings exists
// or the table list could not be read.
long fncCreateDb(Connection& prmConnection, clsSettings& prmSettings, bool prmMySql, CreateDbReport* prmReport)
{
    CreateDbReport outcome;
    const std::unique_ptr<BusyWindow> busy = createBusyWindow();
    busy->setPrmCaption(QStringLiteral("Controle database"));
    busy->setPrmText(QStringLiteral("Bezig met het controleren van de database."));
    busy->Show();
    busy->Refresh();

    long result = 0;
    // Starts true, so an unreadable table list leads to no creation.
    bool present = true;
    try {
        present = hasSettingsTable(prmConnection);
    } catch (const DbError& error) {
        // Without the table list nothing can be decided: report once and stop.
        report(error, outcome);
        outcome.tableListUnreadable = true;
    }

    if (!present) {
        result = 1;
        setText(*busy, kCreating, QStringLiteral("Bezig met het aanmaken van tabellen."));
        executeEach(prmConnection, createTableStatements(prmMySql), outcome);

        // Stored procedures are built only for SQL Server, and they run between the tables and the
        // indexes.
        if (!prmMySql) {
            setText(*busy, kCreating, QStringLiteral("Bezig met het aanmaken van Stored Procedures."));
            QStringList procedures;
            for (const schema::StoredProcedure& procedure : schema::storedProcedures())
                procedures << procedure.statement();
            executeEach(prmConnection, procedures, outcome);
        }

        setText(*busy, kCreating, QStringLiteral("Bezig met het aanmaken van indexen."));
        executeEach(prmConnection, createIndexStatements(), outcome);

        setText(*busy, kCreating, QStringLiteral("Bezig met het bijwerken van het versienummer."));
        recordCreatedVersion(prmSettings, outcome);
    }

    busy->Unload();
    // The report is copied out only when the caller passes one; the counts are kept either way
    // until this point.
    if (prmReport)
        *prmReport = outcome;
    return result;
}

}  // namespace modDataBase
