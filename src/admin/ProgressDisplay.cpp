#include "admin/ProgressDisplay.h"

#include <algorithm>

namespace admin {
namespace {
constexpr int kBarWidth = 30;
constexpr int kNarrowestBar = 10;
constexpr int kDefaultColumns = 80;
// "\r[", "] ", "100", "% ".
constexpr int kFrameWidth = 7;

}  // namespace

ProgressLine fitProgressLine(const QString& text, int columns)
{
    // The last column is left free: a terminal that wraps there would break the line.
    const int room = (columns > 0 ? columns : kDefaultColumns) - 1 - kFrameWidth;
    ProgressLine line{std::clamp(room / 3, kNarrowestBar, kBarWidth), text.simplified()};
    int textRoom = std::max(0, room - line.barWidth);
    if (line.text.size() <= textRoom)
        return line;
    // Whole words (table names) or none: cut at a blank and mark the cut.
    const qsizetype blank = line.text.lastIndexOf(u' ', std::max(0, textRoom - 3));
    if (blank > 0) {
        line.text = line.text.left(blank) + QStringLiteral("...");
        return line;
    }
    // One word longer than the room: the bar gives way to it, down to nothing.
    line.barWidth = std::max(0, room - int(line.text.size()));
    textRoom = room - line.barWidth;
    if (line.text.size() > textRoom)
        line.text = line.text.left(std::max(0, textRoom - 3)) + QStringLiteral("...");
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
    if (m_streams.errIsTerminal)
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
}

void ProgressDisplay::finish()
{
    if (!m_drawn)
        return;
    m_streams.err << '\n';
    m_streams.err.flush();
    m_drawn = false;
}

}  // namespace admin
