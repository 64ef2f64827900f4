/*
 * Checks the size against the bounds, then counts the lines and the widest line's value cells in
 * one scan over the characters and checks those; the first limit passed gives the refusal text.
 */
#include "import/ImportLimits.h"

#include "import/ImportTexts.h"

#include <algorithm>

QString ImportSizeRefusal(const QString& text, const ImportBounds& bounds)
{
    if (text.size() > bounds.maxTextBytes)
        return ImportTexts::textTooLarge(bounds.maxTextBytes);
    const bool crLines = text.contains(QLatin1Char('\r'));
    qsizetype lines = 0;
    qsizetype widest = 0;      // value cells of the widest line, up to its last cell with text
    qsizetype cell = 0;        // index of the cell being read in its line
    // Only characters above a space count as text, so trailing tabs and blanks do not widen a
    // line: in "A\t3\t\t" the last cell with text is 1, one value cell after the name.
    qsizetype lastWithText = 0;
    auto endLine = [&] {
        ++lines;
        widest = std::max(widest, lastWithText);
        cell = lastWithText = 0;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r')) {
            endLine();
            ++i;
        } else if (ch == QLatin1Char('\n') && crLines) {
            endLine();
        } else if (ch == QLatin1Char('\t')) {
            ++cell;
        } else if (ch.unicode() > 0x20) {
            lastWithText = cell;
        }
    }
    if (lines > bounds.maxRows)
        return ImportTexts::tooManyRows(lines, bounds.maxRows);
    if (widest > bounds.maxSamples)
        return ImportTexts::tooManySamples(widest, bounds.maxSamples);
    return {};
}
