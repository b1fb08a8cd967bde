#include "schema/clsUpdateDb.h"

#include "data/General.h"
#include "data/modData.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/UserInterface.h"
#include "schema/SchemaCatalogue.h"
#include "util/modCreateGuid.h"

#include <variant>

using platform::db::DbError;
using platform::db::Recordset;
namespace errors = platform::db::errors;

namespace {

using EarlyStep = long (clsUpdateDb::*)(QString&);
using LaterStep = long (clsUpdateDb::*)(QString&, bool);

// The version chain: from each stored version the step that leads on, the
// version it reports, and whether it runs on a database without binders (where
// it does not, the engine reports the version itself).
struct ChainRow {
    const char16_t* stored;
    std::variant<EarlyStep, LaterStep> step;
    const char16_t* reports;
    bool runsWithoutBinders;
};

const ChainRow kVersionChain[] = {
    {u"0", &clsUpdateDb::fncUp101, u"1.0.1", false},
    {u"1.0.1", &clsUpdateDb::fncUpTo102, u"1.0.2", false},
    {u"1.0.2", &clsUpdateDb::fncUpTo103, u"1.0.3", true},
    {u"1.0.3", &clsUpdateDb::fncUpTo104, u"1.0.4", false},
    {u"1.0.4", &clsUpdateDb::fncUpTo105, u"1.0.5", false},
    {u"1.0.5", &clsUpdateDb::fncUpTo106, u"1.0.6", true},
    {u"1.0.6", &clsUpdateDb::fncUpTo107, u"1.0.7", true},
    {u"1.0.7", &clsUpdateDb::fncUpTo108, u"1.0.8", true},
    {u"1.0.8", &clsUpdateDb::fncUpTo109, u"1.0.9", true},
    {u"1.0.9", &clsUpdateDb::fncUpTo110, u"1.1.0", true},
    {u"1.1.0", &clsUpdateDb::fncUpTo111, u"1.1.1", true},
    {u"1.1.1", &clsUpdateDb::fncUpTo112, u"1.1.2", true},
    {u"1.1.2", &clsUpdateDb::fncUpTo113, u"1.1.3", true},
    {u"1.1.3", &clsUpdateDb::fncUpTo114, u"1.1.4", true},
    {u"1.1.4", &clsUpdateDb::fncUpTo115, u"1.1.5", true},
    {u"1.1.5", &clsUpdateDb::fncUpTo116, u"1.1.6", true},
    {u"1.1.6", &clsUpdateDb::fncUpTo117, u"1.1.7", true},
    {u"1.1.7", &clsUpdateDb::fncUpTo118, u"1.1.8", true},
};

const ChainRow* findChainRow(const QString& version)
{
    for (const ChainRow& row : kVersionChain)
        if (version == QStringView(row.stored))
            return &row;
    return nullptr;
}

void reportError(const DbError& error, const QString& routine)
{
    platform::ui::current().msgBox(error.description() + QStringLiteral(" (") + QString::number(error.number()) +
                                       u')',
                                   platform::ui::style::kCritical, QStringLiteral("Error in ") + routine);
}

}  // namespace

clsUpdateDb::clsUpdateDb() : mSettings(std::make_unique<clsSettings>()) {}

clsUpdateDb::~clsUpdateDb() = default;

void clsUpdateDb::setDbConnection(platform::db::Connection* vNewValue)
{
    mDbConnection = vNewValue;
    mSettings->setDbConnection(vNewValue);
}

long clsUpdateDb::fncUpdateDb()
{
    long result = 0;
    // Report and stop: whatever reaches this handler ends the run; the
    // versions written before stay written.
    try {
        bool binder = true;
        fncIsVelodrixDb(binder);

        QString value = storedVersion();

        while (!value.isEmpty()) {
            const ChainRow* row = findChainRow(value.toLower());
            if (!row) {
                value.clear();
                break;
            }
            // A step and the write of its version form one transaction: a run
            // cut off inside the step leaves the previous version, and the rows
            // the step inserted go with it, so that a rerun does not insert
            // them twice. MySQL commits at each schema change, so there the
            // transaction holds what follows the step's last schema change
            // (its seed rows); a rerun's schema changes fail and are ignored.
            platform::db::Transaction transaction(*mDbConnection);
            if (General::fncIsAccess(mDbConnection)) {
                // The transaction holds the file's write lock: a second run that
                // waited for it finds the version the first one wrote and goes on
                // from there, so no step runs twice.
                const QString current = storedVersion();
                if (current.toLower() != value.toLower()) {
                    transaction.commit();
                    value = current;
                    continue;
                }
            }
            QString newVersion;
            if (!binder && !row->runsWithoutBinders) {
                newVersion = QString::fromUtf16(row->reports);
            } else if (const auto* early = std::get_if<EarlyStep>(&row->step)) {
                result = (this->**early)(newVersion);
            } else {
                result = (this->*std::get<LaterStep>(row->step))(newVersion, binder);
            }
            if (!newVersion.isEmpty()) {
                writeVersion(newVersion);
                transaction.commit();
                value = newVersion;
                if (m_versionWritten)
                    m_versionWritten(value);
            }
        }
    } catch (const DbError& error) {
        reportError(error, QStringLiteral("fncUpdateDb"));
    }
    return result;
}

QString clsUpdateDb::storedVersion()
{
    QString value;
    if (!mSettings->GetSetting(QStringLiteral("Build"), QStringLiteral("DbVersion"), value, true))
        value = QStringLiteral("0");
    return value;
}

std::vector<clsUpdateDb::ChainStep> clsUpdateDb::versionChain()
{
    std::vector<ChainStep> steps;
    for (const ChainRow& row : kVersionChain)
        steps.push_back({QString::fromUtf16(row.stored), QString::fromUtf16(row.reports), row.runsWithoutBinders});
    return steps;
}

void clsUpdateDb::writeVersion(const QString& version)
{
    if (!mSettings->SetSetting(QStringLiteral("Build"), QStringLiteral("DbVersion"), version))
        throw DbError(errors::kProviderFailure,
                      QStringLiteral("The schema version %1 could not be recorded: %2")
                          .arg(version, mSettings->refusal().isEmpty() ? QStringLiteral("the engine refused it.")
                                                                       : mSettings->refusal()));
}

void clsUpdateDb::fncIsVelodrixDb(bool& prmIsVelodrixDb)
{
    // Never fails: a table list that cannot be read counts as a binder database.
    try {
        Recordset list = mDbConnection->openSchemaTables();
        bool found = false;
        for (; !found && !list.eof(); list.moveNext())
            found = list.field(QStringLiteral("TABLE_NAME")).value().toString().trimmed().toLower() ==
                    u"tbldossiertypes";
        list.close();
        prmIsVelodrixDb = found;
    } catch (const std::exception&) {
        prmIsVelodrixDb = true;
    }
}

void clsUpdateDb::CopyData(const QString& prmTable, const QString& prmFromColumn, const QString& prmToColumn)
{
    Recordset rows =
        modData::fncOpenRecordset(QStringLiteral("select * from ") + prmTable, modData::kCommandText, mDbConnection);
    // Report and end; a column that is not there (3265) ends it without a word.
    try {
        if (!rows.eof()) {
            for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
                rows.field(prmToColumn).setValue(rows.field(prmFromColumn).value());
                rows.update();
            }
            rows.close();
        }
    } catch (const DbError& error) {
        if (rows.isOpen())
            rows.close();
        if (error.number() != errors::kItemNotFound)
            reportError(error, QStringLiteral("CopyData"));
    }
}

void clsUpdateDb::executeIgnoringFailure(const QString& statement)
{
    try {
        mDbConnection->execute(statement);
    } catch (const DbError&) {
        // Ignore and continue: an existing table or column, a missing one, or
        // another engine's syntax.
    }
}

void clsUpdateDb::executeEachIgnoringFailure(const QStringList& statements)
{
    for (const QString& statement : statements)
        executeIgnoringFailure(statement);
}

schema::Dialect clsUpdateDb::dialect()
{
    try {
        if (General::fncIsAccess(mDbConnection))
            return schema::Dialect::Access;
    } catch (const DbError&) {
        // A connection that cannot name its engine is taken for SQL Server.
    }
    return modData::fncIsMySql(mDbConnection) ? schema::Dialect::MySql : schema::Dialect::SqlServer;
}

void clsUpdateDb::fillGuids(const QString& query, const QString& column)
{
    Recordset rows = modData::fncOpenRecordset(query, modData::kCommandText, mDbConnection);
    if (!rows.isOpen())
        return;
    for (; !rows.eof(); rows.moveNext()) {
        // A row whose update fails keeps what it had; the fill goes on.
        try {
            QString guid;
            modCreateGuid::fncCreateGuid(guid);
            rows.field(column).setValue(guid);
            rows.update();
        } catch (const DbError&) {
        }
    }
    rows.close();
}
