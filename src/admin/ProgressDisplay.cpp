#include "admin/ProgressDisplay.h"

#include <algorithm>

namespace admin {
namespace {
constexpr int kBarWidth = 30;
constexpr int kNarrowestBar = 10;
constexpr int kDefaultColumns = 80;
// "[", "] ", "100", "% ".
constexpr int kFrameWidth = 8;

// `text` in at most `room` characters, cut between words with "..." marking
// the cut; empty when not even its first word fits.
QString cutBetweenWords(const QString& text, int room)
{
    if (text.size() <= room)
        return text;
    const qsizetype blank = room >= 4 ? text.lastIndexOf(u' ', room - 3) : -1;
    return blank > 0 ? text.left(blank) + QStringLiteral("...") : QString();
}

}  // namespace

ProgressLine fitProgressLine(const QString& text, int columns)
{
    // The last column is left free: a terminal that wraps there would break the line.
    const int room = std::max(0, (columns > 0 ? columns : kDefaultColumns) - 1 - kFrameWidth);
    const QString simple = text.simplified();
    ProgressLine line{std::min(room, std::clamp(room / 3, kNarrowestBar, kBarWidth)), {}};
    line.text = cutBetweenWords(simple, room - line.barWidth);
    if (!line.text.isEmpty() || simple.isEmpty())
        return line;
    // Not even the first word (a table name) fits beside the bar: the bar gives way to it.
    const qsizetype firstWord = simple.indexOf(u' ') < 0 ? simple.size() : simple.indexOf(u' ');
    line.barWidth = std::max(0, room - int(firstWord) - 3);
    line.text = cutBetweenWords(simple, room - line.barWidth);
    if (line.text.isEmpty())
        line.text = simple.left(std::max(0, room - line.barWidth - 3)) + QStringLiteral("...");
    return line;
}

ProgressDisplay::ProgressDisplay(Streams& streams, double total) : m_streams(streams), m_total(total) {}

ProgressDisplay::~ProgressDisplay()
{
    finish();
}

void ProgressDisplay::update(double done, const QString& text)
{
    m_done = done;
    if (!text.isNull())
        m_text = text;
    if (!m_streams.errIsTerminal)
        return;
    if (m_drawn && m_sinceDrawn.isValid() && m_sinceDrawn.elapsed() < kRedrawMilliseconds)
        m_pending = true;
    else
        draw();
}

void ProgressDisplay::stepLine(double done, const QString& line)
{
    if (m_streams.errIsTerminal) {
        update(done, line);
        return;
    }
    m_done = done;
    m_streams.err << line << '\n';
    m_streams.err.flush();
}

void ProgressDisplay::draw()
{
    const double share = m_total > 0 ? std::clamp(m_done / m_total, 0.0, 1.0) : 0.0;
    const ProgressLine line = fitProgressLine(m_text, m_streams.terminalColumns);
    const int filled = int(share * line.barWidth + 0.5);
    m_streams.err << "\r[" << QString(filled, u'#') << QString(line.barWidth - filled, u' ') << "] "
                  << QString::number(int(share * 100)).rightJustified(3) << "% " << line.text << "\x1b[K";
    m_streams.err.flush();
    m_drawn = true;
    m_pending = false;
    m_sinceDrawn.start();
}

void ProgressDisplay::finish()
{
    if (!m_drawn)
        return;
    if (m_pending)
        draw();  // where the bar really stands
    m_streams.err << '\n';
    m_streams.err.flush();
    m_drawn = false;
}

}  // namespace admin
