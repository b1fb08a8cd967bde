#pragma once

#include "admin/Streams.h"

#include <QElapsedTimer>
#include <QString>

namespace admin {

// What a bar line shows on a terminal `columns` wide (0: unknown, taken as 80).
struct ProgressLine {
    int barWidth;
    QString text;  // whole words, with "..." where some were left out
};
ProgressLine fitProgressLine(const QString& text, int columns);

// Progress on the error stream: on a terminal one bar redrawn in place; on
// anything else (a log, a pipe) only the lines the caller marks as steps, so
// that a log holds one line per step and no control characters.
class ProgressDisplay {
public:
    ProgressDisplay(Streams& streams, double total);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    void setTotal(double total) { m_total = total; }
    // Moves the bar; `text` is shown beside it on a terminal only. The bar is
    // redrawn at most every kRedrawMilliseconds (an import moves it per row).
    void update(double done, const QString& text = {});
    // A step worth a line of its own where no bar is drawn.
    void stepLine(double done, const QString& line);
    // Ends the bar's line (also done by the destructor).
    void finish();

    static constexpr int kRedrawMilliseconds = 50;

private:
    void draw();

    Streams& m_streams;
    double m_total;
    double m_done = 0;
    QString m_text;
    bool m_drawn = false;    // a bar line stands on the terminal, not yet ended
    bool m_pending = false;  // the bar moved since it was last drawn
    QElapsedTimer m_sinceDrawn;
};

}  // namespace admin
