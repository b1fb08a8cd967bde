#pragma once

#include <QTextStream>

namespace admin {

// Where a command writes: results to `out`, messages and progress to `err`.
// The program hands in the process's standard streams; tests hand in buffers
// and compare what was written byte for byte.
struct Streams {
    QTextStream& out;
    QTextStream& err;
    // Progress is drawn as a bar only where a person watches (a terminal);
    // elsewhere it is one line per step.
    bool errIsTerminal = false;
    // The width of that terminal in characters (0: unknown).
    int terminalColumns = 0;
};

}  // namespace admin
