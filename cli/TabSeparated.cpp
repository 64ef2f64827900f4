/*
 * Makes the fields of the tab-separated listings, with text escaped, numbers and dates in fixed
 * forms and one joined line per row.
 */
#include "cli/TabSeparated.h"

#include "metrics/SampleMetrics.h"

#include <charconv>
#include <cmath>

QString TabField(const QString& text)
{
    QString r;
    r.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        // The backslash is doubled so that a written "\t" can be told apart from a real backslash
        // followed by t.
        case '\\': r += QStringLiteral("\\\\"); break;
        case '\t': r += QStringLiteral("\\t"); break;
        case '\n': r += QStringLiteral("\\n"); break;
        case '\r': r += QStringLiteral("\\r"); break;
        default: r += ch;
        }
    }
    return r;
}

QString TabNumber(double value)
{
    if (value == NoDataValue || !std::isfinite(value))
        return QString();
    char buffer[64];
    // to_chars ignores the locale, so 2.5 always comes out as "2.5".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, int(end - buffer));
}

QString TabDate(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

void WriteTabLine(QTextStream& out, const QStringList& fields)
{
    out << fields.join(QLatin1Char('\t')) << '\n';
}
