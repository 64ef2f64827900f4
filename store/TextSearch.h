#pragma once
#include <QString>

// Searches for a text inside a column, written alike for both engines: the pattern is
// the same, and each engine's condition folds letter case for every alphabet and keeps
// accents apart.

// The LIKE pattern that finds text anywhere in a value, with LIKE's own characters in
// it (% _ and the escape character !) taken as written: use with ESCAPE '!'.
QString ContainingLikePattern(const QString& text);

// The condition on the server that answers as the embedded store's
// "column LIKE ? ESCAPE '!'" does, with the pattern as parameter $<parameter>.
QString ServerLikeCondition(const QString& column, int parameter);
