#include "store/ConnectionString.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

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
    // Each pass consumes one pair and leaves i just after its ";", or at n.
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
        // In a quoted value, a doubled quote stands for one ('it''s' gives it's), text between the
        // closing quote and the next ";" is dropped, and an unclosed quote takes the rest of the
        // string.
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
            // A bare value ends at the first ";" and is trimmed.
            v = cs.mid(i, (next < 0 ? n : next) - i).trimmed();
            i = next < 0 ? n : next + 1;
        }
        // The first pair whose name matches wins, so a later duplicate is never read; an absent
        // key gives an empty string, as an empty value does.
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

namespace {

bool isUri(const QString& cs)
{
    const QString t = cs.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// A libpq keyword value: quoted, with its quotes and backslashes escaped.
QString libpqValue(const QString& v)
{
    QString escaped = v;
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: it's becomes 'it\'s'.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The keywords of the "key=value;" form and the libpq keyword each stands for.
struct Keyword {
    const char* ours;
    const char* libpq;
};
// Host and Server both give libpq's host.
constexpr Keyword Keywords[] = {
    {"Host", "host"},         {"Server", "host"},         {"Port", "port"},
    {"Database", "dbname"},   {"User", "user"},           {"SSLMode", "sslmode"},
    {"Service", "service"},   {"SSLRootCert", "sslrootcert"}, {"Timeout", "connect_timeout"},
};

} // namespace

bool isServer(const QString& connectionString)
{
    // A URI always counts as a server; otherwise Provider must equal serverProviderName, ignoring
    // case.
    return isUri(connectionString)
        || value(connectionString, QStringLiteral("Provider")).compare(serverProviderName, Qt::CaseInsensitive) == 0;
}

QString serverConninfo(const QString& connectionString)
{
    // A URI is already a form libpq reads and passes through trimmed.
    if (isUri(connectionString))
        return connectionString.trimmed();
    QStringList parts;
    // Only keys in the table carry over, in table order and only when non-empty; keys outside the
    // table, a password among them, are left out.
    for (const Keyword& k : Keywords) {
        const QString v = value(connectionString, QString::fromLatin1(k.ours));
        if (!v.isEmpty())
            parts << QString::fromLatin1(k.libpq) + QLatin1Char('=') + libpqValue(v);
    }
    return parts.join(QLatin1Char(' '));
}

bool hasPassword(const QString& connectionString)
{
    if (isUri(connectionString)) {
        const QUrl url(connectionString.trimmed());
        // A password counts whether it is in the user part or given as a password query parameter.
        return !url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password"));
    }
    return !value(connectionString, QStringLiteral("Password")).isEmpty()
        || !value(connectionString, QStringLiteral("Pwd")).isEmpty();
}

QString withoutPassword(const QString& connectionString)
{
    // A string without a password comes back unchanged, untrimmed.
    if (!hasPassword(connectionString))
        return connectionString;
    if (isUri(connectionString)) {
        // Only the user part and the password parameter go: the rest stays as written.
        QString t = connectionString.trimmed();
        static const QRegularExpression userInfo(QStringLiteral("^(postgres(?:ql)?://[^:@/?]*):[^@/?]*@"),
                                                 QRegularExpression::CaseInsensitiveOption);
        t.replace(userInfo, QStringLiteral("\\1@"));
        static const QRegularExpression parameter(QStringLiteral("([?&])password=[^&]*(&?)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        // The parameter and the "&" after it go while the "?" or "&" before it stays:
        // "?password=x&sslmode=require" becomes "?sslmode=require".
        t.replace(parameter, QStringLiteral("\\1"));
        // A password that was the last parameter leaves a trailing "?" or "&", removed here.
        while (t.endsWith(QLatin1Char('&')) || t.endsWith(QLatin1Char('?')))
            t.chop(1);
        return t;
    }
    QStringList kept;
    // Each other part is kept as written, quotes included; the result ends with ";" even when no
    // part is left.
    for (const QString& part : connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        if (key.compare(QLatin1String("Password"), Qt::CaseInsensitive) != 0
            && key.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) != 0)
            kept << part;
    }
    return kept.join(QLatin1Char(';')) + QLatin1Char(';');
}

} // namespace ConnectionString
