#include "divide/TerminalProgress.h"

#include <unistd.h>

namespace fb::cli {

TerminalProgress::TerminalProgress(std::FILE *stream, bool quiet)
    : m_stream(stream), m_terminal(::isatty(::fileno(stream)) != 0), m_quiet(quiet)
{
}

void TerminalProgress::begin(const QString &title, int total)
{
    // The division begins its stage once per round; that is one phase to the user.
    if (m_open && title != m_title)
        finish();
    m_title = title;
    m_total = total;
    m_completed = 0;
    m_open = true;
    if (m_quiet)
        return;
    if (!m_terminal && title != m_lastPrinted) {
        std::fprintf(m_stream, "%s\n", qUtf8Printable(title));
        std::fflush(m_stream);
        m_lastPrinted = title;
    }
    m_sinceDraw.start();
    draw(true);
}

void TerminalProgress::advance(int completed)
{
    m_completed = completed;
    // Redrawing costs a write; ten times a second is plenty for the eye.
    if (m_sinceDraw.isValid() && m_sinceDraw.elapsed() >= 100)
        draw(false);
}

void TerminalProgress::finish()
{
    if (!m_open)
        return;
    if (!m_quiet && m_terminal) {
        draw(true);
        std::fputc('\n', m_stream);
    }
    m_open = false;
}

void TerminalProgress::draw(bool force)
{
    if (m_quiet || !m_terminal || (!force && !m_open))
        return;
    m_sinceDraw.restart();
    constexpr int kWidth = 30;
    const int filled = m_total > 0 ? int(qint64(kWidth) * qBound(0, m_completed, m_total) / m_total) : 0;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(kWidth - filled, QLatin1Char('-'));
    const QString detail = m_detail ? m_detail() : QString();
    // Trailing blanks wipe what a longer earlier line left behind.
    if (m_total > 0)
        std::fprintf(m_stream, "\r%s [%s] %d/%d %s   ", qUtf8Printable(m_title), qUtf8Printable(bar), m_completed,
                     m_total, qUtf8Printable(detail));
    else
        std::fprintf(m_stream, "\r%s %s   ", qUtf8Printable(m_title), qUtf8Printable(detail));
    std::fflush(m_stream);
}

} // namespace fb::cli
