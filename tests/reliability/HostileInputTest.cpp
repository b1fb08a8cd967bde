// Hostile texts through every road that takes text from outside and reaches a
// database: the setup program's command line, the administrator's command
// line, the settings store, the translation service and the import. Each text
// is either stored and read back unchanged through the system's own reader,
// or refused where the road has a limit (a 255-character column, a NUL the
// engine will not take, an option separator), and in both cases nothing else
// in the database or beside it changes.

#include "reliability/HostileTexts.h"

#include "admin/AdminRun.h"
#include "import/ImportFixtures.h"
#include "import/TableImport.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "schema/modDataBase.h"
#include "settings/clsSettings.h"
#include "settings/clsTranslate.h"
#include "support/SchemaProbe.h"
#include "support/TestDatabase.h"
#include "support/TranslationTable.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>

using namespace hostile;
using platform::db::Connection;
using platform::db::Recordset;
using testsupport::Engine;

namespace {

constexpr char kNotStored[] = "the text was refused although the road takes it";

// Nothing but `table` gained one row and lost `gone` rows.
void expectOnlyRowsOf(const Difference& change, const QString& table, int added, int gone)
{
    EXPECT_EQ(change.added.size(), added) << change.added.join(u'\n').left(2000).toStdString();
    EXPECT_EQ(change.gone.size(), gone) << change.gone.join(u'\n').left(2000).toStdString();
    for (const QString& line : change.added + change.gone)
        EXPECT_TRUE(line.startsWith(table.toLower() + QStringLiteral(": "))) << line.left(300).toStdString();
}

void expectUnchanged(const Difference& change)
{
    expectOnlyRowsOf(change, QStringLiteral("-"), 0, 0);
}

QString settingsTableStatement(bool onMySql)
{
    return onMySql ? QStringLiteral("CREATE TABLE tblSettings (Id BIGINT AUTO_INCREMENT PRIMARY KEY, Section CHAR(255), "
                                    "SKey CHAR(255), Value CHAR(255))")
                   : QStringLiteral("CREATE TABLE tblSettings (Id COUNTER CONSTRAINT IdConst PRIMARY KEY, "
                                    "Section TEXT(255), SKey TEXT(255), [Value] TEXT(255))");
}

// ---- Settings store ----

class HostileSettings : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db.execute(settingsTableStatement(onMySql()));
        db.execute("insert into tblSettings (Section, SKey, Value) values ('Storage', 'DocumentPath', '/srv/docs')");
        db.execute("insert into tblSettings (Section, SKey, Value) values ('Build', 'DbVersion', '1.0.8')");
    }

    // The store refuses a write by its result, or, where its look-up already
    // fails, by the error of reading a record set the engine did not open
    // (3704), which reaches the caller.
    static bool setOrRefuse(clsSettings& settings, const QString& section, const QString& key, const QString& value)
    {
        try {
            return settings.SetSetting(section, key, value);
        } catch (const platform::db::DbError& error) {
            EXPECT_EQ(error.number(), platform::db::errors::kObjectClosed) << error.description().toStdString();
            return false;
        }
    }

    std::optional<QString> readBack(const QString& section, const QString& key)
    {
        clsSettings fresh;
        fresh.setDbConnection(&db);
        QString value;
        if (!fresh.GetSetting(section, key, value, true))
            return std::nullopt;
        return value;
    }
};

// A new setting named and valued by the text, then an existing setting
// given the text: each reads back (without outer blanks, as the reader
// gives every value) or is refused, and no other row moves.
TEST_P(HostileSettings, SectionKeyAndValueReadBackOrAreRefused)
{
    Outcomes outcomes;
    for (const HostileText& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        const bool mayRefuse = exceedsTextColumn(c.text) || hasNul(c.text);

        QStringList before = testsupport::dump(db);
        clsSettings settings;
        settings.setDbConnection(&db);
        const bool added = setOrRefuse(settings, c.text, c.text, c.text);
        Difference change = difference(before, testsupport::dump(db));
        if (added) {
            expectOnlyRowsOf(change, "tblSettings", 1, 0);
            EXPECT_EQ(readBack(c.text, c.text), trimBlanks(c.text));
        } else {
            EXPECT_TRUE(mayRefuse) << kNotStored;
            expectUnchanged(change);
        }
        ++(change.added.isEmpty() ? outcomes.refused : outcomes.stored);

        before = testsupport::dump(db);
        const bool updated = setOrRefuse(settings, "Storage", "DocumentPath", c.text);
        change = difference(before, testsupport::dump(db));
        if (updated) {
            expectOnlyRowsOf(change, "tblSettings", 1, 1);
            EXPECT_EQ(readBack("Storage", "DocumentPath"), trimBlanks(c.text));
        } else {
            EXPECT_TRUE(mayRefuse) << kNotStored;
            expectUnchanged(change);
        }
        ++(change.added.isEmpty() ? outcomes.refused : outcomes.stored);
        EXPECT_EQ(readBack("Build", "DbVersion"), QStringLiteral("1.0.8"));
    }
}

INSTANTIATE_ON_ENGINES(HostileSettings);

// ---- Translation service ----

class HostileTranslations : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        testsupport::createTranslationTable(db, onMySql());
        db.execute("insert into tblTranslations (strKey, NL, UK) values ('Huis', 'Huis', 'House')");
        askForTranslations(true);
    }
    void TearDown() override { askForTranslations(false); }

    static void askForTranslations(bool ask)
    {
        platform::profile::saveSetting("quillet", "Translate", "Ask", ask ? "1" : "0");
    }

    // A translator in English, loaded from the table.
    std::unique_ptr<clsTranslate> loaded()
    {
        auto translate = std::make_unique<clsTranslate>();
        translate->setDbConnection(&db);
        translate->setLanguage(2);
        translate->fncFillTranslationTable();
        return translate;
    }

    using Call = platform::ui::ScriptedUserInterface::Call;

    platform::ui::ScriptedUserInterface scripted;
    platform::ui::ScopedUserInterface installed{scripted};
};

// The text is missing; the user answers the prompt with a hostile text too
// (the text twice, so that an answer lost on the way cannot pass for the
// source). A fresh translator finds the answer without asking again.
TEST_P(HostileTranslations, AMissingTextAndItsAnswerReadBackOrAreRefused)
{
    Outcomes outcomes;
    for (const HostileText& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        const QString answer = c.text + c.text;
        const bool mayRefuse = exceedsTextColumn(answer) || hasNul(answer);

        const QStringList before = testsupport::dump(db);
        const std::size_t callsBefore = scripted.calls().size();
        scripted.queueInput(answer);
        const QString result = loaded()->GiveTranslation(c.text);
        const Difference change = difference(before, testsupport::dump(db));
        const std::vector<Call> calls(scripted.calls().begin() + callsBefore, scripted.calls().end());
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].kind, Call::Kind::InputBox);
        EXPECT_EQ(calls[0].text, "Add translation for string '" + c.text + "'");
        if (calls.size() > 1) {
            // Refused with the service's message: the description and number of the engine's error.
            EXPECT_TRUE(mayRefuse) << kNotStored;
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(calls[1].kind, Call::Kind::MsgBox);
            EXPECT_EQ(calls[1].title, "Error GiveTranslation");
            EXPECT_EQ(result, "");
            expectUnchanged(change);
            ++outcomes.refused;
            continue;
        }
        EXPECT_EQ(result, answer);
        if (change.added.isEmpty()) {
            // The table refused the text without a word: the service records
            // its texts by ignoring a statement that fails.
            EXPECT_TRUE(mayRefuse) << kNotStored;
            expectUnchanged(change);
            ++outcomes.refused;
            continue;
        }
        const std::size_t asked = scripted.calls().size();
        expectOnlyRowsOf(change, "tblTranslations", 1, 0);
        const QStringList stored = testsupport::dump(db);
        EXPECT_EQ(loaded()->GiveTranslation(c.text), trimBlanks(answer));
        EXPECT_EQ(scripted.calls().size(), asked) << "asked again for a stored translation";
        EXPECT_EQ(testsupport::dump(db), stored);
        ++outcomes.stored;
    }
    EXPECT_EQ(loaded()->GiveTranslation("Huis"), "House");
}

INSTANTIATE_ON_ENGINES(HostileTranslations);

// ---- Import rows ----

// A text as a literal of the source's dialect: apostrophes doubled, and on
// MySQL backslashes as well, where they are escapes.
QString literal(const QString& text, bool mySql)
{
    QString escaped = QString(text).replace(u'\'', QStringLiteral("''"));
    if (mySql)
        escaped.replace(u'\\', QStringLiteral("\\\\"));
    return u'\'' + escaped + u'\'';
}

struct ImportRoad {
    const char* name;
    Engine source;
    Engine target;
};

class HostileImport : public ::testing::TestWithParam<ImportRoad> {
protected:
    void SetUp() override
    {
        if (GetParam().source == Engine::MariaDb || GetParam().target == Engine::MariaDb)
            VELODRIX_REQUIRE_MARIADB();
        sourceDatabase = std::make_unique<testsupport::TestDatabase>(GetParam().source);
        source.open(sourceDatabase->connectionString());
        targetDatabase = std::make_unique<testsupport::TestDatabase>(GetParam().target);
        target.open(targetDatabase->connectionString());
        for (Connection* db : {&source, &target}) {
            // As a new database gets them: the schema creation on the server,
            // the default data's tables in a local file; both with the version row.
            clsSettings settings;
            settings.setDbConnection(db);
            if (isMySql(*db)) {
                modDataBase::CreateDbReport report;
                modDataBase::fncCreateDb(*db, settings, true, &report);
                ASSERT_EQ(report.failedStatements, 0);
            } else {
                importtest::createAccessTables(*db);
                ASSERT_TRUE(settings.SetSetting("Build", "DbVersion", "1.0.8"));
            }
        }
    }

    bool isMySql(const Connection& db) const
    {
        return (&db == &source ? GetParam().source : GetParam().target) == Engine::MariaDb;
    }

    void import(bool skipExisting)
    {
        importtest::RecordingProgress progress;
        TableImport engine(source, target, translate, progress);
        engine.setTargetIsMySql(isMySql(target));
        engine.ImportTable("tblSettings", "Section,sKey", skipExisting);
        engine.ImportTable("tblDossierReference", "RefId", skipExisting);
        EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join(u'\n').left(2000).toStdString();
    }

    std::unique_ptr<testsupport::TestDatabase> sourceDatabase;
    std::unique_ptr<testsupport::TestDatabase> targetDatabase;
    Connection source;
    Connection target;
    platform::ui::ScriptedUserInterface scripted;
    platform::ui::ScopedUserInterface installed{scripted};
    clsTranslate translate;
};

// Every text sits in a source row: in the key and value of a setting (where
// it fits the column) and in the description and memo of a reference. The
// import copies each as it reads it, without outer blanks; a second run that
// skips existing rows finds every row and adds nothing.
TEST_P(HostileImport, RowsCopyTheTextsAndASecondRunAddsNothing)
{
    struct Row {
        const HostileText* text;
        int number;
    };
    std::vector<Row> rows;
    int number = 0;
    Outcomes outcomes;
    const bool sourceIsMySql = isMySql(source);
    for (const HostileText& c : hostileTexts()) {
        ++number;
        // Every road here has a local file at one end, which holds no NUL.
        if (hasNul(c.text)) {
            ++outcomes.leftOut;
            continue;
        }
        rows.push_back({&c, number});
        const QString text = literal(c.text, sourceIsMySql);
        const QString fitting = exceedsTextColumn(c.text) ? QStringLiteral("null") : text;
        source.execute(QStringLiteral("insert into tblSettings (Section, SKey, %3) values (%1, 'k%2', %1)")
                           .arg(fitting)
                           .arg(number)
                           .arg(sourceIsMySql ? "Value" : "[Value]"));
        source.execute(QStringLiteral("insert into tblDossierReference (RefId, Description, Memo) values (%1, %2, %3)")
                           .arg(number)
                           .arg(fitting, text));
    }
    // The source holds each text as written.
    for (const Row& row : rows) {
        Recordset stored = source.openRecordset(QStringLiteral("select Memo from tblDossierReference where RefId = %1").arg(row.number));
        ASSERT_EQ(stored.field(0).value().toString(), row.text->text) << row.text->name;
    }

    const QStringList before = testsupport::dump(target);
    import(true);
    const Difference change = difference(before, testsupport::dump(target));
    EXPECT_TRUE(change.gone.isEmpty()) << change.gone.join(u'\n').left(2000).toStdString();
    EXPECT_EQ(change.added.size(), 2 * rows.size());
    for (const QString& line : change.added)
        EXPECT_TRUE(line.startsWith("tblsettings: ") || line.startsWith("tbldossierreference: ")) << line.left(300).toStdString();

    for (const Row& row : rows) {
        SCOPED_TRACE(row.text->name);
        const QString expected = trimBlanks(row.text->text);
        const bool fits = !exceedsTextColumn(row.text->text);
        Recordset setting = target.openRecordset(QStringLiteral("select Section, Value from tblSettings where SKey = 'k%1'").arg(row.number));
        ASSERT_FALSE(setting.eof());
        Recordset reference =
            target.openRecordset(QStringLiteral("select Description, Memo from tblDossierReference where RefId = %1").arg(row.number));
        ASSERT_FALSE(reference.eof());
        EXPECT_EQ(reference.field(1).value().toString(), expected);
        if (fits) {
            EXPECT_EQ(setting.field(0).value().toString(), expected);
            EXPECT_EQ(setting.field(1).value().toString(), expected);
            EXPECT_EQ(reference.field(0).value().toString(), expected);
        }
    }

    outcomes.stored = int(rows.size());
    const QStringList imported = testsupport::dump(target);
    import(true);
    EXPECT_EQ(testsupport::dump(target), imported) << "the second run added or changed rows";
}

INSTANTIATE_TEST_SUITE_P(Roads, HostileImport,
                         ::testing::Values(ImportRoad{"LocalFileToLocalFile", Engine::LocalFile, Engine::LocalFile},
                                           ImportRoad{"LocalFileToMariaDb", Engine::LocalFile, Engine::MariaDb},
                                           ImportRoad{"MariaDbToLocalFile", Engine::MariaDb, Engine::LocalFile}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The administrator's command line ----

class HostileAdminSettings : public testsupport::EngineTest {};

// `settings set` with the text as section, key and value, then `settings
// get`: the value prints back as stored, or the set is refused with one line
// and a failure status and the database stays as it was.
TEST_P(HostileAdminSettings, SetAndGetRoundTripOrRefuseWithOneLine)
{
    testsupport::AdminDatabase database(GetParam(), testsupport::AdminDatabase::Start::DefaultData);
    auto with = [&](const QStringList& tail) { return QStringList{"settings"} + database.arguments() + tail; };
    QStringList storedTexts;
    Outcomes outcomes;
    for (const HostileText& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        // A NUL cannot stand in a program's arguments.
        if (hasNul(c.text)) {
            ++outcomes.leftOut;
            continue;
        }
        const QStringList before = testsupport::dump(database.connection());
        const testsupport::AdminResult set = testsupport::runAdmin(with({"set", c.text, c.text, c.text}));
        const Difference change = difference(before, testsupport::dump(database.connection()));
        if (set.status != 0) {
            EXPECT_TRUE(exceedsTextColumn(c.text)) << kNotStored << ": " << set.err.left(500).toStdString();
            EXPECT_EQ(set.err.count(u'\n'), 1) << set.err.left(500).toStdString();
            EXPECT_TRUE(set.err.contains("refused to store")) << set.err.left(500).toStdString();
            expectUnchanged(change);
            ++outcomes.refused;
            continue;
        }
        EXPECT_TRUE(set.err.isEmpty()) << set.err.left(500).toStdString();
        expectOnlyRowsOf(change, "tblSettings", 1, 0);
        const testsupport::AdminResult get = testsupport::runAdmin(with({"get", c.text, c.text}));
        EXPECT_EQ(get.status, 0) << get.err.left(500).toStdString();
        EXPECT_EQ(get.out, trimBlanks(c.text) + u'\n');
        storedTexts << trimBlanks(c.text);
        ++outcomes.stored;
    }
    // The listing shows every stored setting as the store reads it.
    const testsupport::AdminResult list = testsupport::runAdmin(with({"--json"}));
    ASSERT_EQ(list.status, 0) << list.err.left(500).toStdString();
    QStringList listed;
    for (const QJsonValue& entry : QJsonDocument::fromJson(list.out.toUtf8()).object()["settings"].toArray()) {
        const QJsonObject setting = entry.toObject();
        if (setting["section"] == setting["key"] && setting["key"] == setting["value"])
            listed << setting["value"].toString();
    }
    listed.sort();
    storedTexts.sort();
    EXPECT_EQ(listed, storedTexts);
}

INSTANTIATE_ON_ENGINES(HostileAdminSettings);

// ---- The setup program's command line ----

struct ProgramRun {
    int exitCode;
    QString errorOutput;
};

// The program as a user starts it on a machine without a display.
ProgramRun runWithoutDisplay(const QString& commandLine)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QStringLiteral(VELODRIX_PROGRAM), {commandLine});
    program.waitForFinished(60000);
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardError())};
}

// Every file below a folder with the SHA-256 of its bytes.
QStringList filesWithChecksums(const QString& folder)
{
    QStringList files;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        QFile file(entry.filePath());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        files << entry.fileName() + u' ' + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    return files;
}

Connection openLocalFile(const QString& path)
{
    Connection db;
    db.open("driver={Microsoft Access Driver (*.mdb)};DBQ={" + QString(path).replace("}", "}}") + "}");
    return db;
}

// What the start-up makes of "savepath=" + text at the end of the command
// line: the options are split at "|" (a piece after it is an option of its
// own, whose key is not known), and the value ends at its first "=".
struct CommandLineValue {
    std::optional<QString> unknownKey;
    QString value;
};

CommandLineValue valueOnTheCommandLine(const QString& text)
{
    const QStringList options = text.split(u'|');
    if (options.size() > 1)
        return {options[1].section(u'=', 0, 0), {}};
    return {std::nullopt, text.section(u'=', 0, 0)};
}

TEST(HostileCommandLine, TheDocumentFolderReadsBackOrTheRunIsRefusedAndTheFileStays)
{
    QTemporaryDir folder;
    const QString database = folder.filePath("Velodrix.mdb");
    ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, database));
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    Outcomes outcomes;
    for (const HostileText& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        // A NUL cannot stand in a program's arguments.
        if (hasNul(c.text)) {
            ++outcomes.leftOut;
            continue;
        }
        const QStringList before = filesWithChecksums(folder.path());
        QStringList rowsBefore;
        {
            Connection db = openLocalFile(database);
            rowsBefore = testsupport::dump(db);
        }
        const ProgramRun run = runWithoutDisplay("provider=msaccess|dbpath=" + database + "|savepath=" + c.text);
        const CommandLineValue expected = valueOnTheCommandLine(c.text);

        Connection db = openLocalFile(database);
        const Difference change = difference(rowsBefore, testsupport::dump(db));
        if (expected.unknownKey) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.errorOutput.contains(*expected.unknownKey + " is niet bekend")) << run.errorOutput.toStdString();
            EXPECT_EQ(filesWithChecksums(folder.path()), before);
            ++outcomes.refused;
            continue;
        }
        if (exceedsTextColumn(expected.value)) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.errorOutput.contains("De documentmap kon niet worden opgeslagen in de database."))
                << run.errorOutput.left(500).toStdString();
            EXPECT_EQ(filesWithChecksums(folder.path()), before);
            ++outcomes.refused;
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.errorOutput.left(500).toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"Velodrix.mdb"});
        // The row as stored, and as the store reads it.
        Recordset row = db.openRecordset("select [Value] from tblSettings where Section = 'Storage' and SKey = 'DocumentPath'");
        ASSERT_EQ(row.recordCount(), 1);
        EXPECT_EQ(row.field(0).value().toString(), expected.value);
        clsSettings settings;
        settings.setDbConnection(&db);
        QString value;
        EXPECT_TRUE(settings.GetSetting("Storage", "DocumentPath", value, true));
        EXPECT_EQ(value, trimBlanks(expected.value));
        // The first run adds the row, every later one changes it.
        expectOnlyRowsOf(change, "tblSettings", 1, change.gone.size() == 1 ? 1 : 0);
        ++outcomes.stored;
    }
}

// The database path with the text in its file name: exactly that file is
// opened and written, no other file beside it is created or changed; a path
// that the command line cuts short (at "|" or "="), or that cannot name a
// file here, is refused with a message and nothing is written.
TEST(HostileCommandLine, ExactlyTheFileThePathNamesIsWritten)
{
    Outcomes outcomes;
    for (const HostileText& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        if (hasNul(c.text)) {
            ++outcomes.leftOut;
            continue;
        }
        QTemporaryDir folder;
        ASSERT_TRUE(QFile::copy(VELODRIX_DEFAULT_DATA, folder.filePath("db.mdb")));  // a name the text extends
        const QString name = "db" + c.text + ".mdb";
        const QString database = folder.filePath(name);
        const bool exists = !c.text.contains(u'/') && name.toUtf8().size() <= 255 && QFile::copy(VELODRIX_DEFAULT_DATA, database);
        for (const QString& file : QDir(folder.path()).entryList(QDir::Files))
            QFile::setPermissions(folder.filePath(file), QFile::ReadOwner | QFile::WriteOwner);
        const QStringList before = filesWithChecksums(folder.path());

        const ProgramRun run = runWithoutDisplay("provider=msaccess|dbpath=" + database + "|savepath=/x");
        const CommandLineValue path = valueOnTheCommandLine(database);
        const QStringList after = filesWithChecksums(folder.path());
        if (path.unknownKey) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.errorOutput.contains(*path.unknownKey + " is niet bekend")) << run.errorOutput.toStdString();
            EXPECT_EQ(after, before);
            ++outcomes.refused;
        } else if (path.value != database || !exists) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(run.errorOutput.contains("De database kan niet worden geopend")) << run.errorOutput.left(500).toStdString();
            EXPECT_EQ(after, before);
            ++outcomes.refused;
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.errorOutput.left(500).toStdString();
            const Difference change = difference(before, after);
            ASSERT_EQ(change.gone.size(), 1) << change.gone.join(u'\n').toStdString();
            EXPECT_TRUE(change.gone[0].startsWith(name + u' '));
            ASSERT_EQ(change.added.size(), 1);
            EXPECT_TRUE(change.added[0].startsWith(name + u' '));
            Connection db = openLocalFile(database);
            Recordset row = db.openRecordset("select [Value] from tblSettings where Section = 'Storage' and SKey = 'DocumentPath'");
            ASSERT_FALSE(row.eof());
            EXPECT_EQ(row.field(0).value().toString(), "/x");
            ++outcomes.stored;
        }
    }
}

}  // namespace
