#include "store/TextSearch.h"

#include "store/QueryHelpers.h"

QString ContainingLikePattern(const QString& text)
{
    QString out;
    out.reserve(text.size() + 6);
    out.append(QLatin1Char('%'));
    for (QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out.append(QLatin1Char('!'));
        out.append(c);
    }
    out.append(QLatin1Char('%'));
    return out;
}

QString ServerLikeCondition(const QString& column, int parameter)
{
    // The server refuses LIKE under the columns' nondeterministic collation: both sides
    // are folded and compared under "C" (see ServerTextFunctions.sql).
    return QStringLiteral("hidroval_fold(%1) COLLATE \"C\" LIKE hidroval_fold($%2) ESCAPE '!'")
        .arg(CheckedIdentifier(column))
        .arg(parameter);
}
