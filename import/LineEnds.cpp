#include "import/LineEnds.h"

QString WithClipboardLineEnds(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    // A cell is quoted when its first character other than a blank is a quote, and
    // stays open while it holds an odd number of quotes.
    bool cellStarted = false;
    bool cellQuoted = false;
    qsizetype quotes = 0;
    auto newCell = [&] {
        cellStarted = cellQuoted = false;
        quotes = 0;
    };
    bool lineOpen = false; // something other than blanks follows the last line break written
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        const bool insideQuotes = cellQuoted && quotes % 2 == 1;
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (insideQuotes) {
                out.append(QLatin1Char('\n'));
                lineOpen = true;
                continue;
            }
            out.append(QStringLiteral("\r\n"));
            lineOpen = false;
            newCell();
            continue;
        }
        if (ch == QLatin1Char('\t')) {
            newCell();
        } else {
            if (!cellStarted && ch.unicode() > 0x20) {
                cellStarted = true;
                cellQuoted = ch == QLatin1Char('"');
            }
            if (ch == QLatin1Char('"'))
                ++quotes;
        }
        out.append(ch);
        if (ch.unicode() > 0x20)
            lineOpen = true;
    }
    if (lineOpen)
        out.append(QStringLiteral("\r\n"));
    return out;
}
