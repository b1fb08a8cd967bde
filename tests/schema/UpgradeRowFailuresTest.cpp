// Rows the database refuses to change during an upgrade: a GUID fill leaves
// the refused row without a GUID and fills the others; CopyData reports the
// refused row once it no longer holds the file's write lock, and the run
// reaches the newest version either way.
#include "schema/clsUpdateDb.h"

#include "platform/db/Session.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/CreatedDatabase.h"
#include "support/RefusingTrigger.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"
#include "support/UpgradeRun.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace platform;
using namespace testsupport;

namespace {

// The versions a run writes, in order, when it starts from a database created at 1.0.8; the test
// compares the run's whole written list against it.
const QStringList kVersionsFrom109{"1.0.9", "1.1.0", "1.1.1", "1.1.2", "1.1.3",
                                   "1.1.4", "1.1.5", "1.1.6", "1.1.7", "1.1.8"};

// Accepts only a braced, upper-case hex GUID in 8-4-4-4-12 groups; the same text in lower case or
// without braces fails.
bool isGuid(const QString& text)
{
    static const QRegularExpression form("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    return form.match(text).hasMatch();
}

// Key and value of every row, in key order.
std::vector<std::pair<long long, QString>> keyedColumn(db::Connection& db, const QString& query)
{
    std::vector<std::pair<long long, QString>> rows;
    db::Recordset read = db.openRecordset(query);
    for (; !read.eof(); read.moveNext())
        rows.emplace_back(read.field(0).value().toLongLong(), textOf(read.field(1).value()));
    return rows;
}

// Parameterised by engine through EngineTest, which provides db and onMySql.
class RefusedGuidRow : public EngineTest {};

TEST_P(RefusedGuidRow, StaysWithoutAGuidWhileEveryOtherRowGetsOne)
{
    // Every message box goes to the scripted interface rather than a window, so the test can
    // demand that the refused rows raise none.
    ui::ScriptedUserInterface scripted;
    const ui::ScopedUserInterface installed{scripted};
    // Starting at 1.0.8, the run executes the 1.0.9 to 1.1.8 steps, both GUID fills included.
    createAt108(db, onMySql());
    for (int i = 1; i <= 8; ++i) {
        db.execute(QString("insert into tblDocument (Description, DocId) values ('Document %1', %1)").arg(i));
        db.execute(QString("insert into tblCheckListRefFields (TabRefId, FieldDescription) values (%1, 'Check %1')").arg(i));
    }
    struct Fill {
        const char* table;
        const char* column;
        long long refused = 0;
    };
    Fill fills[] = {{"tblDocument", "DocGuid"}, {"tblCheckListRefFields", "clGuid"}};
    for (Fill& fill : fills) {
        // Selecting Id twice lets keyedColumn serve as a plain Id list. at(4) takes the fifth row
        // in Id order, whatever number the engine gave it: Ids 1 to 8 give 5. at() throws if there
        // are fewer than five rows.
        fill.refused = keyedColumn(db, QString("select Id, Id from %1 order by Id").arg(fill.table)).at(4).first;
        refuseUpdatesOfRow(db, fill.table, "Id", fill.refused);
    }

    const UpgradeOutcome outcome = runUpgrade(db);
    // A refused row must not stop the chain: every version is written and 1.1.8 ends up stored.
    EXPECT_EQ(outcome.versionsWritten, kVersionsFrom109);
    EXPECT_EQ(storedVersion(db), "1.1.8");
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();
    for (const Fill& fill : fills) {
        SCOPED_TRACE(fill.table);
        const auto rows = keyedColumn(db, QString("select Id, %1 from %2 order by Id").arg(fill.column, fill.table));
        ASSERT_EQ(rows.size(), 8u);
        for (const auto& [id, guid] : rows) {
            // The refused row keeps its null, which textOf renders as "NULL"; the other seven rows
            // must hold a well-formed GUID.
            if (id == fill.refused)
                EXPECT_EQ(guid, "NULL");
            else
                EXPECT_TRUE(isGuid(guid)) << id << ": " << guid.toStdString();
        }
    }
}

INSTANTIATE_ON_ENGINES(RefusedGuidRow);

// A user interface that, whenever a box is shown, checks that another
// connection can take the file's write lock at that moment.
class LockProbingUserInterface final : public ui::UserInterface {
public:
    explicit LockProbingUserInterface(QString connectionString) : m_connectionString(std::move(connectionString)) {}

    // Records each box as "title: text (style)". It then opens a fresh connection and tries BEGIN
    // IMMEDIATE, which needs the file's write lock at once. If the upgrade still holds that lock,
    // the statement throws and the box is added to m_shownWhileLocked. ROLLBACK releases the lock
    // straight away. The answer is 1 for every box.
    int msgBox(const QString& text, int style, const QString& title) override
    {
        m_boxes << title + ": " + text + " (" + QString::number(style) + ")";
        db::Connection other;
        other.open(m_connectionString);
        try {
            other.session()->runBound("BEGIN IMMEDIATE", {});
            other.session()->runBound("ROLLBACK", {});
        } catch (const std::exception& error) {
            m_shownWhileLocked << title + ": " + error.what();
        }
        return 1;
    }
    QString inputBox(const QString&, const QString&, const QString& defaultText) override { return defaultText; }
    void doEvents() override {}
    void status(const QString&) override {}
    bool canShowWindows() const override { return false; }

    QStringList m_boxes;
    // Boxes shown while a second connection could not take the write lock, each with the error
    // text.
    QStringList m_shownWhileLocked;

private:
    QString m_connectionString;
};

// Runs on the local file only, because the lock probe relies on BEGIN IMMEDIATE against that file.
TEST(RefusedCopyRow, IsReportedOnceTheFileIsFreeAndTheRunGoesOn)
{
    TestDatabase database(Engine::LocalFile);
    db::Connection db;
    db.open(database.connectionString());
    // A binder base file at version "0" holding 20 documents; updates of Id 5 are refused before
    // the run starts.
    makeAccessBaseDatabase(db, true);
    refuseUpdatesOfRow(db, "tblDocument", "Id", 5);

    LockProbingUserInterface probe(database.connectionString());
    const ui::ScopedUserInterface installed{probe};
    const UpgradeOutcome outcome = runUpgrade(db);
    EXPECT_EQ(storedVersion(db), "1.1.8");
    // 18 written versions is the whole chain from "0", so the run carries on past the failed copy.
    EXPECT_EQ(outcome.versionsWritten.size(), 18);
    EXPECT_EQ(probe.m_boxes, QStringList{"Error in CopyData: row 5 refuses (-2147467259) (16)"});
    EXPECT_TRUE(probe.m_shownWhileLocked.isEmpty()) << probe.m_shownWhileLocked.join('\n').toStdString();
    // The copy ended at the refused row: the rows before it have their copy.
    const auto rows = keyedColumn(db, "select Id, DocId from tblDocument order by Id");
    ASSERT_EQ(rows.size(), 20u);
    for (const auto& [id, copy] : rows)
        EXPECT_EQ(copy, id < 5 ? QString::number(id) : QString("NULL")) << id;
}

}  // namespace
