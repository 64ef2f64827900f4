// The results panel: what a computation's outcome leaves on screen, and the reset.
#include "ui/results/ResultsPanel.h"

#include "metrics/MetricFormat.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTableWidget>

namespace {

// The outcome of the worked example on a forest station.
CalcMetricsOutcome ForestOutcome()
{
    // The group amounts 40, 30, 20 and 10 add up to N = 100. G_Fij = 20 of 100 is what row 8 shows
    // as "20,00", with a decimal comma.
    MetricsInput in;
    in.type = 3;
    in.N = 100;
    in.S = 4;
    in.G_Col = 40;
    in.G_Esc = 30;
    in.G_Fij = 20;
    in.G_Dep = 10;
    in.n_Tol = 2;
    in.n_Intol = 1;
    in.n_EPT = 2;
    in.ABI = 27;
    in.quantities = {40, 30, 20, 10};
    // The shown values, index and class are all taken from the same forest computation, so the
    // panel receives one consistent outcome.
    CalcMetricsOutcome o;
    o.quantificationType = 3;
    o.metrics = ComputeSampleMetrics(in, VegetationType::Forest);
    o.variant = VegetationType::Forest;
    o.recordChecked = true;
    o.shown = o.metrics->values;
    o.index = o.metrics->index;
    o.qualityClass = ClassifyIndex(VegetationType::Forest, o.metrics->index).classIndex;
    return o;
}

CalcMetricsOutcome StoppedOutcome()
{
    // Carries only a NoDate warning and no metrics, the outcome of a computation that stopped.
    CalcMetricsOutcome o;
    o.quantificationType = 3;
    o.warnings << MetricsWarning::NoDate;
    return o;
}

QString Cell(const ResultsPanel& p, int row, int column)
{
    // The item must exist, so callers stay within the rows the panel has built.
    return p.grid()->item(row, column)->text();
}

TEST(ResultsPanel, ShowsAComputation)
{
    ResultsPanel panel;
    EXPECT_EQ(panel.caption(), "RESULTADOS");
    // A new panel has a generic caption and two rows. A forest outcome grows the grid to 16 rows.
    EXPECT_EQ(panel.grid()->rowCount(), 2);
    panel.showOutcome(ForestOutcome());
    EXPECT_EQ(panel.caption(), "RESULTADO IMEERA B:");
    ASSERT_EQ(panel.grid()->rowCount(), 16);
    EXPECT_EQ(Cell(panel, 8, 0), "(*)Fijadores (% ind.)");
    EXPECT_EQ(Cell(panel, 8, 1), "20,00");
    EXPECT_EQ(Cell(panel, 13, 1), "1,28");
    EXPECT_EQ(panel.indexPanel()->valueText(), "50");
    EXPECT_EQ(panel.indexPanel()->classWord(), "Bueno");
    EXPECT_EQ(panel.indexPanel()->picture().size(), panel.indexPanel()->size());
}

TEST(ResultsPanel, StopLeavesTheCaptionsAndShowsNDOnTheNoIndexColour)
{
    ResultsPanel panel;
    EXPECT_EQ(panel.indexPanel()->shown().colour, NoIndexColour) << "a new panel shows N/D";
    panel.showOutcome(ForestOutcome());
    // A stop after a result keeps the previous captions but blanks every value to N/D.
    panel.showOutcome(StoppedOutcome());
    EXPECT_EQ(panel.caption(), "RESULTADO IMEERA B:");
    EXPECT_EQ(Cell(panel, 8, 0), "(*)Fijadores (% ind.)");
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(Cell(panel, r, 1), "N/D");
    const IndexClass shown = panel.indexPanel()->shown();
    EXPECT_EQ(shown.valueText, "N/D");
    EXPECT_TRUE(shown.classWord.isEmpty());
    EXPECT_FALSE(shown.hasIndex);
    // Not the previous sample's class colour: "N/D" never stands on a class colour.
    EXPECT_EQ(shown.colour, NoIndexColour);
    // The shown state must equal what ClassifyIndex gives for NoDataValue, so the panel and the
    // classifier agree on how a missing index looks.
    EXPECT_EQ(shown, ClassifyIndex(VegetationType::Forest, NoDataValue)) << "as a sample without an index";
}

TEST(ResultsPanel, WithoutIndexPaleRed)
{
    ResultsPanel panel;
    CalcMetricsOutcome o = ForestOutcome();
    // The index is cleared in both the metrics and the outcome, with class -1: values were
    // computed, but no index.
    o.metrics->index = NoDataValue;
    o.index = NoDataValue;
    o.qualityClass = -1;
    panel.showOutcome(o);
    EXPECT_EQ(panel.indexPanel()->valueText(), "N/D");
    EXPECT_EQ(panel.indexPanel()->shown().colour, QColor(255, 220, 220));
}

TEST(ResultsPanel, EveryCaptionShowsWhole)
{
    ResultsPanel panel;
    panel.showOutcome(ForestOutcome());
    for (int r = 0; r < panel.grid()->rowCount(); ++r) {
        const QString caption = Cell(panel, r, 0);
        // The delegate's font, bold for a marked row, and its 4-pixel margins.
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(13);
        font.setBold(caption.startsWith(QLatin1String("(*)")));
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(caption) + 8, panel.grid()->columnWidth(0)) << caption.toStdString();
    }
    // Both columns together must fit within the index panel's width.
    EXPECT_LE(panel.grid()->columnWidth(0) + panel.grid()->columnWidth(1), IndexClassPanelSize.width());
}

TEST(ResultsGridDelegate, NumericTexts)
{
    // Empty text and N/D count as numeric, along with numbers and dates. Lowercase n/d, a space as
    // thousands separator and exponent notation do not.
    struct { const char* text; bool numeric; } cases[] = {
        {"1.234,50", true}, {"-3", true}, {"N/D", true}, {"", true}, {"27", true}, {"12/18/2012", true},
        {"ABI", false}, {"(*)ABI", false}, {"n/d", false}, {"1 234", false}, {"1e5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultsGridDelegate::isNumericText(c.text), c.numeric) << c.text;
}

} // namespace
