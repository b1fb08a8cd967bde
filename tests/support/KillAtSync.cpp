/*
 * Runs a program under strace to count its fsync or fdatasync calls, or to kill it with SIGKILL at
 * a chosen one of them. This lets tests check what a crash at each sync point leaves behind.
 * countSyncs supplies the call name and count, samplePoints spreads indices over that count, and
 * runKilledAt takes one name and index. Every run uses the traced environment and is given up to
 * five minutes.
 */
#include "support/KillAtSync.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

namespace testsupport {
namespace {

int runStrace(const QStringList& straceArguments, const QString& program, const QStringList& arguments)
{
    QProcess process;
    // The tracee's stderr still reaches the test output, while its stdout is discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessEnvironment(KillAtSync::tracedEnvironment());
    process.start(QStringLiteral("strace"), straceArguments + QStringList{QStringLiteral("--"), program} + arguments);
    process.waitForFinished(300000);
    // A strace that did not exit normally reports -1 instead of an exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

QProcessEnvironment KillAtSync::tracedEnvironment()
{
    // Everything else a sanitized program checks still runs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Leak detection is turned off only when ASAN_OPTIONS is already set, by appending to the
    // existing options. LeakSanitizer cannot run while the program is being traced.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    return environment;
}

bool KillAtSync::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty();
}

KillAtSync::Syncs KillAtSync::countSyncs(const QString& program, const QStringList& arguments)
{
    QTemporaryFile trace;
    trace.open();
    Syncs syncs;
    // -f also follows child processes, -qq suppresses strace's attach and exit notices, and the
    // trace is written to the temporary file for counting.
    syncs.status = runStrace({QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                              QStringLiteral("trace=fsync,fdatasync"), QStringLiteral("-o"), trace.fileName()},
                             program, arguments);
    QFile file(trace.fileName());
    file.open(QIODevice::ReadOnly);
    int fdatasyncs = 0;
    int fsyncs = 0;
    // fdatasync is checked first because a line containing "fdatasync(" also contains "fsync(".
    // Each line is counted once.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("fdatasync("))
            ++fdatasyncs;
        else if (line.contains("fsync("))
            ++fsyncs;
    }
    // If any fdatasync is seen, only that call is counted and fsyncs are ignored. If neither call
    // appears, the result is fsync with a count of 0.
    syncs.call = fdatasyncs > 0 ? QStringLiteral("fdatasync") : QStringLiteral("fsync");
    syncs.count = fdatasyncs > 0 ? fdatasyncs : fsyncs;
    return syncs;
}

bool KillAtSync::runKilledAt(const QString& program, const QStringList& arguments, const QString& call, int n)
{
    // The inject rule with when=n delivers SIGKILL on the n-th traced call of the named kind,
    // counting from 1.
    const int exit = runStrace({QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                QStringLiteral("-e"), QStringLiteral("trace=") + call, QStringLiteral("-e"),
                                QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(call).arg(n)},
                               program, arguments);
    // strace ends as its tracee did: killed by the signal (or 128 + 9).
    return exit == 137 || exit == -1;
}

// Spreads points evenly from 1 to total inclusive. For total 10 and count 4 the points are 1, 4, 7
// and 10.
std::vector<int> KillAtSync::samplePoints(int total, int count)
{
    std::vector<int> points;
    if (total <= 0)
        return points;
    // count is capped at total; a count of 1 gives only point 1, and a count of 0 or less gives
    // none.
    count = std::min(count, total);
    for (int i = 0; i < count; ++i)
        points.push_back(count == 1 ? 1 : 1 + static_cast<int>(static_cast<long long>(total - 1) * i / (count - 1)));
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

}  // namespace testsupport
