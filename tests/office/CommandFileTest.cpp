/*
 * Tests how clsVelodrixComm writes each command into a command file and hands it over. Every test
 * runs inside a CommandRig: files go to a private work folder, the hand-over lands in a
 * RecordingOpener, and message boxes are scripted. The parameterised writer tests compare the
 * exact bytes written, CRLF line endings included, and check that the file is removed after a
 * successful hand-over. The refusal tests cover values with line breaks, a hand-over that fails, a
 * work folder others can write to, and the fixed-name path through fncSendCommandFile.
 */
#include "office/CommandFile.h"
#include "office/CommandFileHandOver.h"
#include "office/CommandTestSupport.h"
#include "office/FileHandling.h"
#include "office/clsVelodrixComm.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

using namespace testsupport;

namespace {

// One command case: the instance name, the call to make, and the bytes the opener must have
// received.
struct CommandCase {
    const char* name;
    std::function<long(clsVelodrixComm&)> call;
    QByteArray expected;
};

// The rig is a base class, so the private cache, the opener and the scripted interface are
// installed before comm is constructed, and they outlive it.
class CommandFileWriters : public ::testing::TestWithParam<CommandCase>, protected testsupport::CommandRig {
protected:
    clsVelodrixComm comm;
};

TEST_P(CommandFileWriters, WriteTheExactBytesAndRemoveTheFileAfterTheHandOver)
{
    // With the opener answering Opened, the call returns 0.
    EXPECT_EQ(GetParam().call(comm), 0);
    ASSERT_EQ(opener.received.size(), 1u);
    const auto& file = opener.received.front();
    EXPECT_EQ(file.bytes, GetParam().expected);
    EXPECT_TRUE(file.path.startsWith(cache.workFolder())) << file.path.toStdString();
    EXPECT_TRUE(file.path.endsWith(QStringLiteral(".edf"))) << file.path.toStdString();
    // The written file must be gone once the opener has taken it.
    EXPECT_TRUE(cache.workFiles().isEmpty()) << cache.workFiles().join(u' ').toStdString();
    EXPECT_TRUE(ui.calls().empty());
}

// Each expected text shows a writer rule. Tab-separated values become numbered Value lines, and an
// empty middle value keeps its line. Tab names become Tab lines. Document paths become Document
// lines, and a blank document list writes none.
const CommandCase kCommands[] = {
    {"OpenPostBoxes", [](clsVelodrixComm& c) { return c.fncOpenPostBoxes(); }, "Command=OpenPostboxes\r\n"},
    {"OpenDossier", [](clsVelodrixComm& c) { return c.fncOpenDossier("12", "Klant", "Algemeen"); },
     "Command=OpenDossier\r\nType=Klant\r\nKey=12\r\nTabToOpen=Algemeen\r\nStatus=\r\n"},
    {"CreateDossierWithAnEmptyMiddleValue",
     [](clsVelodrixComm& c) { return c.fncCreateDossier("7", "Klant", "Jansen\t\tUtrecht", "Post\tMail", "Post"); },
     "Command=CreateDossier\r\nType=Klant\r\nKey=7\r\nTabToOpen=Post\r\nStatus=\r\nValue1=Jansen\r\nValue2=\r\n"
     "Value3=Utrecht\r\nTab=Post\r\nTab=Mail\r\n"},
    {"OpenOrCreateDossierWithBlankValuesAndDisplaySettings",
     [](clsVelodrixComm& c) {
         // Key and Type keep their spaces and the equals sign in the key, and the blank value list
         // adds no Value lines.
         return c.fncOpenOrCreateDossier("Ab=1 ", " Outlook contacts Type", "   ", "", "", "Nieuw", "Max;Left");
     },
     "Command=OpenOrCreateDossier\r\nType= Outlook contacts Type\r\nKey=Ab=1 \r\nTabToOpen=\r\nStatus=Nieuw\r\n"
     "DisplaySettings=Max;Left\r\n"},
    {"CreateDossierWithoutValues", [](clsVelodrixComm& c) { return c.fncCreateDossier("1", "T", ""); },
     "Command=CreateDossier\r\nType=T\r\nKey=1\r\nTabToOpen=\r\nStatus=\r\n"},
    {"SearchDossier", [](clsVelodrixComm& c) { return c.fncSearchDossier("Klant"); },
     "Command=SearchDossier\r\nType=Klant\r\n"},
    {"StoreDocuments", [](clsVelodrixComm& c) { return c.fncStoreDocument("/home/a/Brief 1.doc\t/home/a/b.msg"); },
     "Command=StoreDocument\r\nDocument=/home/a/Brief 1.doc\r\nDocument=/home/a/b.msg\r\n"},
    {"StoreNoDocument", [](clsVelodrixComm& c) { return c.fncStoreDocument(" "); }, "Command=StoreDocument\r\n"},
    {"ValuesInTheLocaleCharacterSet", [](clsVelodrixComm& c) { return c.fncSearchDossier(QStringLiteral("Café")); },
     QByteArray("Command=SearchDossier\r\nType=Caf\xc3\xa9\r\n")},
};

// Each instance is named after its case, so a failure names the command.
INSTANTIATE_TEST_SUITE_P(Commands, CommandFileWriters, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// Reuses the writer fixture's rig and comm for the refusal tests, which take no parameter.
class CommandFileRefusals : public CommandFileWriters {};

TEST_F(CommandFileRefusals, ALineBreakInAValueWritesNoFile)
{
    // A CR or LF in a value would start a new key line in the file. Each call puts one into a
    // different field and must throw kInvalidValue before any file is written or handed over.
    const std::function<long()> calls[] = {
        [&] { return comm.fncSearchDossier("Klant\r\nCommand=DeleteDossier"); },
        [&] { return comm.fncCreateDossier("1", "T", "a\tb\nKey=2"); },
        [&] { return comm.fncOpenDossier("1\n", "T", ""); },
        [&] { return comm.fncStoreDocument("/a.doc\t/b\r.doc"); },
        [&] { return comm.fncOpenOrCreateDossier("1", "T", "", "", "", "", "x\ry"); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "a line break was accepted";
        } catch (const office::CommandFileError& error) {
            EXPECT_EQ(error.number(), office::CommandFileError::kInvalidValue);
        }
    }
    EXPECT_TRUE(opener.received.empty());
    EXPECT_TRUE(cache.workFiles().isEmpty()) << cache.workFiles().join(u' ').toStdString();
}

// An opener status other than Opened comes back as its own return code, and the file stays in the
// work folder. Each file still held, at the end, the bytes it had when handed over.
TEST_F(CommandFileRefusals, WithoutAnAssociatedApplicationTheCallerLearnsItAndTheFileStays)
{
    opener.answer = platform::shell::OpenResult::Status::NoApplication;
    EXPECT_EQ(comm.fncOpenPostBoxes(), office::kNoAssociatedApplication);
    opener.answer = platform::shell::OpenResult::Status::NotStarted;
    EXPECT_EQ(comm.fncSearchDossier("Klant"), office::kHandlerNotStarted);

    ASSERT_EQ(opener.received.size(), 2u);
    for (const auto& file : opener.received) {
        EXPECT_EQ(readAll(file.path), file.bytes) << file.path.toStdString();
        // Only an application of the command files' own type may receive them.
        EXPECT_EQ(file.mimeType, "application/x-velodrix-command");
    }
    EXPECT_EQ(cache.workFiles().size(), 2);
}

TEST_F(CommandFileRefusals, WithoutAWorkFolderTheWriterFailsAfterTheMessage)
{
    // A work folder that others may write to is not used.
    ASSERT_EQ(FileHandling::fncCreateFolderPath(cache.workFolder()), 0);
    // Write access for others on the work folder makes the writer refuse it. It shows one OK-only
    // box whose text ends in the system error number, then throws kBadFileName.
    QFile::setPermissions(cache.workFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::WriteOther);
    try {
        comm.fncOpenPostBoxes();
        ADD_FAILURE() << "the writer reported success";
    } catch (const office::CommandFileError& error) {
        EXPECT_EQ(error.number(), office::CommandFileError::kBadFileName);
    }
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].title, "Error in getting temppath");
    EXPECT_EQ(ui.calls()[0].style, platform::ui::style::kOkOnly);
    EXPECT_TRUE(ui.calls()[0].text.endsWith(QStringLiteral(" 13"))) << ui.calls()[0].text.toStdString();  // EACCES
    EXPECT_TRUE(opener.received.empty());
}

// The add-in's buttons write fixed names and hand them over themselves.
TEST_F(CommandFileRefusals, AFixedNameIsWrittenHandedOverAndRemoved)
{
    // The fixed-name file already holds longer content, so the opener's bytes prove that the new
    // command replaced it completely. The key Document1 is written as given.
    const QString path = FileHandling::fncGetWorkFolder() + QStringLiteral("start.edf");
    writeFile(path, "an older, longer file that is cut away");
    office::CommandFile command(QStringLiteral("StoreDocument"));
    command.add(QStringLiteral("Document1"), QStringLiteral("/w/Brief.doc"));
    EXPECT_EQ(office::fncSendCommandFile(command, path), office::kCommandHandedOver);
    ASSERT_EQ(opener.received.size(), 1u);
    EXPECT_EQ(opener.received[0].bytes, "Command=StoreDocument\r\nDocument1=/w/Brief.doc\r\n");
    // Removing the file after the hand-over also holds for a fixed name.
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
