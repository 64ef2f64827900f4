#pragma once
#include "metrics/CalcMetrics.h"
#include "metrics/IndexClass.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The quantity column of the sample's lines grid (its fourth column, on Cantidad).
struct QuantityColumn {
    bool visible = true;
    QString title; // "R.1-5", "%", "IND/m2"; empty: keep the current title
};

// What the sample tab shows of one computation. The display starts from the reset
// every run makes: results panel shown, index value "N/D" with the class word and
// marker hidden (the panel keeps its colour), every value cell "N/D".
struct ResultsView {
    std::optional<QuantityColumn> quantityColumn; // unset: leave the column as it is
    // Set when the grid is laid out again (2 columns, 16 rows, widths 190 and 80):
    // captions then holds the 16 captions, with "(*)" on the rows that enter the index
    // once the index was reached. Unset: the captions stay as they were.
    bool gridLaidOut = false;
    QStringList captions;
    QStringList valueTexts;               // of every row (FormatMetric), "N/D" where none
    QString panelCaption;                 // "RESULTADO IMEERA B:"/"... P:"; empty: keep
    std::optional<IndexClass> indexClass; // unset: the index display stays as reset
};

// The view of an outcome, its numbers written with `locale`; the index class for a
// scale `scaleHeight` pixels high.
ResultsView PresentResults(const CalcMetricsOutcome& outcome, const QLocale& locale = QLocale(),
                           int scaleHeight = IndexClassPanelSize.height());
