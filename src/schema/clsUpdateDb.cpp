#include "schema/clsUpdateDb.h"

#include "data/General.h"
#include "data/modData.h"
#include "platform/db/BoundStatement.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Transaction.h"
#include "platform/ui/UserInterface.h"
#include "schema/KeyedPages.h"
#include "schema/SchemaCatalogue.h"
#include "util/modCreateGuid.h"

#include <algorithm>
#include <optional>
#include <variant>

using platform::db::DbError;
using platform::db::Recordset;
using Rows = std::vector<std::vector<QVariant>>;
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

QString errorText(const DbError& error)
{
    return error.description() + QStringLiteral(" (") + QString::number(error.number()) + u')';
}

void reportError(const DbError& error, const QString& routine)
{
    platform::ui::current().msgBox(errorText(error), platform::ui::style::kCritical, QStringLiteral("Error in ") + routine);
}

platform::db::Session& sessionOf(platform::db::Connection* connection)
{
    const auto session = connection ? connection->session() : nullptr;
    if (!session)
        throw DbError(errors::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    return *session;
}

DbError missingColumn()
{
    return DbError(errors::kItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to "
                                                         "the requested name or ordinal."));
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
            // The version this step wrote, told once the step's messages are out.
            QString written;
            {
                // What a step has to say waits until its transaction has ended.
                const schema::HeldMessages::Hold hold(m_messages);
                // A step and the write of its version form one transaction: a run
                // cut off inside the step leaves the previous version, and the rows
                // the step inserted go with it, so that a rerun does not insert
                // them twice. MySQL commits at each schema change, so there every
                // step makes its schema changes first: the transaction then holds
                // all of its rows and the version; a rerun's schema changes fail
                // and are ignored.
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
                    written = newVersion;
                }
            }
            if (!written.isEmpty() && m_versionWritten)
                m_versionWritten(written);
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
    // Report and end; a column that is not there (3265) ends it without a word.
    try {
        copyColumn(prmTable, prmFromColumn, prmToColumn);
    } catch (const DbError& error) {
        if (error.number() != errors::kItemNotFound)
            m_messages.show(errorText(error), platform::ui::style::kCritical, QStringLiteral("Error in CopyData"));
    }
}

void clsUpdateDb::copyColumn(const QString& table, const QString& fromColumn, const QString& toColumn)
{
    platform::db::Session& session = sessionOf(mDbConnection);
    platform::db::ResultTable shape;
    try {
        shape = session.runBound(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(session.quoteIdentifier(table)), {});
    } catch (const DbError&) {
        // As a record set that could not be opened: its first use fails.
        throw DbError(errors::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    }
    auto columnNamed = [&shape](const QString& name) {
        for (const auto& column : shape.columns)
            if (column.name.compare(name, Qt::CaseInsensitive) == 0)
                return column.name;
        throw missingColumn();
    };
    const QString from = columnNamed(fromColumn);
    const QString to = columnNamed(toColumn);
    const QString key = schema::singleKeyColumn(*mDbConnection, table);
    if (key.isEmpty()) {
        copyThroughRecordset(table, from, to);
        return;
    }

    // The rows in key order, a page at a time, each written by its key.
    schema::KeyedPages pages(*mDbConnection, dialect(), table, key, {from, to});
    const auto write = platform::db::prepareStatement(
        *mDbConnection, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                            .arg(session.quoteIdentifier(table), session.quoteIdentifier(to), session.quoteIdentifier(key)));
    const long long total = rowsToWalk(table, {});
    long long done = 0;
    if (m_rowsDone)
        m_rowsDone({table, done, total});
    for (Rows page = pages.next(); !page.empty(); page = pages.next()) {
        Rows values;
        values.reserve(page.size());
        for (const auto& row : page)
            values.push_back({row[1], row[0]});
        const std::vector<platform::db::RowOutcome> outcomes = write->executeRows(values);
        const auto refused = std::find_if(outcomes.begin(), outcomes.end(), [](const auto& o) { return !o.ok; });
        if (refused == outcomes.end()) {
            done += static_cast<long long>(page.size());
            if (m_rowsDone)
                m_rowsDone({table, done, total});
            continue;
        }
        // The copy ends at the refused row: the rows after it in this page
        // get back what they held.
        Rows undo;
        for (auto at = static_cast<std::size_t>(refused - outcomes.begin()) + 1; at < page.size(); ++at)
            if (outcomes[at].ok)
                undo.push_back({page[at][2], page[at][0]});
        if (!undo.empty())
            write->executeRows(undo);
        throw DbError(errors::kProviderFailure, refused->error);
    }
}

void clsUpdateDb::copyThroughRecordset(const QString& table, const QString& fromColumn, const QString& toColumn)
{
    // A table without a key of one column: walked as a record set, whose
    // rows are found by their values.
    Recordset rows =
        modData::fncOpenRecordset(QStringLiteral("select * from ") + table, modData::kCommandText, mDbConnection);
    for (; !rows.eof(); rows.moveNext()) {
        rows.field(toColumn).setValue(rows.field(fromColumn).value());
        rows.update();
    }
    rows.close();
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

void clsUpdateDb::fillGuids(const QString& table, const QString& column, bool onlyEmpty)
{
    platform::db::Session& session = sessionOf(mDbConnection);
    QString key = schema::singleKeyColumn(*mDbConnection, table);
    if (key.isEmpty())
        key = QStringLiteral("Id");
    std::optional<schema::KeyedPages> pages;
    std::unique_ptr<platform::db::BoundStatement> write;
    Rows page;
    const QString condition = onlyEmpty ? session.quoteIdentifier(column) + QStringLiteral(" IS NULL") : QString();
    try {
        pages.emplace(*mDbConnection, dialect(), table, key, QStringList{}, condition);
        write = platform::db::prepareStatement(*mDbConnection,
                                               QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                                   .arg(session.quoteIdentifier(table), session.quoteIdentifier(column),
                                                        session.quoteIdentifier(key)));
        page = pages->next();
    } catch (const DbError&) {
        // A table that cannot be read makes the fill do nothing.
        return;
    }
    const long long total = rowsToWalk(table, condition);
    long long done = 0;
    if (m_rowsDone)
        m_rowsDone({table, done, total});
    // Each row its own GUID. A row whose update fails keeps what it had and
    // the fill goes on; only a connection that fails ends it.
    for (; !page.empty(); page = pages->next()) {
        Rows values;
        values.reserve(page.size());
        for (const auto& row : page) {
            QString guid;
            if (modCreateGuid::fncCreateGuid(guid) == 0)
                values.push_back({guid, row.front()});
        }
        write->executeRows(values);
        done += static_cast<long long>(page.size());
        if (m_rowsDone)
            m_rowsDone({table, done, total});
    }
}

long long clsUpdateDb::rowsToWalk(const QString& table, const QString& condition)
{
    if (!m_rowsDone)
        return 0;
    platform::db::Session& session = sessionOf(mDbConnection);
    QString query = QStringLiteral("SELECT COUNT(*) FROM ") + session.quoteIdentifier(table);
    if (!condition.isEmpty())
        query += QStringLiteral(" WHERE ") + condition;
    try {
        const platform::db::ResultTable count = session.runBound(query, {});
        return count.rows.empty() || count.rows.front().empty() ? 0 : count.rows.front().front().toLongLong();
    } catch (const DbError&) {
        // Only the progress goes without its total.
        return 0;
    }
}
