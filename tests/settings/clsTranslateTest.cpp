/*
 * Exercises clsTranslate on each engine. fncFillTranslationTable loads tblTranslations, which
 * holds a strKey and the NL, UK, GE and FR columns. GiveTranslation looks a text up for the chosen
 * language and fills "$%$" placeholders from a value list split on the same token. For a missing
 * translation it either stores the text itself or, when the profile's Ask flag is "1", prompts
 * through the installed user interface and stores the answer. Each test installs a
 * ScriptedUserInterface that records every message box and input box, so the tests can check what
 * was shown or asked.
 */
#include "settings/clsTranslate.h"

#include "platform/db/DbError.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"
#include "support/TranslationTable.h"

#include <gtest/gtest.h>

using namespace platform;
using testsupport::rowCount;

namespace {

void setAskFlag(bool ask)
{
    // Writes the Ask flag into the profile store, where clsTranslate reads it; TearDown sets it
    // back to "0" so the next test starts with asking off.
    profile::saveSetting("quillet", "Translate", "Ask", ask ? "1" : "0");
}

class TranslateTest : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        testsupport::createTranslationTable(db, onMySql());
        setAskFlag(false);
        translate.setDbConnection(&db);
    }
    void TearDown() override { setAskFlag(false); }

    // Takes a raw SQL value list that the caller quotes, for the columns strKey, NL, UK, GE and FR
    // in that order.
    void addRow(const QString& values)
    {
        db.execute("insert into tblTranslations (strKey, NL, UK, GE, FR) values (" + values + ")");
    }
    // The rows as "strKey|NL|UK|GE|FR", null shown as <null>, in key order.
    QStringList rows()
    {
        QStringList texts;
        // Rows are read in Id order, so a row added during a test comes after those from addRow.
        db::Recordset rs = db.openRecordset("select strKey, NL, UK, GE, FR from tblTranslations order by Id");
        for (; !rs.eof(); rs.moveNext()) {
            QStringList values;
            for (int i = 0; i < 5; ++i) {
                const QVariant v = rs.field(i).value();
                // A null field gives an invalid QVariant, which is shown as <null>.
                values << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
            }
            texts << values.join('|');
        }
        return texts;
    }

    ui::ScriptedUserInterface scripted;
    // Declared after scripted, so it installs the recorder after it exists and removes it before
    // it is destroyed.
    ui::ScopedUserInterface installed{scripted};
    clsTranslate translate;
};

TEST_P(TranslateTest, EmptyInputGivesEmptyAndWritesNothing)
{
    addRow("'Huis', 'Huis', 'House', 'Haus', 'Maison'");
    translate.fncFillTranslationTable();
    // An empty text gives empty text without touching the table or prompting.
    EXPECT_EQ(translate.GiveTranslation(""), "");
    EXPECT_EQ(rows(), QStringList{"Huis|Huis|House|Haus|Maison"});
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_P(TranslateTest, AnEmptyTablePassesTextsThroughAndWritesNothing)
{
    setAskFlag(true);
    translate.setLanguage(2);
    // The empty table loads nothing. Even with Ask on, texts come back unchanged with their three
    // placeholders filled from the three values, and no row is added.
    EXPECT_EQ(translate.fncFillTranslationTable(), 0);
    EXPECT_EQ(translate.GiveTranslation("Bezig met importeren van tabel '$%$'. ($%$ van $%$)", "tblSettings$%$5$%$120"),
              "Bezig met importeren van tabel 'tblSettings'. (5 van 120)");
    EXPECT_EQ(translate.GiveTranslation("Importeren gereed.", ""), "Importeren gereed.");
    EXPECT_EQ(rowCount(db, "select * from tblTranslations"), 0);
    EXPECT_TRUE(scripted.calls().empty());
}

struct FillCase {
    QString text;
    QString values;
    QString expected;
};

TEST_P(TranslateTest, FillsPlaceholdersRestartingFromTheStart)
{
    // Without a connection the service only fills placeholders.
    clsTranslate plain;
    // Placeholders are filled from the start of the text again after each value. For "x$%$%$" with
    // the values "$" and "y", the first fill gives "x$%$", and that new token then takes "y" to
    // give "xy". A missing value becomes one blank, so "een en " gains a final blank.
    for (const FillCase& c : {
             FillCase{"$%$ en $%$", "een", "een en  "},         // more placeholders than values: a blank
             FillCase{"Tabel '$%$'.", "", "Tabel ''."},         // part 1 of "" is ""
             FillCase{"$%$ en $%$", "a$%$b$%$c", "a en b"},     // values left over are dropped
             FillCase{"x$%$%$", "$$%$y", "xy"},                // a value that completes a token is filled next
             FillCase{"geen", "a$%$b", "geen"},
         }) {
        EXPECT_EQ(plain.GiveTranslation(c.text, c.values), c.expected) << c.text.toStdString();
    }
}

TEST_P(TranslateTest, LanguagesOutsideOneToFourUseDutchAndNeverAsk)
{
    addRow("'Huis', 'Huis-nl', 'House', 'Haus', 'Maison'");
    setAskFlag(true);
    for (long language : {0L, 5L}) {
        translate.setLanguage(language);
        translate.fncFillTranslationTable();
        // Languages 0 and 5 read the NL column, and " huis " still matches 'Huis', so the lookup
        // ignores blanks at the ends and letter case.
        EXPECT_EQ(translate.GiveTranslation(" huis "), "Huis-nl");
    }
    EXPECT_EQ(translate.GiveTranslation("Deur"), "Deur");
    EXPECT_TRUE(scripted.calls().empty()) << "no prompt outside languages 1 to 4";
    // The missing "Deur" is returned unchanged and stored with itself as the NL text, without a
    // prompt.
    EXPECT_EQ(rows(), (QStringList{"Huis|Huis-nl|House|Haus|Maison", "Deur|Deur|<null>|<null>|<null>"}));
}

TEST_P(TranslateTest, AnswersFromTheLanguageColumn)
{
    addRow("'Huis', 'Huis', 'House', 'Haus', 'Maison'");
    const QStringList expected{"Huis", "House", "Haus", "Maison"};
    for (long language = 1; language <= 4; ++language) {
        translate.setLanguage(language);
        translate.fncFillTranslationTable();
        // Languages 1 to 4 pick NL, UK, GE and FR in that order.
        EXPECT_EQ(translate.GiveTranslation("HUIS"), expected[language - 1]);
    }
}

TEST_P(TranslateTest, AnEmptyStoredTranslationCountsAsMissing)
{
    addRow("'Leeg', '  ', 'Empty', null, null");
    translate.fncFillTranslationTable();
    // An NL text of only blanks counts as missing: the key is returned, and with Ask off it
    // replaces the blanks in the stored row.
    EXPECT_EQ(translate.GiveTranslation("Leeg"), "Leeg");
    EXPECT_EQ(rows(), QStringList{"Leeg|Leeg|Empty|<null>|<null>"});
    // Read again after the reload: now found.
    EXPECT_EQ(translate.GiveTranslation("Leeg"), "Leeg");
    // The second call finds the stored text and adds no row.
    EXPECT_EQ(rows().size(), 1);
}

struct PromptCase {
    long language;
    QString prompt;
    QString title;
    QString column;
};

TEST_P(TranslateTest, AsksForAMissingTranslationAndStoresTheAnswer)
{
    addRow("'Bestaand', 'Bestaand', 'Existing', 'Bestehend', 'Existant'");
    setAskFlag(true);
    // Language 4 gets the English prompt; the apostrophe in the text is shown as is.
    const QList<PromptCase> cases{
        {1, "Geef de vertaling voor de zin 'Nieuw's'", "Toevoegen vertaling", "NL"},
        {2, "Add translation for string 'Nieuw's'", "Add translation", "UK"},
        {3, "Tragen Sie bitte die \u00dcbersetzung f\u00fcr Satz 'Nieuw's' ein", "Addieren Sie \u00dcbersetzung", "GE"},
        {4, "Add translation for string 'Nieuw's'", "Add translation", "FR"},
    };
    for (const PromptCase& c : cases) {
        translate.setLanguage(c.language);
        translate.fncFillTranslationTable();
        // Queued before the call, so the input box returns this answer.
        scripted.queueInput("antwoord " + c.column);
        EXPECT_EQ(translate.GiveTranslation("Nieuw's"), "antwoord " + c.column);
        ASSERT_FALSE(scripted.calls().empty());
        EXPECT_EQ(scripted.calls().back().kind, ui::ScriptedUserInterface::Call::Kind::InputBox);
        EXPECT_EQ(scripted.calls().back().text, c.prompt);
        EXPECT_EQ(scripted.calls().back().title, c.title);
    }
    EXPECT_EQ(rows(), (QStringList{"Bestaand|Bestaand|Existing|Bestehend|Existant",
                                   "Nieuw's|antwoord NL|antwoord UK|antwoord GE|antwoord FR"}));
    EXPECT_EQ(scripted.calls().size(), 4u) << "a stored answer is not asked again";
}

TEST_P(TranslateTest, CancellingThePromptStoresNullAndGivesEmpty)
{
    addRow("'Bestaand', 'Bestaand', null, null, null");
    setAskFlag(true);
    translate.setLanguage(2);
    translate.fncFillTranslationTable();
    scripted.queueInput("");
    // An empty answer counts as a cancel: the call gives empty text, and the new row has null in
    // every language column, NL included.
    EXPECT_EQ(translate.GiveTranslation("Nieuw"), "");
    EXPECT_EQ(rows(), (QStringList{"Bestaand|Bestaand|<null>|<null>|<null>", "Nieuw|<null>|<null>|<null>|<null>"}));
}

TEST_P(TranslateTest, DeletesTheLaterRowsOfAKeyAtLoad)
{
    addRow("'Huis', 'eerste', null, null, null");
    addRow("'Deur', 'deur', null, null, null");
    addRow("' HUIS  ', 'tweede', null, null, null");
    addRow("'huis', 'derde', null, null, null");
    translate.fncFillTranslationTable();
    // Keys are compared after trimming and ignoring case, so ' HUIS  ' and 'huis' are deleted as
    // later rows of Huis, and the first row stays.
    EXPECT_EQ(rows(), (QStringList{"Huis|eerste|<null>|<null>|<null>", "Deur|deur|<null>|<null>|<null>"}));
    EXPECT_EQ(translate.GiveTranslation("huis"), "eerste");
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_P(TranslateTest, DeletesExactlyOneOfTwoIdenticalRowsOfATableWithoutKey)
{
    db.execute("DROP TABLE tblTranslations");
    // This table has no Id, so only the texts tell the two Huis rows apart.
    db.execute(onMySql() ? "CREATE TABLE tblTranslations (strKey CHAR(255), NL CHAR(255), UK CHAR(255), GE CHAR(255), FR CHAR(255))"
                         : "CREATE TABLE tblTranslations (strKey TEXT(255), NL TEXT(255), UK TEXT(255), GE TEXT(255), FR TEXT(255))");
    addRow("'Huis', 'huis', null, null, null");
    addRow("'Huis', 'huis', null, null, null");
    addRow("'Deur', 'deur', null, null, null");
    translate.fncFillTranslationTable();
    EXPECT_EQ(rowCount(db, "select * from tblTranslations where strKey = 'Huis'"), 1);
    EXPECT_EQ(rowCount(db, "select * from tblTranslations where strKey = 'Deur'"), 1);
}

TEST_P(TranslateTest, AMissingTableIsReportedAndTextsPassThrough)
{
    db.execute("DROP TABLE tblTranslations");
    translate.fncFillTranslationTable();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].title, "Error in fncFillTranslationTable");
    EXPECT_EQ(scripted.calls()[0].style, ui::style::kCritical);
    // A missing table gives one critical message whose text ends with the error number in
    // brackets.
    EXPECT_TRUE(scripted.calls()[0].text.endsWith("(3704)")) << scripted.calls()[0].text.toStdString();
    // After the failed load, texts pass through with their placeholders filled, and no further
    // message appears.
    EXPECT_EQ(translate.GiveTranslation("Huis $%$", "1"), "Huis 1");
    EXPECT_EQ(scripted.calls().size(), 1u);
}

TEST_P(TranslateTest, ANullKeyEndsTheLoadKeepingTheRowsBefore)
{
    addRow("'Huis', 'huis-nl', null, null, null");
    addRow("null, 'x', null, null, null");
    addRow("'Deur', 'deur-nl', null, null, null");
    translate.fncFillTranslationTable();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].title, "Error in fncFillTranslationTable");
    // A null key stops the load with one error message, and the rows read before it stay usable.
    EXPECT_EQ(translate.GiveTranslation("Huis"), "huis-nl");
}

TEST_P(TranslateTest, AFailingRecordIsReportedAndGivesEmpty)
{
    addRow("'Huis', 'huis-nl', null, null, null");
    translate.fncFillTranslationTable();
    db.execute("DROP TABLE tblTranslations");
    // The table is dropped after the load, so GiveTranslation of a text that was not loaded fails,
    // reports once with OK only, and gives empty text.
    EXPECT_EQ(translate.GiveTranslation("Deur"), "");
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].title, "Error GiveTranslation");
    EXPECT_EQ(scripted.calls()[0].style, ui::style::kOkOnly);
    EXPECT_EQ(scripted.calls()[0].text, "Operation is not allowed when the object is closed. 3704");
}

// An object that keeps going away: the reload-and-retry gives up after a few rounds.
class VanishingPromptInterface final : public ui::UserInterface {
public:
    int prompts = 0;
    QStringList messages;
    int msgBox(const QString& text, int, const QString& title) override
    {
        messages << title + ": " + text;
        return ui::answer::kOk;
    }
    QString inputBox(const QString&, const QString&, const QString&) override
    {
        ++prompts;
        throw db::DbError(db::errors::kObjectInvalid, "Object invalid or no longer set.");
    }
    void doEvents() override {}
    void status(const QString&) override {}
    // Reports that no windows can be shown.
    bool canShowWindows() const override { return false; }
};

TEST_P(TranslateTest, ReloadsAndRetriesABoundedNumberOfTimes)
{
    addRow("'Huis', 'huis-nl', null, null, null");
    setAskFlag(true);
    translate.setLanguage(1);
    translate.fncFillTranslationTable();
    VanishingPromptInterface vanishing;
    // Replaces the scripted interface with the failing one for the rest of this test.
    const ui::ScopedUserInterface replaced(vanishing);
    EXPECT_EQ(translate.GiveTranslation("Deur"), "");
    // The first prompt plus kMaxReloadRetries retries, then a single message with the error's
    // number after its text.
    EXPECT_EQ(vanishing.prompts, clsTranslate::kMaxReloadRetries + 1);
    EXPECT_EQ(vanishing.messages, QStringList{"Error GiveTranslation: Object invalid or no longer set. 3420"});
}

INSTANTIATE_ON_ENGINES(TranslateTest);

}  // namespace
