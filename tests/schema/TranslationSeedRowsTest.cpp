/*
 * Tests the translation rows that the steps 1.0.9 to 1.1.4 insert into tblTranslations, and the
 * German update pass that runs after them. kSteps fixes each step's row count, joined count,
 * statement head and first and last key. The pure tests check quoting, repeated keys, placeholders
 * and blanks, and how germanPairs() covers the rows' English. The parser tests feed small
 * tab-separated samples to parseSeedRows and parseGermanPairs, including samples that must throw.
 * The engine fixture runs every insert and then every German update on a real table, then reads
 * the stored values back.
 */
#include "schema/TranslationSeedRows.h"

#include "platform/db/Recordset.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace schema;
using namespace testsupport;

namespace {

// Expected texts below are written out by hand from the seed tables' own
// definition; none of them is taken from the data under test.

const QString kHead5 = QStringLiteral("insert into tblTranslations (strKey,NL,UK,GE,FR) values(");
// Used by steps 1.1.0 to 1.1.3. Because GE and FR are left out of these inserts, those columns
// read back as null on the engine.
const QString kHead3 = QStringLiteral("insert into tblTranslations (strKey,NL,UK) values(");
// Differs from kHead3 only by the blank after "values(". This is why the statement test checks
// that the character right after the head is the opening quote.
const QString kHead114 = QStringLiteral("insert into tblTranslations (strKey,NL,UK) values( ");

// Per-step expectations. rows must equal both the seedRows and the seedInsertStatements counts,
// and joined is how many rows report joined(). The two keys pin the row order at both ends.
struct StepCase {
    const char* version;
    int rows;
    int joined;
    QString head;
    const char* firstKey;
    const char* lastKey;
};

// The rows add up to 449 + 83 + 37 + 15 + 6 = 590, the total that allRows() and the engine table
// must both reach.
const StepCase kSteps[] = {
    {"1.0.9", 449, 1, kHead5, "Toevoegen van een nieuwe tab of document", "Controle op bestaande documenten"},
    {"1.1.0", 83, 1, kHead3, "Verborgen", "Documenten (alle)"},
    {"1.1.1", 37, 3, kHead3, "Geef een omschrijving", "Velodrix elektronische dossiers voor "},
    {"1.1.3", 15, 0, kHead3, " ($%$ pagina's)", "Outlook contacten"},
    {"1.1.4", 6, 0, kHead114, "Geef de gewijzigde omschrijving van het checklist item.",
     "Export van dossiertype $%$ is opgeslagen in $%$"},
};

// Concatenates the steps in kSteps order, which is the same order the engine test inserts them in.
QList<SeedRow> allRows()
{
    QList<SeedRow> rows;
    for (const StepCase& step : kSteps)
        rows += seedRows(step.version);
    return rows;
}

// Whether the step to `version` holds a row with exactly these stored texts.
// GE and FR are compared only for the five-column step.
bool hasRow(const char* version, const QStringList& texts)
{
    const QList<SeedRow> rows = seedRows(version);
    return std::any_of(rows.begin(), rows.end(), [&](const SeedRow& row) {
        // Compares stored() texts, in which an apostrophe appears once, as in "pagina's", not in
        // its doubled literal form.
        QStringList stored{row.strKey.stored(), row.nl.stored(), row.uk.stored()};
        if (texts.size() == 5)
            stored << row.ge.stored() << row.fr.stored();
        return stored == texts;
    });
}

QString unquoted(QString literalBody)
{
    // Turns a SQL literal body back into its text by halving doubled apostrophes: "tabel ''$%$''."
    // becomes "tabel '$%$'.". Pair texts are kept as literal bodies, so lookups against stored row
    // texts go through this function.
    return literalBody.replace(QStringLiteral("''"), QStringLiteral("'"));
}

// How the MySQL default collation sees a text: letter case and trailing blanks do not count.
QString collated(QString text)
{
    // For example, "Scan  " and "scan" both collate to "scan".
    while (text.endsWith(u' '))
        text.chop(1);
    return text.toLower();
}

// The English texts of the rows that no German pair lists. The pairing test expects exactly this
// set.
const QSet<QString> kUnpairedEnglish{"Velodrix electronic binders for", "Choose the type of subbinder you wish to add",
                                     "Subbinder type:", "End of Query $%$ ($%$ milliseconds)"};

TEST(TranslationSeedRows, EachStepSendsItsRowsInItsStatementForm)
{
    for (const StepCase& step : kSteps) {
        SCOPED_TRACE(step.version);
        const QList<SeedRow> rows = seedRows(step.version);
        const QStringList statements = seedInsertStatements(step.version);
        ASSERT_EQ(rows.size(), step.rows);
        ASSERT_EQ(statements.size(), step.rows);
        // joined() counts rows built from quote pieces. The expected count is 1, 1 and 3 for the
        // first three steps and 0 for the last two.
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const SeedRow& row) { return row.joined(); }), step.joined);
        EXPECT_EQ(rows.first().strKey.stored(), step.firstKey);
        EXPECT_EQ(rows.last().strKey.stored(), step.lastKey);
        for (const QString& statement : statements) {
            EXPECT_TRUE(statement.startsWith(step.head) && statement.endsWith(u')')) << statement.toStdString();
            // The steps after "values(" hold one blank only in 1.1.4.
            EXPECT_EQ(statement.mid(step.head.size(), 1), "'") << statement.toStdString();
        }
    }
    // Versions with no seed rows give no statements. This includes the base "0", versions in
    // between the steps, and the empty string.
    for (const char* other : {"0", "1.0.8", "1.1.2", "1.1.5", "1.1.8", ""})
        EXPECT_TRUE(seedInsertStatements(other).isEmpty()) << other;
    EXPECT_EQ(allRows().size(), 590);
}

TEST(TranslationSeedRows, TellingStatementsByteForByte)
{
    // Each statement must appear verbatim in its step. Together they cover doubled apostrophes,
    // double quotes kept as they are, GE and FR filled only when every language agrees, an NL text
    // that differs from its key, and the extra blank of 1.1.4.
    const struct {
        const char* version;
        QString statement;
    } cases[] = {
        {"1.0.9", kHead5 + "'Toevoegen van een nieuwe tab of document','Toevoegen van een nieuwe tab of document',"
                           "'Add a new folder or document','','')"},
        {"1.0.9", kHead5 + "'pagina''s','pagina''s','pages','','')"},
        {"1.0.9", kHead5 + "'-','-','-','-','-')"},
        {"1.0.9", kHead5 + "'Doc00','Doc00','Doc00','Doc00','Doc00')"},
        {"1.0.9", kHead5 + "'Doc19','Doc19','Doc19','Doc19','Doc19')"},
        {"1.0.9", kHead5 + "'<->','<->','<->','<->','<->')"},
        {"1.0.9", kHead5 + "'Afsluiten Velodrix','Afsluiten Velodrix','Close Velodrix','','')"},
        {"1.0.9", kHead5 + "'Dossier van \"$%$\"','Dossier van \"$%$\"','Binder of \"$%$\"','','')"},
        {"1.0.9", kHead5 + "'Wilt u de op te bergen documenten in dossier $%$ opslaan?',"
                           "'Wilt u de op te bergen documenten in dossier ''$%$'' opslaan?',"
                           "'Would you like to store the documents in binder ''$%$''?','','')"},
        {"1.1.0", kHead3 + "'Bezig met verwerken van dossier \"$%$\"','Bezig met verwerken van dossier \"$%$\"',"
                           "'Busy copying binder \"$%$\"')"},
        {"1.1.1", kHead3 + "'Bezig met importeren van tabel ''$%$''.','Bezig met importeren van tabel ''$%$''.',"
                           "'Busy importing tabel ''$%$''.')"},
        {"1.1.1", kHead3 + "'Bezig met importeren van tabel ''$%$''. ($%$ van $%$)',"
                           "'Bezig met importeren van tabel ''$%$''. ($%$ van $%$)',"
                           "'Busy importing tabel ''$%$''. ($%$ of $%$)')"},
        {"1.1.1", kHead3 + "'Hernomen tab $%$','Hernoemen tab $%$','Rename sheet $%$')"},
        {"1.1.3", kHead3 + "' ($%$ pagina''s)',' ($%$ pagina''s)',' ($%$ pages)')"},
        {"1.1.4", kHead114 + "'Export van dossiertype $%$ is opgeslagen in $%$',"
                             "'Export van dossiertype $%$ is opgeslagen in $%$','Export of bindertype $%$ is saved in $%$')"},
    };
    for (const auto& [version, statement] : cases)
        EXPECT_TRUE(seedInsertStatements(version).contains(statement)) << statement.toStdString();

    // Joined rows store the quote characters once; the import rows are joined
    // in 1.1.1, whereas the same kind of text in 1.0.9 is a constant.
    EXPECT_TRUE(hasRow("1.1.1", {"Bezig met importeren van tabel '$%$'.", "Bezig met importeren van tabel '$%$'.",
                                 "Busy importing tabel '$%$'."}));
    // In 1.1.1 a row is joined exactly when its stored key holds an apostrophe. This ties that
    // step's joined count of 3 to its quoted keys.
    for (const SeedRow& row : seedRows("1.1.1"))
        EXPECT_EQ(row.joined(), row.strKey.stored().contains(u'\'')) << row.strKey.stored().toStdString();
}

TEST(TranslationSeedRows, KeysSentTwiceAndTheKeysThatDifferOnlyByABlank)
{
    QHash<QString, int> keys;
    // Counts stored keys across all steps together, so a key repeated by a later step also shows
    // up here.
    for (const SeedRow& row : allRows())
        ++keys[row.strKey.stored()];
    QStringList twice;
    // Collects every key seen more than once, not only keys seen exactly twice.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        if (it.value() > 1)
            twice << it.key();
    twice.sort();
    EXPECT_EQ(twice, QStringList({"$%$ records gevonden", "Document '$%$' getoond", "Einde Query $%$ ($%$ milliseconden)",
                                  "Query met goed gevolg uitgevoerd", "Start Query $%$"}));
    // These two keys differ only by a trailing blank and each occurs once. Under MySQL's default
    // collation, as collated() models it, the two would compare equal.
    EXPECT_EQ(keys.value("Velodrix elektronische dossiers voor"), 1);
    EXPECT_EQ(keys.value("Velodrix elektronische dossiers voor "), 1);
}

TEST(TranslationSeedRows, GermanAndFrenchOfTheFirstStepAreEmptyUnlessTheTextIsTheSameInEveryLanguage)
{
    QStringList sameEverywhere{"-", "<->", "0", "1", "2", "4", "6", "8"};
    // arg(i, 2, 10, '0') pads to two digits, so i = 7 gives Doc07. The keys run from Doc00 to
    // Doc19.
    for (int i = 0; i < 20; ++i)
        sameEverywhere << QStringLiteral("Doc%1").arg(i, 2, 10, QChar(u'0'));
    for (const QString& key : sameEverywhere)
        EXPECT_TRUE(hasRow("1.0.9", {key, key, key, key, key})) << key.toStdString();

    // The converse check: any 1.0.9 row with GE or FR non-empty must carry its key in all four
    // languages.
    for (const SeedRow& row : seedRows("1.0.9")) {
        const QString key = row.strKey.stored();
        const bool filled = !row.ge.stored().isEmpty() || !row.fr.stored().isEmpty();
        if (filled) {
            EXPECT_EQ(QStringList({row.nl.stored(), row.uk.stored(), row.ge.stored(), row.fr.stored()}),
                      QStringList({key, key, key, key}));
        }
    }
    EXPECT_TRUE(hasRow("1.0.9", {"Afsluiten Velodrix", "Afsluiten Velodrix", "Close Velodrix", "", ""}));
    EXPECT_TRUE(hasRow("1.0.9", {"pagina's", "pagina's", "pages", "", ""}));
}

TEST(TranslationSeedRows, TextsFitTheColumnsAndKeepPlaceholdersAndBlanks)
{
    for (const SeedRow& row : allRows()) {
        const QString key = row.strKey.stored();
        SCOPED_TRACE(key.toStdString());
        for (const SeedText* text : {&row.strKey, &row.nl, &row.uk, &row.ge, &row.fr}) {
            // 255 is the width of the TEXT(255) and CHAR(255) columns that createTable makes.
            EXPECT_LE(text->stored().size(), 255);
            EXPECT_LE(text->stored().count(QStringLiteral("$%$")), 3);
            // MySQL would read a backslash in the literal as an escape.
            EXPECT_FALSE(text->literal().contains(u'\\'));
        }
        // English must be non-empty, must carry as many $%$ placeholders as the key, and must
        // match its leading blank. For example, " ($%$ pagina's)" pairs with " ($%$ pages)".
        const QString english = row.uk.stored();
        EXPECT_FALSE(english.isEmpty());
        EXPECT_EQ(english.count(QStringLiteral("$%$")), key.count(QStringLiteral("$%$")));
        EXPECT_EQ(english.startsWith(u' '), key.startsWith(u' '));
        // The one key with a blank at its end shares its English with the
        // same key without one; that text has no blank.
        if (key != QStringLiteral("Velodrix elektronische dossiers voor ")) {
            EXPECT_EQ(english.endsWith(u' '), key.endsWith(u' '));
        }
    }
    // The German text is a literal body, so its length is measured after unquoted(), where a
    // doubled apostrophe counts as one character.
    for (const GermanPair& pair : germanPairs()) {
        SCOPED_TRACE(pair.english.toStdString());
        EXPECT_LE(unquoted(pair.german).size(), 255);
        EXPECT_EQ(pair.german.count(QStringLiteral("$%$")), pair.english.count(QStringLiteral("$%$")));
        EXPECT_EQ(pair.german.startsWith(u' '), pair.english.startsWith(u' '));
        EXPECT_EQ(pair.german.endsWith(u' '), pair.english.endsWith(u' '));
    }
}

TEST(TranslationSeedRows, GermanPairListCoversTheEnglishOfTheRows)
{
    QSet<QString> english;
    // The rows hold 568 distinct English texts, and still 568 after collation. Each update selects
    // rows by UK, so on MySQL it reaches the same rows as on the other engines.
    QSet<QString> englishCollated;
    for (const SeedRow& row : allRows()) {
        english.insert(row.uk.stored());
        englishCollated.insert(collated(row.uk.stored()));
    }
    EXPECT_EQ(english.size(), 568);
    // The pass matches on UK; on MySQL no two of these texts may compare equal.
    EXPECT_EQ(englishCollated.size(), 568);

    const QList<GermanPair> pairs = germanPairs();
    ASSERT_EQ(pairs.size(), 584);
    // Maps each unquoted English text to the indexes of the pairs that list it.
    QHash<QString, QList<int>> positions;
    for (int i = 0; i < pairs.size(); ++i)
        positions[unquoted(pairs[i].english)].append(i);

    int fromRows = 0;
    int atTwoPositions = 0;
    QStringList notFromRows;
    for (auto it = positions.begin(); it != positions.end(); ++it) {
        // No English appears in more than two pairs, and a repeated English must carry the same
        // German both times. Applying both updates therefore gives one result. Eighteen texts are
        // listed twice.
        ASSERT_LE(it.value().size(), 2) << it.key().toStdString();
        if (it.value().size() == 2) {
            ++atTwoPositions;
            EXPECT_EQ(pairs[it.value()[0]].german, pairs[it.value()[1]].german) << it.key().toStdString();
        }
        if (english.contains(it.key()))
            fromRows += it.value().size();
        else
            notFromRows << it.key();
    }
    notFromRows.sort();
    // 582 of the 584 pair positions name English that some row holds. The remaining two positions
    // are the two texts that no row holds.
    EXPECT_EQ(fromRows, 582);
    EXPECT_EQ(atTwoPositions, 18);
    EXPECT_EQ(notFromRows, QStringList({"Choose the type of Teilakten you wish to add", "Teilakten type:"}));

    QSet<QString> unpaired;
    for (const QString& text : english)
        if (!positions.contains(text))
            unpaired.insert(text);
    EXPECT_EQ(unpaired, kUnpairedEnglish);

    // Compares against the literal body, so callers pass doubled apostrophes, as the tabel case
    // does.
    const auto pairsOf = [&](const QString& englishLiteral) {
        QStringList german;
        for (const GermanPair& pair : pairs)
            if (pair.english == englishLiteral)
                german << pair.german;
        return german;
    };
    EXPECT_EQ(pairsOf("Cancel"), QStringList({"Löschen", "Löschen"}));
    EXPECT_EQ(pairsOf("Start Query $%$"), QStringList({"Frage $%$ beginnen"}));
    EXPECT_EQ(pairsOf("Scan"), QStringList({"Scan"}));
    EXPECT_EQ(pairsOf("Doc00"), QStringList({"Doc00"}));
    EXPECT_EQ(pairsOf("Busy importing tabel ''$%$''."), QStringList({"Beschäftigtes importierendes tabel ''$%$''."}));

    // One update is emitted per pair, 584 in all. Each embeds both literal bodies unchanged, so a
    // pair listed twice yields its update twice.
    const QStringList updates = germanUpdateStatements();
    ASSERT_EQ(updates.size(), 584);
    EXPECT_TRUE(updates.contains("update tblTranslations set GE = 'Beschäftigtes importierendes tabel ''$%$''.' "
                                 "WHERE UK = 'Busy importing tabel ''$%$''.'"));
    EXPECT_EQ(updates.count("update tblTranslations set GE = 'Löschen' WHERE UK = 'Cancel'"), 2);
}

TEST(TranslationSeedRows, ReadsPiecesAndRepeatedKeys)
{
    // Lines starting with '#' are skipped and fields are tab-separated. "=" repeats the field
    // before it, so the second row's FR resolves through GE to UK's "it's". Pieces in braces stand
    // for quote characters, which makes the first row joined().
    const QList<SeedRow> rows = parseSeedRows(
        "# a comment\nVan {chr(34)}$%${chr(34)}\t=\tOf {chr(39)chr(39)}$%${chr(39)chr(39)}\t\t\n"
        "it's\t=\tit's\t=\t=\n",
        5, "sample");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].joined());
    EXPECT_EQ(rows[0].nl.stored(), "Van \"$%$\"");
    EXPECT_EQ(rows[0].uk.stored(), "Of '$%$'");
    EXPECT_EQ(seedInsertStatement("1.0.9", rows[0]), kHead5 + "'Van \"$%$\"','Van \"$%$\"','Of ''$%$''','','')");
    EXPECT_FALSE(rows[1].joined());
    EXPECT_EQ(rows[1].fr.stored(), "it's");
    // Under the 1.1.4 head only strKey, NL and UK are sent, and the stored apostrophe is doubled
    // in the literal.
    EXPECT_EQ(seedInsertStatement("1.1.4", rows[1]), kHead114 + "'it''s','it''s','it''s')");
}

TEST(TranslationSeedRows, RefusesMalformedData)
{
    const struct {
        const char* content;
        int columns;  // 2: the German pair list
    } cases[] = {
        {"a\tb\n", 3},                // too few columns
        {"a\t=\tb\tc\n", 3},          // too many
        {"\t=\tb\n", 3},              // empty strKey
        {"a {chr(35)}\t=\tb\n", 3},   // unknown piece
        {"a\t=\tb\r\n", 3},           // carriage return
        {"a\t=\tb\n\nc\t=\td\n", 3},  // empty line between rows
        {"it's\tes ist\n", 2},        // apostrophe not doubled
        {"it''s\tes'''\n", 2},
    };
    // Every case must throw std::runtime_error. The two-column cases go to the German pair parser,
    // whose fields are literal bodies, so an undoubled or tripled apostrophe is refused there.
    for (const auto& [content, columns] : cases) {
        if (columns == 2)
            EXPECT_THROW(parseGermanPairs(content, "sample"), std::runtime_error) << content;
        else
            EXPECT_THROW(parseSeedRows(content, columns, "sample"), std::runtime_error) << content;
    }
    // A well-formed pair keeps its doubled apostrophes in the german field.
    EXPECT_EQ(parseGermanPairs("it''s\tes ist ''$%$''\n", "sample").value(0).german, "es ist ''$%$''");
}

// Builds tblTranslations in each engine's own dialect, with 255-character text columns, and reads
// it back through the fixture's db connection.
class TranslationSeedRowsOnEngine : public EngineTest {
protected:
    void createTable()
    {
        // The MySQL table starts its Ids at 1000. rowsWithKey orders by Id, so only the insert
        // order matters, not the Id values.
        db.execute(onMySql() ? "CREATE TABLE tblTranslations (Id BIGINT auto_increment  PRIMARY KEY, strKey CHAR(255),"
                               "NL CHAR(255),UK CHAR(255),GE CHAR(255),FR CHAR(255) ) AUTO_INCREMENT = 1000"
                             : "CREATE TABLE tblTranslations (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, strKey TEXT(255),"
                               "NL TEXT(255),UK TEXT(255),GE TEXT(255),FR TEXT(255) )");
    }

    // strKey, NL, UK, GE, FR of the rows with this strKey, in insert order; null as "<null>".
    QList<QStringList> rowsWithKey(const QString& key)
    {
        QString literal = key;
        // Apostrophes in the key are doubled so that keys such as "pagina's" form a valid literal.
        literal.replace(u'\'', QStringLiteral("''"));
        platform::db::Recordset rows = db.openRecordset(
            "select strKey, NL, UK, GE, FR from tblTranslations where strKey = '" + literal + "' order by Id");
        QList<QStringList> result;
        for (; !rows.eof(); rows.moveNext()) {
            QStringList texts;
            for (const char* column : {"strKey", "NL", "UK", "GE", "FR"}) {
                const QVariant value = rows.field(column).value();
                // Null is shown as "<null>" to tell a column that was left out of the insert from
                // the empty string that 1.0.9 sends.
                texts << (value.isNull() ? QStringLiteral("<null>") : value.toString());
            }
            result << texts;
        }
        return result;
    }

    long count(const QString& condition)
    {
        // The condition is pasted into the where clause as it stands.
        platform::db::Recordset rows = db.openRecordset("select count(*) as n from tblTranslations where " + condition);
        return rows.field("n").value().toInt();
    }
};

TEST_P(TranslationSeedRowsOnEngine, StoresTheRowsAndTheGermanPassAsWritten)
{
    createTable();
    for (const StepCase& step : kSteps)
        for (const QString& statement : seedInsertStatements(step.version))
            db.execute(statement);
    EXPECT_EQ(count("1 = 1"), 590);
    EXPECT_EQ(rowsWithKey("pagina's"), QList<QStringList>({{"pagina's", "pagina's", "pages", "", ""}}));
    EXPECT_EQ(rowsWithKey("Dossier van \"$%$\""),
              QList<QStringList>({{"Dossier van \"$%$\"", "Dossier van \"$%$\"", "Binder of \"$%$\"", "", ""}}));
    EXPECT_EQ(rowsWithKey("Bezig met verwerken van dossier \"$%$\""),
              QList<QStringList>({{"Bezig met verwerken van dossier \"$%$\"", "Bezig met verwerken van dossier \"$%$\"",
                                   "Busy copying binder \"$%$\"", "<null>", "<null>"}}));
    EXPECT_EQ(rowsWithKey(" ($%$ pagina's)"),
              QList<QStringList>({{" ($%$ pagina's)", " ($%$ pagina's)", " ($%$ pages)", "<null>", "<null>"}}));
    EXPECT_EQ(rowsWithKey("Doc07"), QList<QStringList>({{"Doc07", "Doc07", "Doc07", "Doc07", "Doc07"}}));
    // GE is null on 83 + 37 + 15 + 6 = 141 rows, which is every row of the three-column steps. The
    // 1.0.9 rows get '' instead.
    EXPECT_EQ(count("GE is null"), 83 + 37 + 15 + 6);

    for (const QString& statement : germanUpdateStatements())
        db.execute(statement);

    EXPECT_EQ(count("1 = 1"), 590);
    // The pass sets GE to Seiten, while FR keeps the '' that 1.0.9 inserted.
    EXPECT_EQ(rowsWithKey("pagina's"), QList<QStringList>({{"pagina's", "pagina's", "pages", "Seiten", ""}}));
    EXPECT_EQ(rowsWithKey("Bezig met importeren van tabel '$%$'."),
              QList<QStringList>({{"Bezig met importeren van tabel '$%$'.", "Bezig met importeren van tabel '$%$'.",
                                   "Busy importing tabel '$%$'.", "Beschäftigtes importierendes tabel '$%$'.", "<null>"}}));
    // Both rows with this key share one English, so a single update matching UK sets GE on both of
    // them.
    EXPECT_EQ(rowsWithKey("Start Query $%$"),
              QList<QStringList>(2, {"Start Query $%$", "Start Query $%$", "Start Query $%$", "Frage $%$ beginnen",
                                     "<null>"}));
    EXPECT_EQ(rowsWithKey("Annuleer").value(0).value(3), "Löschen");
    EXPECT_EQ(rowsWithKey("Annuleren").value(0).value(3), "Löschen");
    EXPECT_EQ(rowsWithKey("Scan").value(0).value(3), "Scan");
    EXPECT_EQ(rowsWithKey("Doc07"), QList<QStringList>({{"Doc07", "Doc07", "Doc07", "Doc07", "Doc07"}}));

    // Later steps leave FR out; the pass sets GE on every row whose English it
    // lists, so GE stays null exactly on the later rows with an unpaired text.
    EXPECT_EQ(count("FR is null"), 83 + 37 + 15 + 6);
    // Only 5 rows keep GE null after the pass, and all of them carry one of the four unpaired
    // English texts that the query lists.
    EXPECT_EQ(count("GE is null"), 5);
    EXPECT_EQ(count("GE is null and UK in ('Velodrix electronic binders for', "
                    "'Choose the type of subbinder you wish to add', 'Subbinder type:', "
                    "'End of Query $%$ ($%$ milliseconds)')"),
              5);
    // The only row with GE = '' carries the remaining unpaired English. Since no update matches
    // it, it keeps the '' it was inserted with, which only the 1.0.9 step sends.
    EXPECT_EQ(count("GE = ''"), 1);
    EXPECT_EQ(count("GE = '' and UK = 'Velodrix electronic binders for'"), 1);
}

INSTANTIATE_ON_ENGINES(TranslationSeedRowsOnEngine);

}  // namespace
