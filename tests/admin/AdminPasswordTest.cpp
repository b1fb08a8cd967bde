// The password of a server database when none is in the environment: asked
// for on a terminal without echo (the echo comes back even when the question
// is interrupted), or read from a file no one else can read.
#include "admin/AdminRun.h"

#include "admin/ProgressDisplay.h"
#include "office/CommandTestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using testsupport::AdminDatabase;
using testsupport::Engine;
using testsupport::runAdmin;

namespace {

// velodrix-db on a pseudo-terminal of its own, as a person starts it.
class TerminalRun {
public:
    explicit TerminalRun(const QStringList& arguments)
    {
        QList<QByteArray> argv{QFile::encodeName(testsupport::adminProgramPath())};
        for (const QString& argument : arguments)
            argv << argument.toLocal8Bit();
        QList<QByteArray> environment;
        for (char** entry = environ; *entry; ++entry)
            if (!QByteArray(*entry).startsWith("VELODRIX_ODBC_PASSWORD="))
                environment << *entry;
        std::vector<char*> args;
        for (QByteArray& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<char*> env;
        for (QByteArray& e : environment)
            env.push_back(e.data());
        env.push_back(nullptr);
        m_pid = ::forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            ::execve(args[0], args.data(), env.data());
            ::_exit(127);
        }
    }
    ~TerminalRun()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }

    // Reads until `text` has been seen (or the program ends, or 30 s pass).
    bool waitFor(const QByteArray& text)
    {
        const QDeadlineTimer deadline(30000);
        while (!m_seen.contains(text) && !deadline.hasExpired()) {
            pollfd fd{m_master, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_seen.append(buffer, n);
        }
        return m_seen.contains(text);
    }
    void type(const QByteArray& keys) { ASSERT_EQ(::write(m_master, keys.constData(), keys.size()), keys.size()); }
    bool echoOn() const
    {
        termios settings{};
        return ::tcgetattr(m_master, &settings) == 0 && (settings.c_lflag & ECHO);
    }
    // The wait status once it has ended (reading what is left).
    int end()
    {
        waitFor("\x01never");
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_ended = true;
        return status;
    }
    const QByteArray& seen() const { return m_seen; }

private:
    int m_master = -1;
    pid_t m_pid = -1;
    bool m_ended = false;
    QByteArray m_seen;
};

TEST(AdminPassword, IsAskedOnTheTerminalWithoutEchoAndTheEchoComesBack)
{
    VELODRIX_REQUIRE_MARIADB();
    AdminDatabase db(Engine::MariaDb, AdminDatabase::Start::DefaultData);
    {
        TerminalRun run({"status", "--odbc", db.arguments()[1]});
        ASSERT_TRUE(run.waitFor("Password for ")) << run.seen().toStdString();
        EXPECT_FALSE(run.echoOn());
        run.type(db.odbcPassword().toUtf8() + "\n");
        const int status = run.end();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3) << run.seen().toStdString();
        EXPECT_TRUE(run.seen().contains("Schema version:  1.0.8")) << run.seen().toStdString();
        EXPECT_FALSE(run.seen().contains(db.odbcPassword().toUtf8())) << "the password was shown";
        EXPECT_TRUE(run.echoOn());
    }
    {
        // Ctrl-C at the question: the program ends by it, and the terminal echoes again.
        TerminalRun run({"status", "--odbc", db.arguments()[1]});
        ASSERT_TRUE(run.waitFor("Password for ")) << run.seen().toStdString();
        EXPECT_FALSE(run.echoOn());
        run.type("\x03");
        const int status = run.end();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
        EXPECT_TRUE(run.echoOn());
    }
    {
        // A wrong password is refused once, with the server's reason; no second question.
        TerminalRun run({"status", "--odbc", db.arguments()[1]});
        ASSERT_TRUE(run.waitFor("Password for "));
        run.type("not-the-password\n");
        const int status = run.end();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << run.seen().toStdString();
        EXPECT_TRUE(run.seen().contains("cannot open ")) << run.seen().toStdString();
        EXPECT_EQ(run.seen().count("Password for "), 1);
    }
}

TEST(AdminPassword, IsReadFromAFileOnlyItsOwnerCanRead)
{
    VELODRIX_REQUIRE_MARIADB();
    AdminDatabase db(Engine::MariaDb, AdminDatabase::Start::DefaultData);
    QTemporaryDir folder;
    const QString file = folder.filePath("password");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(db.odbcPassword().toUtf8() + "\n");
    written.close();
    // Restored however the test ends.
    const testsupport::ScopedEnv noPassword("VELODRIX_ODBC_PASSWORD", std::nullopt);

    ::chmod(QFile::encodeName(file).constData(), 0640);
    const auto open = runAdmin({"status", "--password-file", file, "--odbc", db.arguments()[1]});
    ::chmod(QFile::encodeName(file).constData(), 0600);
    const auto private_ = runAdmin({"--password-file", file, "status", "--odbc", db.arguments()[1]});
    const auto none = runAdmin({"status", "--odbc", db.arguments()[1]});
    // The import opens its server database with the file's password too: it
    // gets as far as comparing the versions of the two databases.
    const QString target = folder.filePath("target.mdb");
    ASSERT_EQ(runAdmin({"create", target}).status, 0);
    const auto imported = runAdmin({"import", "--from-odbc", db.arguments()[1], "--to", target, "--password-file", file});

    EXPECT_EQ(open.status, 1);
    EXPECT_TRUE(open.err.contains("--password-file " + file + " can be read by others than its owner (mode 0640)"))
        << open.err.toStdString();
    EXPECT_EQ(private_.status, 3) << private_.err.toStdString();
    // No terminal to ask: the server's refusal, once.
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains("cannot open ")) << none.err.toStdString();
    EXPECT_EQ(imported.status, 1);
    EXPECT_TRUE(imported.err.contains("is at schema version 1.0.8 and " + target + " at 1.1.8"))
        << imported.err.toStdString();
    for (const auto* run : {&open, &private_, &none, &imported})
        EXPECT_FALSE((run->out + run->err).contains(db.odbcPassword()));
}

// A bar line fits the terminal and cuts only between words.
TEST(AdminProgress, FitsTheTerminalWithWholeWords)
{
    const QString text = "1.1.5: Bezig met vullen van tblDocumentVersions en tblDossierFields";
    for (const int columns : {0, 120, 80, 60, 40, 24, 12}) {
        const admin::ProgressLine line = admin::fitProgressLine(text, columns);
        EXPECT_LE(8 + line.barWidth + line.text.size(), (columns ? columns : 80) - 1) << columns;
        QString shown = line.text;
        if (shown.endsWith("...") && columns >= 24) {
            shown.chop(3);
            EXPECT_TRUE(text.startsWith(shown + ' ')) << columns << ": " << line.text.toStdString();
        } else if (!shown.endsWith("...")) {
            EXPECT_EQ(shown, text) << columns;
        }
    }
    EXPECT_EQ(admin::fitProgressLine(text, 120).text, text);
    // One long name stays whole while the bar can give way to it.
    const QString name = "tblDossierFieldsWithAVeryLongNameIndeed";
    EXPECT_EQ(admin::fitProgressLine(name, 60).text, name);
}

// A bar moved per row is redrawn a few times, not per row, and ends where it
// really stands.
TEST(AdminProgress, RedrawsAFewTimesAndEndsWhereItStands)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    admin::Streams streams{out, err, true, 80};
    {
        admin::ProgressDisplay display(streams, 100000);
        for (int row = 1; row <= 100000; ++row)
            display.update(row, QString("tblDocument, %1 of 100000 rows").arg(row));
    }
    EXPECT_LT(errText.count(u'\r'), 1000);
    const QString last = errText.section(u'\r', -1);
    EXPECT_TRUE(last.contains("100% tblDocument, 100000 of 100000 rows")) << last.toStdString();
    EXPECT_TRUE(last.endsWith('\n'));
}

}  // namespace
