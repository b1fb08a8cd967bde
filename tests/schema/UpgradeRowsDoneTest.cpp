// A long step tells how far it is: a GUID fill or a column copy reports rows
// done of the table's total before its first page and after each page.
#include "schema/clsUpdateDb.h"

#include "platform/ui/ScriptedUserInterface.h"
#include "support/CreatedDatabase.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform;
using namespace testsupport;

namespace {

class UpgradeRowsDone : public EngineTest {};

TEST_P(UpgradeRowsDone, EachWalkCountsUpToTheTablesTotalAPageAtATime)
{
    ui::ScriptedUserInterface scripted;
    const ui::ScopedUserInterface installed{scripted};
    createAt108(db, onMySql());
    constexpr int kDocuments = 2500;
    db.execute("create table tmpNumbers (n integer)");
    for (int i = 0; i < 50; ++i)
        db.execute(QString("insert into tmpNumbers values (%1)").arg(i));
    db.execute(QString("insert into tblDocument (Description, DocId) select 'Document', a.n * 50 + b.n "
                       "from tmpNumbers a, tmpNumbers b where a.n * 50 + b.n < %1")
                   .arg(kDocuments));
    db.execute("drop table tmpNumbers");

    // Each walk of a table: the reports from done 0 on.
    std::map<QString, std::vector<std::vector<clsUpdateDb::RowsDone>>> walks;
    clsUpdateDb engine;
    engine.setDbConnection(&db);
    engine.setRowsDone([&](const clsUpdateDb::RowsDone& rows) {
        auto& ofTable = walks[rows.table];
        if (rows.done == 0)
            ofTable.emplace_back();
        ASSERT_FALSE(ofTable.empty()) << rows.table.toStdString();
        ofTable.back().push_back(rows);
    });
    EXPECT_EQ(engine.fncUpdateDb(), 0);
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('\n').toStdString();

    ASSERT_FALSE(walks["tblDocument"].empty());
    for (const auto& walk : walks["tblDocument"]) {
        std::vector<long long> done;
        for (const auto& rows : walk) {
            EXPECT_EQ(rows.total, kDocuments);
            done.push_back(rows.done);
        }
        EXPECT_EQ(done, (std::vector<long long>{0, 1000, 2000, 2500}));
    }
}

INSTANTIATE_ON_ENGINES(UpgradeRowsDone);

}  // namespace
