#include "admin/ProgressDisplay.h"

#include <algorithm>

namespace admin {
namespace {
constexpr int kBarWidth = 30;
constexpr int kTextWidth = 38;
}  // namespace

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
    const int filled = int(share * kBarWidth + 0.5);
    QString text = m_text.simplified();
    if (text.size() > kTextWidth)
        text = text.left(kTextWidth - 3) + QStringLiteral("...");
    m_streams.err << "\r[" << QString(filled, u'#') << QString(kBarWidth - filled, u' ') << "] "
                  << QString::number(int(share * 100)).rightJustified(3) << "% " << text.leftJustified(kTextWidth)
                  << "\x1b[K";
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
