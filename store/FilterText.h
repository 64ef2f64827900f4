#pragma once
#include <QString>
#include <QStringList>

// The filter text of a data set: terms "Field=value" joined by " OR ". A value may
// be quoted ('x or y', with '' for a quote inside); a field name may stand in [brackets].

// The terms, split at the OR keywords (any letter case) that stand outside quotes.
QStringList SplitFilterTerms(const QString& filter);

struct FilterTerm {
    QString field;
    QString value; // unquoted
};

// One term taken apart; raises DatabaseError ("Filtro no válido") when it has no "=".
FilterTerm ParseFilterTerm(const QString& term);
