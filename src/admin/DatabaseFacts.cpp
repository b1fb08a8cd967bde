/*
 * Reads, without writing, what status reports about an open database. The engine comes from the
 * connection's DBMS name, the base tables from the schema table list, and the version from
 * tblSettings. readFacts() gathers the engine and tables, and calls readRecordedVersion() only
 * when a settings table was listed.
 */
#include "admin/DatabaseFacts.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"

namespace admin {

QString DatabaseFacts::engineText() const
{
    // SQL Server has no fixed text and falls through to the raw DBMS name.
    switch (dialect) {
    case schema::Dialect::Access:
        return QStringLiteral("local database file");
    case schema::Dialect::MySql:
        return QStringLiteral("MySQL/MariaDB server");
    case schema::Dialect::SqlServer:
        break;
    }
    return dbmsName;
}

QString readRecordedVersion(platform::db::Connection& db)
{
    const platform::db::ResultTable rows =
        db.session()->run(QStringLiteral("select * from tblSettings where Section = 'Build'"));
    // An older settings table names its key column Key instead of SKey.
    int keyColumn = -1;
    int valueColumn = -1;
    for (int c = 0; c < int(rows.columns.size()); ++c) {
        const QString name = rows.columns[c].name.toLower();
        // SKey always wins. Key is taken only while no key column is known, so SKey replaces an
        // earlier Key, and a later Key never replaces SKey.
        if (name == u"skey" || (name == u"key" && keyColumn < 0))
            keyColumn = c;
        else if (name == u"value")
            valueColumn = c;
    }
    // A settings table lacking either column reads as version "0" rather than failing.
    if (keyColumn < 0 || valueColumn < 0)
        return QStringLiteral("0");
    // The first DbVersion row decides. Both the key and the returned value are trimmed.
    for (const auto& row : rows.rows)
        if (row[keyColumn].toString().trimmed() == u"DbVersion")
            return row[valueColumn].toString().trimmed();
    return QStringLiteral("0");
}

DatabaseFacts readFacts(platform::db::Connection& db)
{
    DatabaseFacts facts;
    facts.dbmsName = db.property(QStringLiteral("DBMS Name")).toString();
    const QString lower = facts.dbmsName.toLower();
    // Any DBMS name other than access or mysql, compared without case, is treated as SQL Server.
    facts.dialect = lower == u"access" ? schema::Dialect::Access
                    : lower == u"mysql" ? schema::Dialect::MySql
                                        : schema::Dialect::SqlServer;
    platform::db::Recordset list = db.openSchemaTables();
    for (; !list.eof(); list.moveNext()) {
        const QString type = list.field(QStringLiteral("TABLE_TYPE")).value().toString();
        // An empty type is kept, as are TABLE and BASE TABLE; any other type, such as VIEW, is
        // skipped.
        if (!type.isEmpty() && type.compare(QStringLiteral("TABLE"), Qt::CaseInsensitive) != 0 &&
            type.compare(QStringLiteral("BASE TABLE"), Qt::CaseInsensitive) != 0)
            continue;
        const QString name = list.field(QStringLiteral("TABLE_NAME")).value().toString().trimmed();
        facts.tables << name;
        // The flags are matched without case against the trimmed name, so 'TBLSETTINGS' counts
        // too.
        facts.binder = facts.binder || name.compare(QStringLiteral("tblDossierTypes"), Qt::CaseInsensitive) == 0;
        facts.hasSettingsTable =
            facts.hasSettingsTable || name.compare(QStringLiteral("tblSettings"), Qt::CaseInsensitive) == 0;
    }
    // Without a settings table the version stays empty, which differs from the "0" of a table with
    // no DbVersion row.
    if (facts.hasSettingsTable)
        facts.version = readRecordedVersion(db);
    return facts;
}

}  // namespace admin
