/*
 * Cuts a text to maxChars UTF-16 units without splitting a surrogate pair, turns control and
 * line-separator characters into spaces, and marks any cut with an ellipsis.
 */
#include "store/ShortText.h"

QString ShortText(const QString& text, int maxChars)
{
    qsizetype keep = text.size();
    if (keep > maxChars) {
        keep = maxChars;
        // Never half a character made of two code units.
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
    }
    QString shown = text.left(keep);
    for (QChar& c : shown) {
        if (c.unicode() < 0x20 || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    }
    if (keep < text.size())
        shown += QChar(0x2026);
    return shown;
}
