/*
 * Checks the exact SQL texts that clsSettings sends for each kind of call, by running it against a
 * recording driver under a chosen engine name. The scripted answer returns a tblSettings result,
 * with one row or none, for any statement starting with "Select", and an empty result for every
 * other statement. Each StatementCase drives one operation. The test then compares the recorded
 * statements, in order, with the expected list and requires that no procedure was called. The
 * cases cover doubled apostrophes, null for an empty section or key in a lookup, and the MySQL
 * differences: doubled backslashes and an unbracketed Value column.
 */
#include "settings/clsSettings.h"

#include "platform/db/AdoType.h"
#include "platform/db/BackendRegistry.h"
#include "platform/db/recording/RecordingSession.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace platform::db;

namespace {

// Chooses which clsSettings call the test makes; DeleteCurrent first runs a GetSettingLike to
// position on a row and then deletes that row.
enum class Operation { Get, GetLike, Set, Delete, DeleteCurrent };

// One call of the settings store and the statements the engine must receive
// for it, in order.
struct StatementCase {
    // Copied into the script as the engine name the recorded session reports; the expected texts
    // differ between ACCESS and MySQL only through this name.
    QString dbmsName;
    Operation operation;
    QString section;
    QString key;
    QString value;
    bool rowThere;  // whether the lookup finds the row
    // The whole list is compared, so a missing, extra or reordered statement fails the case as
    // surely as a wrong text.
    QStringList expected;
};

// gtest calls this to describe a failing parameter; the operation prints as its enum number, so
// Set shows as "op 2".
void PrintTo(const StatementCase& c, std::ostream* os)
{
    *os << c.dbmsName.toStdString() << " op " << static_cast<int>(c.operation) << " [" << c.section.toStdString()
        << "|" << c.key.toStdString() << "|" << c.value.toStdString() << "]" << (c.rowThere ? " row there" : "");
}

class SettingsStatementTexts : public ::testing::TestWithParam<StatementCase> {};

TEST_P(SettingsStatementTexts, AreSentAsWritten)
{
    const StatementCase& c = GetParam();
    auto script = std::make_shared<recording::Script>();
    script->dbmsName = c.dbmsName;
    // The lambda captures the case by reference, which holds because the recorded session is only
    // used inside this test body.
    script->answer = [&c](const QString& statement) {
        ResultTable result;
        // Insert, update and Delete statements get an empty result with no columns.
        if (!statement.startsWith("Select"))
            return result;
        // The columns mirror tblSettings, so clsSettings can read Id and Value from the lookup as
        // it would from a real table.
        result.columns = {{"Id", ado::kInteger, "tblSettings", "Id"},
                          {"Section", ado::kChar, "tblSettings", "Section"},
                          {"sKey", ado::kChar, "tblSettings", "sKey"},
                          {"Value", ado::kChar, "tblSettings", "Value"}};
        // With rowThere the lookup finds one row whose Id is 1000 and whose texts echo the case;
        // without it the result has columns but no rows.
        if (c.rowThere)
            result.rows = {{1000, c.section, c.key, c.value}};
        return result;
    };
    // Registers the "Recorded" driver for this scope only; the connection string below selects it
    // through driver={Recorded}.
    const ScopedDriver driver("Recorded", recording::RecordingSession::factory(script));
    Connection db;
    db.open("driver={Recorded};server=s;database=d");
    clsSettings settings;
    settings.setDbConnection(&db);

    QString value;
    switch (c.operation) {
    case Operation::Get:
        // GetSetting reports whether the lookup found a row, so its result must equal rowThere.
        EXPECT_EQ(settings.GetSetting(c.section, c.key, value), c.rowThere);
        break;
    case Operation::GetLike:
        EXPECT_EQ(settings.GetSettingLike(c.section, c.key, value), c.rowThere);
        break;
    case Operation::Set:
        // A write succeeds both ways: an insert when the lookup finds nothing, an update when it
        // finds the row.
        EXPECT_TRUE(settings.SetSetting(c.section, c.key, c.value));
        break;
    case Operation::Delete:
        // DeleteSetting returns true only after its lookup found the row, and sends no Delete
        // otherwise, as the rowThere false case shows.
        EXPECT_EQ(settings.DeleteSetting(c.section, c.key), c.rowThere);
        break;
    case Operation::DeleteCurrent:
        // ASSERT, because DeleteCurrentSetting needs a current row; the expected lists show that
        // the walk uses like while the delete uses = on the same texts.
        ASSERT_TRUE(settings.GetSettingLike(c.section, c.key, value));
        EXPECT_TRUE(settings.DeleteCurrentSetting());
        break;
    }
    EXPECT_EQ(script->statements, c.expected);
    // On these engines an insert goes out as a plain statement, unlike SQL Server, where
    // clsSettings calls a procedure.
    EXPECT_TRUE(script->procedureCalls.empty());
}

const QString kAccess = "ACCESS";
const QString kMySql = "MySQL";

// Texts are matched exactly, including the two blanks after WHERE. Apostrophes are doubled, so
// It's becomes 'It''s'. An empty section becomes null in both statements, while an empty key is
// null in the lookup but '' in the insert. On MySQL, the key C:\Key is written as C:\\Key.
INSTANTIATE_TEST_SUITE_P(
    Engines, SettingsStatementTexts,
    ::testing::Values(
        // Access
        StatementCase{kAccess, Operation::Get, "It's", "Bob's key", "", false,
                      {"Select * from tblSettings where Section = 'It''s' and sKey = 'Bob''s key'"}},
        StatementCase{kAccess, Operation::GetLike, "Sto%", "O'%", "", false,
                      {"Select * from tblSettings where Section like 'Sto%' and sKey like 'O''%'"}},
        StatementCase{kAccess, Operation::Set, "Storage", "DocumentPath", "C:\\Docs\\O'Brien's", false,
                      {"Select * from tblSettings where Section = 'Storage' and sKey = 'DocumentPath'",
                       "Insert into tblSettings (Section,sKey,[Value]) Values('Storage','DocumentPath',"
                       "'C:\\Docs\\O''Brien''s')"}},
        StatementCase{kAccess, Operation::Set, "It's", "Bob's key", "x'y", true,
                      {"Select * from tblSettings where Section = 'It''s' and sKey = 'Bob''s key'",
                       "update tblSettings set [Value] = 'x''y' WHERE  Section = 'It''s' and sKey = 'Bob''s key'"}},
        StatementCase{kAccess, Operation::Set, "", "K", "v", false,
                      {"Select * from tblSettings where Section = null and sKey = 'K'",
                       "Insert into tblSettings (Section,sKey,[Value]) Values(null,'K','v')"}},
        // The lookup writes an empty key as null, the insert as an empty text.
        StatementCase{kAccess, Operation::Set, "S", "", "", false,
                      {"Select * from tblSettings where Section = 'S' and sKey = null",
                       "Insert into tblSettings (Section,sKey,[Value]) Values('S','','')"}},
        StatementCase{kAccess, Operation::Set, "S", "K", "", true,
                      {"Select * from tblSettings where Section = 'S' and sKey = 'K'",
                       "update tblSettings set [Value] = '' WHERE  Section = 'S' and sKey = 'K'"}},
        StatementCase{kAccess, Operation::Delete, "O'Neil", "K", "v", true,
                      {"Select * from tblSettings where Section = 'O''Neil' and sKey = 'K'",
                       "Delete from tblSettings where Section = 'O''Neil' and sKey = 'K'"}},
        StatementCase{kAccess, Operation::Delete, "O'Neil", "K", "v", false,
                      {"Select * from tblSettings where Section = 'O''Neil' and sKey = 'K'"}},
        StatementCase{kAccess, Operation::DeleteCurrent, "It's", "K'", "v", true,
                      {"Select * from tblSettings where Section like 'It''s' and sKey like 'K'''",
                       "Delete from tblSettings where Section = 'It''s' and sKey = 'K'''"}},
        // MySQL: every backslash of a statement reaches the server doubled.
        StatementCase{kMySql, Operation::Get, "It's", "C:\\Key", "", false,
                      {"Select * from tblSettings where Section = 'It''s' and sKey = 'C:\\\\Key'"}},
        StatementCase{kMySql, Operation::GetLike, "Sto%", "O'%", "", false,
                      {"Select * from tblSettings where Section like 'Sto%' and sKey like 'O''%'"}},
        StatementCase{kMySql, Operation::Set, "Storage", "DocumentPath", "C:\\Docs\\O'Brien's", false,
                      {"Select * from tblSettings where Section = 'Storage' and sKey = 'DocumentPath'",
                       "Insert into tblSettings (Section,sKey,Value) Values('Storage','DocumentPath',"
                       "'C:\\\\Docs\\\\O''Brien''s')"}},
        StatementCase{kMySql, Operation::Set, "It's", "Bob's key", "x'y", true,
                      {"Select * from tblSettings where Section = 'It''s' and sKey = 'Bob''s key'",
                       "update tblSettings set Value = 'x''y' WHERE  Section = 'It''s' and sKey = 'Bob''s key'"}},
        StatementCase{kMySql, Operation::Set, "", "K", "v", false,
                      {"Select * from tblSettings where Section = null and sKey = 'K'",
                       "Insert into tblSettings (Section,sKey,Value) Values(null,'K','v')"}},
        StatementCase{kMySql, Operation::Set, "S", "", "", false,
                      {"Select * from tblSettings where Section = 'S' and sKey = null",
                       "Insert into tblSettings (Section,sKey,Value) Values('S','','')"}},
        StatementCase{kMySql, Operation::Delete, "O'Neil", "K", "v", true,
                      {"Select * from tblSettings where Section = 'O''Neil' and sKey = 'K'",
                       "Delete from tblSettings where Section = 'O''Neil' and sKey = 'K'"}},
        StatementCase{kMySql, Operation::DeleteCurrent, "It's", "K'", "v", true,
                      {"Select * from tblSettings where Section like 'It''s' and sKey like 'K'''",
                       "Delete from tblSettings where Section = 'It''s' and sKey = 'K'''"}}));

}  // namespace
