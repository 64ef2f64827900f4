/*
 * Parses CSV text one character at a time. The flag quoted tracks being inside a quoted field, and
 * fieldStarted tracks whether the current field has begun. Each comma closes a field, and each
 * line break closes a field and its record.
 */
#include "store/CsvReader.h"

QList<QStringList> ReadCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field; a quote in the middle, as in ab"c,
        // is kept as text.
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CR LF pair counts as one break, so Windows line endings produce no empty records.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            record << field;
            field.clear();
            fieldStarted = false;
            // A blank line, which yields a single empty field, is skipped; a line made only of
            // commas is kept as empty fields.
            if (!(record.size() == 1 && record.first().isEmpty()))
                records << record;
            record.clear();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Text without a final line break still yields its last record; text ending in a break leaves
    // nothing pending here.
    if (fieldStarted || !record.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}
