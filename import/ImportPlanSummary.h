#pragma once
#include "import/ImportPlan.h"

#include <QList>
#include <QString>
#include <QStringList>

// How a plan reads for the user before the paste: a short summary to read at a glance
// (a paste of many samples into the same few new stations names each station once),
// and the detail, one line per sample, for a list that scrolls.

// The names joined by ", " as far as they fit in maxChars characters (the first one
// always), the rest left out with a final "…".
QString JoinNamesCut(const QStringList& names, int maxChars);

// A few lines: how many samples and new stations the paste creates (the new stations
// named), how the dates were read when not in the locale's order, how many taxa lines,
// which existing stations receive samples, the samples that exist already and are
// skipped, the columns that create nothing and the rows combined; for the
// single-sample layout, the lines added to the current sample, the taxa it holds
// already and the rows combined.
QStringList SummariseImportPlan(const ImportPlan& plan);

struct PlanDetailLine {
    enum class Kind {
        Sample,      // where a planned sample goes, its date and its lines
        Duplicate,   // the same, for a sample that exists already with its station and date
        EmptyColumn, // a value column that creates nothing
        Heading,     // heads the notes below it
        Note,        // a combination of rows, a taxon the sample holds already
    };
    Kind kind = Kind::Sample;
    QString text;
};

// One line per planned sample ("muestra 1: estación nueva «PUNA-12», fecha 15/02/2019,
// 23 líneas", with the samples that exist already and what happens to it), then the
// value columns that create nothing, the rows combined and the taxa the current sample
// holds already, each group under its heading.
QList<PlanDetailLine> DetailImportPlan(const ImportPlan& plan);
