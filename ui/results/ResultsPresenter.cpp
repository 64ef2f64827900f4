/*
 * Turns a metrics outcome into a ResultsView: the quantity column, the grid captions once the
 * record was checked, the formatted text of every metric row, and the IMEERA caption and index
 * class once the index is reached.
 */
#include "ui/results/ResultsPresenter.h"

#include "metrics/MetricFormat.h"

ResultsView PresentResults(const CalcMetricsOutcome& o, const QLocale& locale, int scaleHeight)
{
    ResultsView v;
    if (o.quantificationType) {
        // Type 0 hides the column with an empty title; for example, type 2 shows the column titled
        // "%".
        static const char* const titles[] = {"", "R.1-5", "%", "IND/m2"};
        const int type = *o.quantificationType;
        v.quantityColumn = QuantityColumn{type != 0, QString::fromLatin1(titles[type])};
    }
    if (o.recordChecked) {
        v.gridLaidOut = true;
        // The rows that enter the index are marked only once there is an index to enter.
        v.captions = MetricCaptions(o.indexReached() ? o.variant : std::nullopt);
    }
    // The value texts are filled for every row even when the grid is not laid out.
    for (int r = 0; r < MetricRowCount; ++r)
        v.valueTexts << FormatMetric(o.shown[size_t(r)], MetricRows()[size_t(r)].decimals, locale);
    if (o.indexReached()) {
        v.panelCaption = *o.variant == VegetationType::Forest ? QStringLiteral("RESULTADO IMEERA B:")
                                                              : QStringLiteral("RESULTADO IMEERA P:");
        v.indexClass = ClassifyIndex(*o.variant, *o.index, scaleHeight);
    }
    return v;
}
