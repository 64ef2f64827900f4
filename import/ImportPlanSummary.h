#pragma once
#include "import/ImportPlan.h"

#include <QString>
#include <QStringList>

// How a plan reads for the user before the paste: a short summary to read at a glance
// (a paste of many samples into the same few new stations names each station once),
// and the detail, one line per sample, for a list that scrolls.

// The names joined by ", " as far as they fit in maxChars characters (the first one
// always), the rest left out with a final "…".
QString JoinNamesCut(const QStringList& names, int maxChars);

// A few lines: how many samples and new stations the paste creates (the new stations
// named), how many taxa lines, which existing stations receive samples and which
// columns create nothing; for the single-sample layout, the lines added to the
// current sample.
QStringList SummariseImportPlan(const ImportPlan& plan);

// One line per planned sample ("muestra 1: estación nueva «PUNA-12», fecha
// 15/02/2019, 23 líneas"), then the value columns that create nothing.
QStringList DetailImportPlan(const ImportPlan& plan);
