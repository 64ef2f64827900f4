/*
 * Splits a filter text into terms at OR keywords outside quotes, then takes each term apart into a
 * field name and an unquoted value.
 */
#include "store/FilterText.h"

#include "store/DatabaseError.h"

QStringList SplitFilterTerms(const QString& filter)
{
    QStringList terms;
    QString term;
    bool inQuotes = false;
    for (qsizetype i = 0; i < filter.size(); ++i) {
        const QChar c = filter.at(i);
        if (c == QLatin1Char('\'')) {
            inQuotes = !inQuotes;
        } else if (!inQuotes && c.isSpace() && filter.mid(i + 1, 3).compare(QLatin1String("OR "), Qt::CaseInsensitive) == 0) {
            if (!term.trimmed().isEmpty())
                terms << term.trimmed();
            term.clear();
            i += 3;
            continue;
        }
        term += c;
    }
    if (!term.trimmed().isEmpty())
        terms << term.trimmed();
    return terms;
}

FilterTerm ParseFilterTerm(const QString& term)
{
    const qsizetype eq = term.indexOf(QLatin1Char('='));
    if (eq < 0)
        throw DatabaseError(QStringLiteral("Filtro no válido: \"%1\".").arg(term));
    FilterTerm parsed;
    parsed.field = term.left(eq).trimmed().remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    parsed.value = term.mid(eq + 1).trimmed();
    // Outer quotes are stripped and doubled quotes are undone: "[Autor]='a''b'" gives field Autor
    // and value a'b.
    if (parsed.value.size() >= 2 && parsed.value.startsWith(QLatin1Char('\'')) && parsed.value.endsWith(QLatin1Char('\'')))
        parsed.value = parsed.value.mid(1, parsed.value.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    return parsed;
}
