#include "store/ConnectionString.h"

#include <QStringList>

namespace ConnectionString {

namespace {

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// A path that would not read back as itself when written bare: a ";" would end it,
// a quote at its start would be taken for quoting, blanks at its ends would be trimmed.
bool needsQuotes(const QString& value)
{
    return value.contains(QLatin1Char(';')) || (!value.isEmpty() && isQuote(value.front()))
        || value != value.trimmed();
}

} // namespace

QString value(const QString& connectionString, const QString& key)
{
    // "key=value;" pairs; a value between double or single quotes may hold ";" and
    // its own quote doubled.
    const QString& cs = connectionString;
    const qsizetype n = cs.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = cs.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const qsizetype semicolon = cs.indexOf(QLatin1Char(';'), i);
        if (semicolon >= 0 && semicolon < eq) { // a part without "=" is skipped
            i = semicolon + 1;
            continue;
        }
        const QString name = cs.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && cs.at(i).isSpace())
            ++i;
        QString v;
        if (i < n && isQuote(cs.at(i))) {
            const QChar quote = cs.at(i++);
            for (; i < n; ++i) {
                if (cs.at(i) == quote) {
                    if (i + 1 < n && cs.at(i + 1) == quote) {
                        v += quote;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                v += cs.at(i);
            }
            const qsizetype next = cs.indexOf(QLatin1Char(';'), i);
            i = next < 0 ? n : next + 1;
        } else {
            const qsizetype next = cs.indexOf(QLatin1Char(';'), i);
            v = cs.mid(i, (next < 0 ? n : next) - i).trimmed();
            i = next < 0 ? n : next + 1;
        }
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

QString forFile(const QString& databasePath)
{
    QString path = databasePath;
    if (needsQuotes(path))
        path = QLatin1Char('"') + path.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return QStringLiteral("Provider=%1;Data Source=%2;").arg(providerName, path);
}

} // namespace ConnectionString
