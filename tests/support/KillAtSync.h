#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// Crash tests from outside the process: a program run under strace is killed
// (SIGKILL) exactly at its N-th call of a file sync, where a power cut would
// hurt most. Needs strace; available() tells.
class KillAtSync {
public:
    static bool available();

    // The syncs of an undisturbed run: the kind of call the program syncs
    // with (fdatasync, or fsync where it makes no fdatasync) and how many.
    struct Syncs {
        QString call;
        int count = 0;
        int status = -1;  // the run's exit status
    };
    static Syncs countSyncs(const QString& program, const QStringList& arguments);

    // Runs the program, killed at its n-th call of `call` (counted from 1).
    // Returns true when it was killed there, false when it ended before.
    static bool runKilledAt(const QString& program, const QStringList& arguments, const QString& call, int n);

    // The environment for a program run under strace (a sanitized program's
    // leak check cannot run under a tracer and would end the run itself).
    static QProcessEnvironment tracedEnvironment();

    // `count` points spread over 1..total, the first and the last included.
    static std::vector<int> samplePoints(int total, int count);
};

}  // namespace testsupport
